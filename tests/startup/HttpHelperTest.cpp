// HttpHelper against the local services: attempt order and counts, passes and their pause, the
// callback, headers and the Content-Type rules.
#include "startup/HttpHelper.h"

#include <gtest/gtest.h>

#include "LoopbackServices.h"
#include "support/StartupWorld.h"

namespace slg {
namespace {

using std::chrono::milliseconds;

// Each test builds a helper whose callback writes into an Outcome, sends to the loopback services,
// pumps frames until the callback has run and then compares the recorded requests with the
// expected ones. The services record what arrived, the Outcome what the caller was told, and the
// world supplies the log and the clock. Calls are counted, not just flagged, because a request
// must report once however many attempts it took.
struct Outcome {
    int calls = 0;
    platform::HttpRequest* request = nullptr;
    int status = -1;  // -1: no response
    std::string body;
    std::string exdata;
};

// The callback keeps a reference to outcome, so the Outcome must outlive the helper. The tests
// declare it first for that reason.
std::shared_ptr<HttpHelper> MakeHelper(Outcome& outcome) {
    auto helper = std::make_shared<HttpHelper>();
    helper->Init();
    helper->SetResponseCallback([&outcome](platform::HttpRequest* request, platform::HttpResponse* response,
                                           const std::string& exdata) {
        ++outcome.calls;
        outcome.request = request;
        // A request can end without a response, so the pointer is tested before use and -1 stands
        // for that case.
        outcome.status = response ? response->StatusCode() : -1;
        outcome.body = response ? response->Body() : std::string();
        outcome.exdata = exdata;
    });
    return helper;
}

class HttpHelperTest : public ::testing::Test {
  protected:
    std::string Url(const std::string& path) const { return services.BaseUrl() + path; }
    // Waits only for the first call. Tests that must rule out a second one pump on for a while
    // afterwards.
    bool WaitForCallback(const Outcome& outcome) {
        return test::PumpUntil([&] { return outcome.calls > 0; });
    }

    // Declared before services and so destroyed after it.
    test::StartupWorld world;
    test::LoopbackServices services;
};

// A pass makes one attempt more than there are URLs, because it comes back to where it began.
// Three URLs from index 1 give /b, /c, /a, /b. With two URLs, index 5 wraps to 5 % 2 = 1 and
// starts at /b. Each further pass repeats the same order, so two URLs and three passes make nine
// attempts.
TEST_F(HttpHelperTest, FailingAttemptsWalkTheUrlsPassAfterPass) {
    struct Case {
        std::vector<std::string> paths;
        int startIdx;
        int retryCnt;
        std::vector<std::string> expected;
    } cases[] = {
        {{"/a"}, 0, 1, {"/a", "/a"}},
        {{"/a", "/b", "/c"}, 1, 1, {"/b", "/c", "/a", "/b"}},
        {{"/a", "/b"}, 0, 3, {"/a", "/b", "/a", "/a", "/b", "/a", "/a", "/b", "/a"}},
        {{"/a", "/b"}, 5, 1, {"/b", "/a", "/b"}},   // the start index wraps round
        {{"/a", "/b"}, -1, 1, {"/a", "/a", "/b"}},  // an index that cannot be one starts at the first URL
    };
    for (const auto& c : cases) {
        // The services live for the whole test, so without this the paths of earlier cases would
        // be counted again.
        services.Requests().Clear();
        Outcome outcome;
        auto helper = MakeHelper(outcome);
        for (const auto& path : c.paths) helper->SetUrl(Url(path));  // nothing is served: 404 each time
        helper->SetUrlIdx(c.startIdx);
        helper->SetRetryCnt(c.retryCnt);
        helper->SetRequestExdata("ctx");
        helper->Send();
        ASSERT_TRUE(WaitForCallback(outcome));
        // Leaves time for a surplus attempt or a second callback to show up before the counts are
        // checked.
        test::PumpFor(milliseconds(30));
        EXPECT_EQ(services.Paths(), c.expected);
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_EQ(outcome.status, 404);  // the last failure reaches the callback
        EXPECT_EQ(outcome.exdata, "ctx");
        ASSERT_NE(outcome.request, nullptr);
        // The callback receives the request of the last attempt, not of the first.
        EXPECT_EQ(outcome.request->Url(), Url(c.expected.back()));
    }
}

TEST_F(HttpHelperTest, WithoutUrlsEveryPassFailsAtOnceAndNothingIsSent) {
    Outcome outcome;
    auto helper = MakeHelper(outcome);
    helper->SetRetryCnt(2);
    helper->Send();
    // Checked without pumping: with no URL to wait for, the callback has already run when Send
    // returns.
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.request, nullptr);
    EXPECT_EQ(outcome.status, -1);
    EXPECT_EQ(world.CountContaining("[HttpHelper] [Send] no url item found"), 2);
    // The retry count is the number of passes. Each of the two logs its failure once, and the
    // index ends at the count.
    EXPECT_EQ(helper->retryIdx, 2);
    EXPECT_TRUE(services.Paths().empty());
}

TEST_F(HttpHelperTest, OneSuccessEndsTheRequest) {
    services.ServeFile("b", "served b");
    Outcome outcome;
    auto helper = MakeHelper(outcome);
    helper->SetUrls({Url("/a"), Url("/b"), Url("/c")});
    helper->SetRetryCnt(3);
    helper->Send();
    ASSERT_TRUE(WaitForCallback(outcome));
    test::PumpFor(milliseconds(30));
    // The 404 of /a leads on to /b, whose success drops the rest of the first pass, /c included,
    // and both remaining passes.
    EXPECT_EQ(services.Paths(), (std::vector<std::string>{"/a", "/b"}));
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.status, 200);
    EXPECT_EQ(outcome.body, "served b");
    EXPECT_TRUE(world.Logged("[HttpHelper]statusCode=404 ... | OnURLCallBack"));
    EXPECT_TRUE(world.Logged("[HttpHelper]statusCode=200 ... | OnURLCallBack"));
    EXPECT_TRUE(world.Logged("[HttpHelper] [Send]  url=" + Url("/b")));
    // Logged for the second attempt of the first pass: _urlRetryIdx has moved to 1 while _retryIdx
    // is still 0.
    EXPECT_TRUE(world.Logged("[HttpHelper][Send] _urlIdx=0,_urlRetryIdx=1,_urlStartIdx=0,_retryIdx=0"));
}

