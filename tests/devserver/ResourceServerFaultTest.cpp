// Fault injection on the resource server as a client sees it (the HTTP client's own time-out and
// abort handling is tested with it in test_platform_net).
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/HttpRecorder.h"
#include "support/LocalServices.h"
#include "support/ScratchFolder.h"

namespace slg::devserver {
namespace {

using platform::HttpRequest;
using test::LocalServices;

// Runs one faulty download at a time against a local server and compares what the client received
// with what the server logged. SetUp publishes the 70,000-byte file, a test adds its fault rule,
// and Fetch then makes the request. GoogleTest builds a new fixture for each test, so rules,
// connection numbers and the request log start afresh.
class ResourceServerFaultTest : public ::testing::Test {
  protected:
    void SetUp() override { services.WriteFile("Android/f.bin", file); }

    // Automatic retry is off so that one call stands for one request. A hidden second request
    // would use up a times= count and shift the log entries the tests index. Passing false for
    // keepAlive gives each call its own connection, which the per-connection test relies on.
    std::shared_ptr<test::HttpRecord> Fetch(bool keepAlive = true) {
        auto request = HttpRequest::Create(services.Url("/Android/f.bin"));
        request->SetKeepAlive(keepAlive);
        request->SetAutoRetry(false);
        return test::RunToEnd(request);
    }

    // The body must stay longer than 65,537 bytes, or the corrupted offset in the first test would
    // fall outside it.
    const std::string file = test::PatternBytes(70'000, 21);
    LocalServices services;
};

TEST_F(ResourceServerFaultTest, WrongBytesFlipExactlyOneByte) {
    services.Faults().Add("/Android/f.bin:corrupt=65537");
    const auto record = Fetch();
    ASSERT_EQ(record->status, 200);
    ASSERT_EQ(record->body.size(), file.size());
    for (std::size_t i = 0; i < file.size(); ++i) {
        // The offset counts from zero. XOR with 0xFF inverts all eight bits, so 0x15 would arrive
        // as 0xEA. Both sides are cast because the XOR yields an int, which is negative for a
        // negative char and would not compare equal to a byte.
        if (i == 65'537) {
            EXPECT_EQ(static_cast<unsigned char>(record->body[i]),
                      static_cast<unsigned char>(file[i] ^ 0xFF));
        } else if (record->body[i] != file[i]) {
            // FAIL leaves the test at the first wrong byte, so a shifted body gives one message
            // instead of thousands.
            FAIL() << "byte " << i << " changed";
        }
    }
}

TEST_F(ResourceServerFaultTest, FixedStatusForALimitedNumberOfRequests) {
    // The rule is spent after two matches: requests one and two get 503, and the third gets the
    // real file.
    services.Faults().Add("/Android/*:status=503,times=2");
    EXPECT_EQ(Fetch()->status, 503);
    EXPECT_EQ(Fetch()->status, 503);
    const auto record = Fetch();
    EXPECT_EQ(record->status, 200);
    EXPECT_EQ(record->body, file);
}

TEST_F(ResourceServerFaultTest, PerConnectionFaultHitsOnlyThatConnection) {
    // Connections are numbered from 1, so the second Fetch meets the rule. With keep-alive the
    // three requests could share a connection and the rule might not match. The log stores the
    // rule's text as it was added.
    services.Faults().Add("#2:status=500");
    EXPECT_EQ(Fetch(false)->status, 200);
    EXPECT_EQ(Fetch(false)->status, 500);
    EXPECT_EQ(Fetch(false)->status, 200);
    const auto log = services.Requests().Snapshot();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1].connection, 2u);
    EXPECT_EQ(log[1].fault, "#2:status=500");
}

TEST_F(ResourceServerFaultTest, BandwidthLimitedBodyArrivesWhole) {
    services.Faults().Add("/Android/f.bin:rate=700000");
    const auto record = Fetch();
    EXPECT_EQ(record->body, file);
    // The server notes the request as done after its last pause, which may be after the client's end.
    ASSERT_TRUE(test::PumpUntil([&] { return services.Requests().Snapshot().back().status != 0; }));
    EXPECT_EQ(services.Requests().Snapshot().back().bodyBytesSent, file.size());
}

TEST_F(ResourceServerFaultTest, StalledAndClosedBodiesStopAtTheirByteCount) {
    // The count is the number of body bytes let through: 999 of 70,000 reach the client, and the
    // server logs the same figure. With times=1 the rule is gone for the fetch that follows.
    services.Faults().Add("/Android/f.bin:close=999,times=1");
    const auto closed = Fetch();
    EXPECT_FALSE(closed->progress.empty());
    EXPECT_EQ(closed->progress.back().first, 999);
    EXPECT_EQ(services.Requests().Snapshot().back().bodyBytesSent, 999u);

    // The next request on a new connection is served normally.
    EXPECT_EQ(Fetch()->body, file);
}

TEST_F(ResourceServerFaultTest, HangupSendsNothing) {
    services.Faults().Add("/Android/f.bin:hangup");
    const auto record = Fetch();
    EXPECT_FALSE(record->hadResponse);
    // The request is logged even though nothing was answered; status 0 marks an entry without a
    // response.
    const auto log = services.Requests().Snapshot();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].status, 0u);
}

