// HttpRequest against the local services on loopback: bodies, ranges, statuses, streaming, progress,
// time-outs, abort, keep-alive, cache headers, retry and https.
#include "platform/net/HttpRequest.h"

#include <gtest/gtest.h>

#include "platform/codec/Md5.h"
#include "support/HttpRecorder.h"
#include "support/LocalServices.h"
#include "support/SilentListener.h"

namespace slg::platform {
namespace {

using namespace std::chrono_literals;
using test::LocalServices;
using test::RunToEnd;

// These tests send real HttpRequest objects to small servers on loopback and check both ends: what
// the callbacks received, and what the server logged. A request is configured, sent once and then
// driven by pumping the main thread, where its callbacks run; RunToEnd does this in one step,
// while Record with Send and PumpUntil lets a test act in mid-transfer. Faults added by path make
// the server stall, slow down, hang up or cut a body short. The state name tells how the transfer
// ended and is separate from the HTTP status, so a 404 or 416 still ends as Finished.
class HttpRequestTest : public ::testing::Test {
  protected:
    std::shared_ptr<HttpRequest> Get(const std::string& path) {
        return HttpRequest::Create(services.Url(path));
    }

    // A member of the fixture, so each test gets its own server and no files, faults or logged
    // requests carry over.
    LocalServices services;
};

TEST_F(HttpRequestTest, GetDeliversStatusHeadersBodyAndProgressToTheLength) {
    const std::string file = test::PatternBytes(100'000);
    services.WriteFile("Android/a.bin", file);
    auto request = Get("/Android/a.bin");
    auto record = RunToEnd(request);

    ASSERT_TRUE(record->finished);
    EXPECT_EQ(record->finishedCalls, 1);
    EXPECT_STREQ(request->StateName(), "Finished");
    EXPECT_EQ(record->status, 200);
    EXPECT_EQ(record->body, file);
    ASSERT_NE(request->Response(), nullptr);
    EXPECT_EQ(request->Response()->Header("content-length"), "100000");
    EXPECT_EQ(request->Response()->Header("Accept-Ranges"), "bytes");
    ASSERT_FALSE(record->progress.empty());
    // Each progress entry pairs the bytes received so far with the full length, so the last must
    // show both equal.
    EXPECT_EQ(record->progress.back(), std::make_pair(std::int64_t{100'000}, std::int64_t{100'000}));
    EXPECT_FALSE(record->offMainThread);
}

TEST_F(HttpRequestTest, RangeRequestResumesExactlyFromTheOffset) {
    const std::string file = test::PatternBytes(50'000, 3);
    services.WriteFile("Android/b.bin", file);
    // The offsets cover the edges: 0 still sends a Range header and is answered 206 instead of
    // 200, and 49,999 asks for just the last byte of the 50,000.
    for (std::int64_t offset : {std::int64_t{0}, std::int64_t{1}, std::int64_t{4000}, std::int64_t{49'999}}) {
        auto request = Get("/Android/b.bin");
        request->SetRange(offset);
        auto record = RunToEnd(request);
        ASSERT_TRUE(record->finished) << offset;
        EXPECT_EQ(record->status, 206) << offset;
        EXPECT_EQ(record->body, file.substr(static_cast<std::size_t>(offset))) << offset;
        EXPECT_EQ(request->Response()->Header("Content-Range"),
                  "bytes " + std::to_string(offset) + "-49999/50000");
        EXPECT_EQ(services.Requests().Snapshot().back().headers.Get("Range"),
                  "bytes=" + std::to_string(offset) + "-");
    }
    auto bounded = Get("/Android/b.bin");
    // Both ends are inclusive, as in the HTTP header, so 100 to 199 is 100 bytes.
    bounded->SetRange(100, 199);
    EXPECT_EQ(RunToEnd(bounded)->body, file.substr(100, 100));
}

TEST_F(HttpRequestTest, RangeAtOrPastTheEndIs416AndStillFinished) {
    services.WriteFile("Android/c.bin", test::PatternBytes(4000));
    // The last valid offset in a file of 4000 bytes is 3999, so 4000 is the first that cannot be
    // served. A download that is already complete and tries to resume ends up exactly here, and
    // can read the file's length from Content-Range.
    for (std::int64_t offset : {std::int64_t{4000}, std::int64_t{9000}}) {
        auto request = Get("/Android/c.bin");
        request->SetRange(offset);
        auto record = RunToEnd(request);
        ASSERT_TRUE(record->finished);
        EXPECT_STREQ(request->StateName(), "Finished");
        EXPECT_EQ(record->status, 416);
        EXPECT_FALSE(request->Response()->IsSuccess());
        EXPECT_EQ(request->Response()->Header("Content-Range"), "bytes */4000");
    }
}

TEST_F(HttpRequestTest, MissingAndForbiddenPathsAnswer404And403) {
    services.WriteFile("Android/sub/x.bin", "x");
    services.WriteFile("Android/.hidden", "x");
    // Only a plain missing file is 404. The directory, with or without its slash, and the hidden
    // file do exist and are answered 403, as is the path that climbs out of the root with
    // percent-encoded dots.
    const std::pair<const char*, int> cases[] = {
        {"/Android/absent.bin", 404},
        {"/Android/sub", 403},
        {"/Android/sub/", 403},
        {"/Android/.hidden", 403},
        {"/Android/%2e%2e/%2e%2e/etc/passwd", 403},
    };
    for (const auto& [path, status] : cases) {
        auto request = Get(path);
        auto record = RunToEnd(request);
        EXPECT_STREQ(request->StateName(), "Finished") << path;
        EXPECT_EQ(record->status, status) << path;
    }
}

TEST_F(HttpRequestTest, StreamedFragmentsHaveTheChosenSizeAndArriveInOrder) {
    const std::string file = test::PatternBytes(300'001, 5);
    services.WriteFile("Android/big.bin", file);
    // None of these sizes divides 300,001 evenly: 1000 leaves a last fragment of 1 byte, 10,240
    // leaves 3041 and 65,543 leaves 37,829.
    for (std::size_t size : {std::size_t{1000}, std::size_t{10'240}, std::size_t{65'543}}) {
        auto request = Get("/Android/big.bin");
        request->SetUseStreaming(true);
        request->SetStreamFragmentSize(size);
        auto record = RunToEnd(request);
        ASSERT_TRUE(record->finished) << size;
        EXPECT_STREQ(request->StateName(), "Finished");
        EXPECT_TRUE(record->body.empty()) << "a streamed body is not kept";
        ASSERT_FALSE(record->fragments.empty());
        // Every fragment but the last must be full, however the network happened to split the
        // data. Writing the bound as i + 1 avoids subtracting from an unsigned size.
        for (std::size_t i = 0; i + 1 < record->fragments.size(); ++i) {
            ASSERT_EQ(record->fragments[i].size(), size) << "fragment " << i;
        }
        // A remainder of zero means the last fragment is a full one, not an empty one.
        EXPECT_EQ(record->fragments.back().size(), file.size() % size == 0 ? size : file.size() % size);
        EXPECT_EQ(record->Joined(), file);
        std::int64_t previous = 0;
        for (const auto& [received, length] : record->progress) {
            EXPECT_GE(received, previous);
            EXPECT_EQ(length, 300'001);
            previous = received;
        }
        EXPECT_EQ(record->progress.back().first, 300'001);
        EXPECT_FALSE(record->offMainThread);
    }
}

TEST_F(HttpRequestTest, FragmentsAreHandedOverWhileTheBodyIsStillComing) {
    const std::string file = test::PatternBytes(200'000, 8);
    services.WriteFile("Android/slow.bin", file);
    // The server sends 50,000 bytes of the body and then goes quiet with the connection open, so
    // exactly five fragments of 10,000 can arrive and the request cannot finish by itself.
    services.Faults().Add("/Android/slow.bin:stall=50000");
    auto request = Get("/Android/slow.bin");
    request->SetUseStreaming(true);
    request->SetStreamFragmentSize(10'000);
    auto record = test::Record(*request);
    request->Send();
    ASSERT_TRUE(test::PumpUntil([&] { return record->fragments.size() == 5; }));
    EXPECT_FALSE(record->finished);
    EXPECT_STREQ(request->StateName(), "Processing");
    EXPECT_EQ(record->stateInFragments, HttpRequestState::Processing);
    EXPECT_EQ(record->Joined(), file.substr(0, 50'000));

    // Abort mid-body: the finished callback says so, and nothing else arrives afterwards.
    request->Abort();
    ASSERT_TRUE(test::PumpUntil([&] { return record->finished; }));
    EXPECT_STREQ(request->StateName(), "Aborted");
    // The counts are taken once the request has reported its end. Pumping on for a while then
    // gives any late callback a chance to show up.
    const auto fragmentsAtAbort = record->fragments.size();
    const auto progressAtAbort = record->progress.size();
    test::PumpFor(100ms);
    EXPECT_EQ(record->fragments.size(), fragmentsAtAbort);
    EXPECT_EQ(record->progress.size(), progressAtAbort);
    EXPECT_EQ(record->finishedCalls, 1);
    ASSERT_NE(request->Response(), nullptr);  // the status line had arrived
    EXPECT_EQ(request->Response()->StatusCode(), 200);
}

TEST_F(HttpRequestTest, AbortDuringASlowBodyStopsTheTransfer) {
    services.WriteFile("Android/rate.bin", test::PatternBytes(1'000'000, 4));
    // Here the body keeps flowing slowly, so the abort has to stop an active transfer and not one
    // that is waiting on a stalled server.
    services.Faults().Add("/Android/rate.bin:rate=200000");
    auto request = Get("/Android/rate.bin");
    request->SetUseStreaming(true);
    request->SetStreamFragmentSize(4096);
    auto record = test::Record(*request);
    request->Send();
    ASSERT_TRUE(test::PumpUntil([&] { return !record->fragments.empty(); }));
    request->Abort();
    ASSERT_TRUE(test::PumpUntil([&] { return record->finished; }));
    EXPECT_STREQ(request->StateName(), "Aborted");
    EXPECT_LT(record->Joined().size(), 1'000'000u);
    // The server sees the client go away before the whole file went out.
    ASSERT_TRUE(test::PumpUntil([&] { return services.Requests().Snapshot().back().status != 0; }));
    // The client's own byte count would not show whether the transfer went on unseen, so the
    // server's count is checked as well.
    EXPECT_LT(services.Requests().Snapshot().back().bodyBytesSent, 1'000'000u);
}

TEST_F(HttpRequestTest, AbortBeforeSendStillReportsAborted) {
    auto request = Get("/anything");
    auto record = test::Record(*request);
    // Even without a Send the finished callback is delivered, through the pump, so code waiting
    // for it is not left hanging. The request is spent afterwards, and sending it throws.
    request->Abort();
    ASSERT_TRUE(test::PumpUntil([&] { return record->finished; }));
    EXPECT_STREQ(request->StateName(), "Aborted");
    EXPECT_FALSE(record->hadResponse);
    EXPECT_THROW(request->Send(), std::logic_error);
}

TEST_F(HttpRequestTest, ConnectTimeoutAndRefusedConnectionHaveTheirStateNames) {
    // The connection attempt to this port gets no answer, so the connect limit ends it, with a
    // state name different from that of the total time-out.
    test::SilentListener silent;
    auto unanswered = HttpRequest::Create("http://127.0.0.1:" + std::to_string(silent.Port()) + "/x");
    unanswered->SetConnectTimeout(300ms);
    auto record = RunToEnd(unanswered);
    ASSERT_TRUE(record->finished);
    EXPECT_STREQ(unanswered->StateName(), "ConnectionTimedOut");
    EXPECT_FALSE(record->hadResponse);

    // A refused connection fails on every attempt, so the retry changes only the number of
    // attempts: one repeat makes 2, and the outcome stays Error.
    for (bool retry : {true, false}) {
        auto refused = HttpRequest::Create("http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/x");
        refused->SetAutoRetry(retry);
        auto refusedRecord = RunToEnd(refused);
        ASSERT_TRUE(refusedRecord->finished);
        EXPECT_STREQ(refused->StateName(), "Error");
        EXPECT_FALSE(refusedRecord->hadResponse);
        EXPECT_FALSE(refused->ErrorMessage().empty());
        EXPECT_EQ(refused->Attempts(), retry ? 2 : 1);
    }
}

TEST_F(HttpRequestTest, TotalTimeoutOnAStallingPathIsTimedOut) {
    const std::string file = test::PatternBytes(100'000, 6);
    services.WriteFile("Android/stall.bin", file);
    services.Faults().Add("/Android/stall.bin:stall=30000");
    auto request = Get("/Android/stall.bin");
    request->SetUseStreaming(true);
    request->SetStreamFragmentSize(10'000);
    // This limit covers the whole request, so it ends a transfer that connected and started well.
    request->SetTimeout(500ms);
    auto record = RunToEnd(request);
    ASSERT_TRUE(record->finished);
    EXPECT_STREQ(request->StateName(), "TimedOut");
    EXPECT_EQ(record->status, 200);
    // What arrived before the time-out is still delivered, all three fragments of 10,000 bytes,
    // and the status line is kept too. A caller can therefore use the partial data to resume.
    EXPECT_EQ(record->Joined(), file.substr(0, 30'000));

    // An answer that is late as a whole times out the same way, before any status line.
    services.Faults().Add("/late:delay=3000");
    auto late = Get("/late");
    late->SetTimeout(300ms);
    auto lateRecord = RunToEnd(late);
    EXPECT_STREQ(late->StateName(), "TimedOut");
    EXPECT_FALSE(lateRecord->hadResponse);
}

TEST_F(HttpRequestTest, ConnectionClosedMidBodyIsAnError) {
    services.WriteFile("Android/cut.bin", test::PatternBytes(80'000));
    // The server promises 80,000 bytes and closes after 12,345. The status is already 200 by then,
    // so a caller must look at the state, not just the status, before using the body.
    services.Faults().Add("/Android/cut.bin:close=12345");
    auto request = Get("/Android/cut.bin");
    auto record = RunToEnd(request);
    ASSERT_TRUE(record->finished);
    EXPECT_STREQ(request->StateName(), "Error");
    EXPECT_EQ(record->status, 200);
    ASSERT_FALSE(record->progress.empty());
    EXPECT_EQ(record->progress.back().first, 12'345);
}

TEST_F(HttpRequestTest, KeepAliveReusesOneConnectionAndOffOpensOneEach) {
    services.WriteFile("Android/k.txt", "keep");
    for (bool keepAlive : {true, false}) {
        // Clearing the log makes entries 0 to 2 belong to this round alone.
        services.Requests().Clear();
        for (int i = 0; i < 3; ++i) {
            auto request = Get("/Android/k.txt");
            request->SetKeepAlive(keepAlive);
            ASSERT_EQ(RunToEnd(request)->body, "keep");
        }
        const auto log = services.Requests().Snapshot();
        ASSERT_EQ(log.size(), 3u);
        if (keepAlive) {
            // Each turn made a new HttpRequest, so an equal connection number means the connection
            // outlived the request that opened it.
            EXPECT_EQ(log[0].connection, log[1].connection);
            EXPECT_EQ(log[1].connection, log[2].connection);
            // Connections persist by default in HTTP/1.1, so the header is sent only to turn that
            // off.
            EXPECT_FALSE(log[0].headers.Has("Connection"));
        } else {
            EXPECT_NE(log[0].connection, log[1].connection);
            EXPECT_NE(log[1].connection, log[2].connection);
            EXPECT_EQ(log[0].headers.Get("Connection"), "close");
        }
    }
}

TEST_F(HttpRequestTest, DisabledCacheSendsNoCacheHeaders) {
    services.WriteFile("Android/v.txt", "1");
    for (bool disable : {true, false}) {
        auto request = Get("/Android/v.txt");
        request->SetDisableCache(disable);
        RunToEnd(request);
        const auto sent = services.Requests().Snapshot().back();
        // An absent header is read as empty text here, so one comparison serves both rounds.
        EXPECT_EQ(sent.headers.Get("Cache-Control").value_or(""), disable ? "no-cache" : "");
        EXPECT_EQ(sent.headers.Get("Pragma").value_or(""), disable ? "no-cache" : "");
    }
}

TEST_F(HttpRequestTest, PostCarriesBodyAndHeaders) {
    auto request = HttpRequest::Create(services.Url("/Android/anything"), HttpMethod::Post);
    // The length is given because the body holds a zero byte, which would otherwise cut it to one
    // character.
    request->SetRawData(std::string("a\0b=c", 5));
    request->SetHeader("Content-Type", "application/octet-stream");
    // This name has no hyphen and is not the standard cache header; it has to pass through exactly
    // as written.
    request->SetHeader("CacheControl", "no-cache");
    auto record = RunToEnd(request);
    ASSERT_TRUE(record->finished);
    EXPECT_EQ(record->status, 405);  // the resource server only reads
    const auto sent = services.Requests().Snapshot().back();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.body, std::string("a\0b=c", 5));
    EXPECT_EQ(sent.headers.Get("CacheControl"), "no-cache");
    EXPECT_EQ(sent.headers.Get("Content-Type"), "application/octet-stream");
    // libcurl can announce an upload with this header and wait for the server's go-ahead before it
    // sends the body.
    EXPECT_FALSE(sent.headers.Has("Expect"));

    auto untyped = HttpRequest::Create(services.Url("/Android/anything"), HttpMethod::Post);
    // libcurl gives a POST a form content type by default, so this checks that no type is sent
    // when the caller chose none.
    untyped->SetRawData("x=1");
    RunToEnd(untyped);
    EXPECT_FALSE(services.Requests().Snapshot().back().headers.Has("Content-Type"));
}

TEST_F(HttpRequestTest, IdempotentRequestIsRetriedOnceAfterAConnectionFailure) {
    services.WriteFile("Android/r.txt", "retried");
    struct Case {
        HttpMethod method;
        bool autoRetry;
        const char* state;
        int attempts;
    };
    const Case cases[] = {
        {HttpMethod::Get, true, "Finished", 2},
        {HttpMethod::Get, false, "Error", 1},
        {HttpMethod::Post, true, "Error", 1},  // a POST may have had effects; never repeated
    };
    for (const auto& c : cases) {
        services.Faults().Clear();
        // The fault is used up by the first connection, so a second attempt succeeds if there is
        // one. Clearing first gives every case exactly one hang-up.
        services.Faults().Add("/Android/r.txt:hangup,times=1");
        auto request = HttpRequest::Create(services.Url("/Android/r.txt"), c.method);
        request->SetAutoRetry(c.autoRetry);
        // A fresh connection each time: on a reused one libcurl itself repeats a request whose
        // connection turned out dead, whatever this option says.
        request->SetKeepAlive(false);
        auto record = RunToEnd(request);
        ASSERT_TRUE(record->finished);
        EXPECT_STREQ(request->StateName(), c.state);
        EXPECT_EQ(request->Attempts(), c.attempts);
        if (c.attempts == 2) {
            EXPECT_EQ(record->body, "retried");
        }
    }
}

TEST_F(HttpRequestTest, StreamingPausesWhileTheMainThreadDoesNotDrain) {
    // The file is eight times the 4 MiB allowed to wait, so a transfer that did not pause would
    // overshoot the limit clearly.
    const std::string file = test::PatternBytes(32 * 1024 * 1024, 12);
    services.WriteFile("Android/huge.bin", file);
    auto request = Get("/Android/huge.bin");
    request->SetUseStreaming(true);
    request->SetStreamFragmentSize(10'240);
    std::size_t largestBatch = 0;
    Md5 md5;
    // Each call receives all the fragments waiting at that moment, so its total shows how much had
    // piled up. The digest is fed in arrival order and so catches lost, repeated or swapped
    // fragments without keeping the 32 MiB.
    request->SetOnFragments([&](HttpRequest&, HttpResponse&, std::vector<std::string>& fragments) {
        std::size_t bytes = 0;
        for (const auto& f : fragments) {
            bytes += f.size();
            md5.Update(f);
        }
        largestBatch = std::max(largestBatch, bytes);
    });
    bool finished = false;
    request->SetOnFinished([&](HttpRequest&, HttpResponse*) { finished = true; });
    request->Send();
    std::this_thread::sleep_for(500ms);  // a long frame: the network side must stop and wait
    // The sleep above did not pump, so this is where fragments first reach the callback. The
    // transfer must then resume as they are drained; if it stayed paused, the wait would run out.
    ASSERT_TRUE(test::PumpUntil([&] { return finished; }, 30s));
    EXPECT_STREQ(request->StateName(), "Finished");
    EXPECT_EQ(Md5::ToHex(md5.Finish()), Md5::HexOf(file));
    // Waiting fragments are capped at 4 MiB; one network read may land on top of the cap.
    EXPECT_LE(largestBatch, 4u * 1024 * 1024 + 256 * 1024);
}

TEST_F(HttpRequestTest, ConfigurationIsValidatedAndFrozenBySend) {
    EXPECT_THROW(HttpRequest::Create("ftp://127.0.0.1/x"), std::invalid_argument);
    EXPECT_THROW(HttpRequest::Create("not a url"), std::invalid_argument);
    EXPECT_THROW(HttpRequest::Create("http://"), std::invalid_argument);
    // The setters below reject bad values with invalid_argument and leave the request usable,
    // which the later RunToEnd relies on.
    auto request = Get("/x");
    EXPECT_THROW(request->SetHeader("Bad Name", "v"), std::invalid_argument);
    // A line break would end this header and turn the rest of the value into a header of its own.
    EXPECT_THROW(request->SetHeader("X-Injected", "v\r\nHost: evil"), std::invalid_argument);
    EXPECT_THROW(request->SetRange(10, 5), std::invalid_argument);
    EXPECT_THROW(request->SetStreamFragmentSize(0), std::invalid_argument);
    RunToEnd(request);
    // After Send the value itself is fine but the moment is wrong, hence logic_error and not
    // invalid_argument. A request object serves for one sending only.
    EXPECT_THROW(request->SetKeepAlive(false), std::logic_error);
    EXPECT_THROW(request->Send(), std::logic_error);
}

// This test stands outside the fixture because it needs a server started with TLS.
TEST(HttpRequestTls, HttpsVerifiesTheServerCertificate) {
    LocalServices secure(LocalServices::Options{.tls = true});
    secure.WriteFile("IOS/version.txt", "1.0.01.0000001");
    ASSERT_TRUE(secure.BaseUrl().starts_with("https://"));

    auto trusted = HttpRequest::Create(secure.Url("/IOS/version.txt"));
    // The server's certificate is accepted only because the request is told which CA file to use;
    // the next request leaves this out and fails.
    trusted->SetCaFile(secure.CaFile());
    auto record = RunToEnd(trusted);
    EXPECT_STREQ(trusted->StateName(), "Finished");
    EXPECT_EQ(record->body, "1.0.01.0000001");

    // Same server, certificate not trusted: refused by the client, not fetched.
    auto untrusted = HttpRequest::Create(secure.Url("/IOS/version.txt"));
    auto refused = RunToEnd(untrusted);
    EXPECT_STREQ(untrusted->StateName(), "Error");
    // The refusal comes during the TLS handshake, before any HTTP is exchanged, so there is no
    // status to report.
    EXPECT_FALSE(refused->hadResponse);

    // Trusted certificate, wrong name: "localhost" is in it, "127.0.0.2" is not.
    auto wrongHost =
        HttpRequest::Create("https://127.0.0.2:" + std::to_string(secure.Port()) + "/IOS/version.txt");
    // The CA file is set here as well, so the host name is the only thing left that can make the
    // request fail.
    wrongHost->SetCaFile(secure.CaFile());
    RunToEnd(wrongHost);
    EXPECT_STREQ(wrongHost->StateName(), "Error");
}

}  // namespace
}  // namespace slg::platform