TEST_F(HttpHelperTest, RefusedConnectionsRotateLikeErrorStatuses) {
    services.ServeFile("ok", "fine");
    Outcome outcome;
    auto helper = MakeHelper(outcome);
    helper->SetUrls({test::LoopbackServices::RefusingUrl() + "/x", Url("/ok")});
    helper->Send();
    ASSERT_TRUE(WaitForCallback(outcome));
    EXPECT_EQ(outcome.status, 200);
    EXPECT_TRUE(world.Logged("[HttpHelper]statusCode= ... | OnURLCallBack"));  // no response: empty status

    Outcome refused;
    auto alone = MakeHelper(refused);
    alone->SetUrl(test::LoopbackServices::RefusingUrl() + "/x");
    alone->Send();
    ASSERT_TRUE(WaitForCallback(refused));
    EXPECT_EQ(refused.status, -1);
    // Tells this failure from the case without URLs, where the request is null too.
    EXPECT_NE(refused.request, nullptr);  // there was a request, it got no response
}

TEST_F(HttpHelperTest, PassesWaitTheirPauseWithoutHoldingTheFrame) {
    Outcome outcome;
    auto helper = MakeHelper(outcome);
    helper->SetUrls({Url("/a"), Url("/b")});
    helper->SetRetryCnt(3);
    // In seconds of the world's clock, which the test moves by hand; the real time spent pumping
    // doesn't count towards it.
    helper->SetRetryDelay(30);
    helper->Send();
    ASSERT_TRUE(test::PumpUntil([&] { return services.Paths().size() == 3; }));
    test::PumpFor(milliseconds(50));  // frames keep running; the second pass waits for the clock
    EXPECT_EQ(services.Paths().size(), 3u);
    // Half a second short of the pause, so nothing may be sent yet. The next step makes it exactly
    // 30, which must be enough.
    world.Clock().Advance(29.5);
    test::PumpFor(milliseconds(50));
    EXPECT_EQ(services.Paths().size(), 3u);
    world.Clock().Advance(0.5);
    ASSERT_TRUE(test::PumpUntil([&] { return services.Paths().size() == 6; }));
    test::PumpFor(milliseconds(50));
    EXPECT_EQ(services.Paths().size(), 6u);
    // Two failed passes are behind it, but the callback waits until the third has failed as well.
    EXPECT_EQ(outcome.calls, 0);
    world.Clock().Advance(30);
    ASSERT_TRUE(WaitForCallback(outcome));
    EXPECT_EQ(services.Paths(),
              (std::vector<std::string>{"/a", "/b", "/a", "/a", "/b", "/a", "/a", "/b", "/a"}));
    EXPECT_EQ(outcome.calls, 1);
}

