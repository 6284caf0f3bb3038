// The start-up check endpoint and the platform service endpoints, through the real HTTP client.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "devserver/AnswerBook.h"
#include "startup/HttpEnvelope.h"
#include "support/HttpRecorder.h"
#include "support/LocalServices.h"

namespace slg::devserver {
namespace {

using platform::HttpMethod;
using platform::HttpRequest;
using test::LocalServices;

// Runs the start-up check and the platform endpoints of a local server with real HTTP requests. A
// form is encoded into an envelope with a time stamp and a key salt, posted, and the answer is
// opened with the same salt and compared with what the answer book holds. The request log then
// shows whether the server decoded the form correctly. Client and server must agree on the salt,
// and the platform paths also need the envelope scrambled.
constexpr std::string_view kSalt = HttpEnvelope::kDefaultKeySalt;
// Has the 17 digits of a real time stamp but lies in the past, so an echoed value can be told from
// a fresh one.
constexpr const char* kOldDt = "20200101000000000";

// Posts the body exactly as given, so a test can send a wrongly salted or unscrambled envelope on
// purpose.
std::shared_ptr<HttpRequest> Post(const LocalServices& services, std::string_view path, std::string body) {
    auto request = HttpRequest::Create(services.Url(path), HttpMethod::Post);
    request->SetRawData(std::move(body));
    request->SetHeader("Content-Type", "application/octet-stream");
    return request;
}

// Gives an empty string when the text is not a JSON object or has no "dt". A "dt" that is present
// must be a string, and it is copied into the result before the document goes away.
std::string DtOf(const std::string& envelope) {
    rapidjson::Document document;
    document.Parse(envelope.c_str());
    return document.IsObject() && document.HasMember("dt") ? document["dt"].GetString() : "";
}

TEST(StartupCheckEndpoint, AnswersTheConfiguredJsonInAFreshEnvelope) {
    LocalServices services;
    // The placeholders are filled in by the server when it answers: on port 8080 the "port" member
    // becomes "8080".
    services.Answers().SetStartupAnswer(R"({"url":"${BASE_URL}/","port":"${PORT}","ws":"${WS_URL}"})");
    const std::string form = "&appv=1000&binv=0000000&type=0&cslang=English";
    auto request = Post(services, AnswerBook::kStartupCheckPath, HttpEnvelope::Encode(form, kOldDt, kSalt));
    auto record = test::RunToEnd(request);

    ASSERT_EQ(record->status, 200);
    const std::string dt = DtOf(record->body);
    EXPECT_EQ(dt.size(), 17u);
    EXPECT_NE(dt, kOldDt) << "the answer carries the server's own time";
    const std::string port = std::to_string(services.Port());
    EXPECT_EQ(HttpEnvelope::TrimNul(HttpEnvelope::Parse(record->body, kSalt)),
              R"({"url":"http://127.0.0.1:)" + port + R"(/","port":")" + port + R"(","ws":"ws://127.0.0.1:)" +
                  port + R"(/ws"})");
    // The log's last entry is this request, since nothing else has been sent to these services.
    EXPECT_EQ(services.Requests().Snapshot().back().decoded, form);
}

TEST(StartupCheckEndpoint, DefaultAnswerPointsTheClientAtTheseServices) {
    LocalServices services;
    auto record = test::RunToEnd(
        Post(services, AnswerBook::kStartupCheckPath, HttpEnvelope::Encode("&type=0", kOldDt, kSalt)));
    ASSERT_EQ(record->status, 200);
    rapidjson::Document answer;
    const std::string text = HttpEnvelope::TrimNul(HttpEnvelope::Parse(record->body, kSalt));
    answer.Parse(text.c_str());
    ASSERT_TRUE(answer.IsObject()) << text;
    EXPECT_EQ(std::string(answer["url"].GetString()), services.BaseUrl() + "/");
    EXPECT_EQ(std::string(answer["accaddr"][0]["port"].GetString()), std::to_string(services.Port()));
}

TEST(StartupCheckEndpoint, RefusesWhatItCannotRead) {
    LocalServices services;
    const std::string otherSalt = "0123456789abcdef0123456789abcdef";
    struct Case {
        HttpMethod method;
        std::string body;
        int status;
    };
    const Case cases[] = {
        {HttpMethod::Post, HttpEnvelope::Encode("&type=0", kOldDt, otherSalt), 400},  // key salt differs
        {HttpMethod::Post, "not json", 400},
        {HttpMethod::Post, R"({"dt":"1","data":"%%%"})", 400},
        {HttpMethod::Post, "{}", 400},
        {HttpMethod::Get, "", 405},
    };
    // Builds the request directly instead of through Post, because the method varies too: the GET
    // is refused for its method with 405, the unreadable POST bodies with 400.
    for (const auto& c : cases) {
        auto request = HttpRequest::Create(services.Url(AnswerBook::kStartupCheckPath), c.method);
        request->SetRawData(c.body);
        EXPECT_EQ(test::RunToEnd(request)->status, c.status) << c.body;
    }
}

TEST(StartupCheckEndpoint, UsesTheConfiguredKeySalt) {
    const std::string salt = "00112233445566778899aabbccddeeff";
    LocalServices services(LocalServices::Options{.tls = false, .keySalt = salt});
    auto record = test::RunToEnd(
        Post(services, AnswerBook::kStartupCheckPath, HttpEnvelope::Encode("&type=0", kOldDt, salt)));
    ASSERT_EQ(record->status, 200);
    EXPECT_FALSE(HttpEnvelope::TrimNul(HttpEnvelope::Parse(record->body, salt)).empty());
    // A configured salt replaces the default one, so an envelope made with the default no longer
    // opens.
    EXPECT_EQ(test::RunToEnd(Post(services, AnswerBook::kStartupCheckPath,
                                  HttpEnvelope::Encode("&type=0", kOldDt, kSalt)))
                  ->status,
              400);
}

TEST(PlatformServiceEndpoints, ReadScrambledEnvelopesAndAnswerPlainOnes) {
    LocalServices services;
    services.Answers().SetPlatformAnswer(AnswerBook::kLoginSessionPath,
                                         R"({"retcode":"1","nickname":"n","u":"7","p":"t"})");
    // The form is 11 + 300 + 10 = 321 characters long, so a scrambling that goes wrong only after
    // the first 256 bytes is noticed too.
    const std::string form = "&logininfo=" + std::string(300, 'L') + "&appv=1000";  // past byte 256
    for (auto path : AnswerBook::PlatformPaths()) {
        const std::string envelope = HttpEnvelope::Encode(form, kOldDt, kSalt);
        auto record = test::RunToEnd(Post(services, path, HttpEnvelope::Scramble(envelope)));
        ASSERT_EQ(record->status, 200) << path;
        EXPECT_EQ(HttpEnvelope::TrimNul(HttpEnvelope::Parse(record->body, kSalt)),
                  services.Answers().PlatformAnswer(path))
            << path;
        // Read before the next post, while the last log entry is still the scrambled request.
        EXPECT_EQ(services.Requests().Snapshot().back().decoded, form) << path;

        // The same envelope without the scrambling is not what the services expect.
        EXPECT_EQ(test::RunToEnd(Post(services, path, envelope))->status, 400) << path;
    }
    EXPECT_EQ(services.Answers().PlatformAnswer(AnswerBook::kLoginSessionPath),
              R"({"retcode":"1","nickname":"n","u":"7","p":"t"})");
    // Answers can be set only for known platform paths; an unknown one throws instead of being
    // stored unnoticed.
    EXPECT_THROW(services.Answers().SetPlatformAnswer("/g/other.jsp", "{}"), std::invalid_argument);
}

}  // namespace
}  // namespace slg::devserver