// Sends raw bytes on a new connection and returns everything the server answers before closing.
std::string RawExchange(std::uint16_t port, const std::string& bytes) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        // This text does not begin with HTTP/1.1, so a failed connection also fails the callers'
        // checks and is not mistaken for an answer.
        return "connect failed";
    }
    ::send(fd, bytes.data(), bytes.size(), 0);
    std::string answer;
    // TCP may deliver the answer in pieces of any size, so they are appended until recv returns 0
    // on close or a negative value on error. The socket blocks, so the loop ends only when the
    // server closes the connection or it breaks.
    char buffer[1024];
    for (ssize_t got; (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        answer.append(buffer, static_cast<std::size_t>(got));
    ::close(fd);
    return answer;
}

TEST(ResourceServer, MalformedRequestIsRefusedWith400) {
    LocalServices services;
    EXPECT_TRUE(RawExchange(services.Port(), "NOT HTTP AT ALL\r\n\r\n").starts_with("HTTP/1.1 400"));
    // Here the request line is well formed and only the length is not a number, so header values
    // have to be checked too.
    EXPECT_TRUE(RawExchange(services.Port(), "GET / HTTP/1.1\r\nContent-Length: zz\r\n\r\n")
                    .starts_with("HTTP/1.1 400"));
    // A well-formed request on the same kind of connection is answered normally.
    services.WriteFile("Android/ok.txt", "ok");
    // Connection: close is needed because RawExchange reads until the server closes; on a
    // connection kept alive it would go on waiting.
    const std::string good =
        RawExchange(services.Port(), "GET /Android/ok.txt HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_TRUE(good.starts_with("HTTP/1.1 200")) << good;
    // The blank line directly before the two body bytes shows that the body is exactly "ok", with
    // nothing before or after it.
    EXPECT_TRUE(good.ends_with("\r\n\r\nok")) << good;
}

TEST(DevServerLifecycle, StopEndsStalledRequestsAndGameConnections) {
    auto services = std::make_unique<LocalServices>();
    services->WriteFile("Android/s.bin", test::PatternBytes(10'000));
    services->Faults().Add("/Android/s.bin:stall=10");
    auto stalled = HttpRequest::Create(services->Url("/Android/s.bin"));
    // The long limit keeps the client's own time-out from ending the request, so the end seen
    // below comes from Stop.
    stalled->SetTimeout(std::chrono::seconds(60));
    stalled->SetAutoRetry(false);
    auto record = test::Record(*stalled);
    stalled->Send();
    // Waiting for the first progress makes sure that the response body is under way when Stop is
    // called.
    ASSERT_TRUE(test::PumpUntil([&] { return !record->progress.empty(); }));

    services->Server().Stop();  // must not wait for the stalled client
    ASSERT_TRUE(test::PumpUntil([&] { return record->finished; }));
    EXPECT_STREQ(stalled->StateName(), "Error");
    EXPECT_FALSE(services->Server().Running());
    // Stopping is final: a stopped server object cannot be started again. The misuse is a
    // logic_error, while the bad settings in the next test give a runtime_error.
    EXPECT_THROW(services->Server().Start(), std::logic_error);
}

TEST(DevServerLifecycle, StartRefusesABadRootOrSalt) {
    test::ScratchFolder scratch;
    DevServerConfig missingRoot;
    missingRoot.root = scratch.Path() / "absent";
    // Port 0 asks the system for any free port, so a port conflict cannot be the cause of the
    // exception here or in the salt case.
    missingRoot.port = 0;
    EXPECT_THROW(DevServer(missingRoot).Start(), std::runtime_error);

    DevServerConfig badSalt;
    badSalt.root = scratch.Path();
    badSalt.port = 0;
    badSalt.keySalt = "short";
    EXPECT_THROW(DevServer(badSalt).Start(), std::runtime_error);

    // This server must stay alive until the last check, since it holds the port that the third
    // configuration asks for.
    LocalServices running;
    DevServerConfig taken;
    taken.root = scratch.Path();
    taken.port = running.Port();
    taken.quiet = true;
    EXPECT_THROW(DevServer(taken).Start(), std::runtime_error);
}

}  // namespace
}  // namespace slg::devserver