TEST_F(HttpHelperTest, EveryAttemptCarriesTheFixedHeadersWithoutKeepAlive) {
    Outcome outcome;
    auto helper = MakeHelper(outcome);
    helper->SetUrl(Url("/a"));
    helper->SetHeaders({{"X-Trace", "7"}});
    helper->Send();
    ASSERT_TRUE(WaitForCallback(outcome));
    const auto records = services.Requests().Snapshot();
    // One URL and the default single pass make two attempts, so the headers are also checked on a
    // repeated one.
    ASSERT_EQ(records.size(), 2u);
    for (const auto& record : records) {
        EXPECT_EQ(record.method, "GET");
        EXPECT_EQ(record.headers.Get("CacheControl"), "no-cache");
        EXPECT_EQ(record.headers.Get("Pragma"), "no-cache");
        EXPECT_EQ(record.headers.Get("Expires"), "-1");
        EXPECT_EQ(record.headers.Get("X-Trace"), "7");
        EXPECT_EQ(record.headers.Get("Connection"), "close");
        EXPECT_FALSE(record.headers.Has("Content-Type"));
    }
    // Three reasons to refuse a list: a name the helper sets itself, a name already added
    // (compared without regard to case), and a name given twice in the same list.
    EXPECT_THROW(helper->SetHeaders({{"Pragma", "x"}}), std::invalid_argument);
    EXPECT_THROW(helper->SetHeaders({{"x-trace", "8"}}), std::invalid_argument);
    EXPECT_THROW(helper->SetHeaders({{"Y", "1"}, {"Y", "2"}}), std::invalid_argument);
    // The first Y was valid by itself, so its absence shows that a list is taken whole or not at
    // all.
    EXPECT_FALSE(helper->HeaderValue("Y").has_value());  // a refused list adds nothing
}

// Form and JSON posts overwrite a Content-Type chosen by the caller. The other two kinds keep it
// and fall back to application/octet-stream only when none was set.
TEST_F(HttpHelperTest, ContentTypeRulesOfEachKind) {
    struct Case {
        HttpType type;
        const char* preset;  // Content-Type set by the caller first, or none
        const char* expected;
    } cases[] = {
        {HttpType::HTTP_POST_FORM, nullptr, HttpHelper::kFormContentType},
        {HttpType::HTTP_POST_FORM, "text/plain", HttpHelper::kFormContentType},
        {HttpType::HTTP_POST_DATA, nullptr, "application/octet-stream"},
        {HttpType::HTTP_POST_DATA, "text/plain", "text/plain"},
        {HttpType::HTTP_POST_DATA_JSON, nullptr, "application/json"},
        {HttpType::HTTP_POST_DATA_JSON, "text/plain", "application/json"},
        {HttpType::HTTP_POST_DATA_CUS, nullptr, "application/octet-stream"},
        {HttpType::HTTP_POST_DATA_CUS, "application/x-scrambled", "application/x-scrambled"},
    };
    for (const auto& c : cases) {
        services.Requests().Clear();
        Outcome outcome;
        auto helper = MakeHelper(outcome);
        helper->SetUrl(Url("/ok"));
        helper->SetRequestType(c.type);
        if (c.preset) helper->SetHeaders({{"Content-Type", c.preset}});
        // The length of 10 carries the NUL in the middle along, showing that bodies are sent by
        // size and not as C strings.
        helper->SetRequestData(std::string("body\0bytes", 10));
        helper->Send();
        ASSERT_TRUE(WaitForCallback(outcome));
        // The resource server refuses POST (405), so both attempts of the pass show what was sent.
        const auto records = services.Requests().Snapshot();
        ASSERT_EQ(records.size(), 2u);
        for (const auto& record : records) {
            EXPECT_EQ(record.method, "POST");
            EXPECT_EQ(record.body, std::string("body\0bytes", 10));
            EXPECT_EQ(record.headers.Get("Content-Type"), c.expected) << static_cast<int>(c.type);
        }
        // The resolved type is stored in the helper's own headers and can still be read after the
        // request has ended.
        EXPECT_EQ(helper->HeaderValue("Content-Type"), c.expected);  // kept for later attempts
    }
}

}  // namespace
}  // namespace slg
