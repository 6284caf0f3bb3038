// WebSocket against the game server of the local services: round trips, ordering, closes from either
// side, refused connections and handshakes, replaced sockets, and wss with verification.
#include "platform/net/WebSocket.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

#include "devserver/GameWireCodec.h"
#include "net/GameFrame.h"
#include "support/LocalServices.h"
#include "support/MainThreadPump.h"
#include "support/SilentListener.h"

namespace slg::platform {
namespace {

using namespace std::chrono_literals;
using devserver::CmdMsgFields;
using devserver::GameWireCodec;
using test::LocalServices;
using test::PumpUntil;

// Every event of the sockets it is attached to, in delivery order, tagged with the socket.
struct EventLog {
    // What data holds depends on kind: the message for "text" and "binary", the close reason for
    // "closed", the error message for "error", and nothing for "open". Only "closed" carries a
    // code; the other kinds leave it at 0.
    struct Event {
        // Used only as an identity to compare with; the log neither owns the socket nor reads
        // through this pointer.
        const WebSocket* socket;
        std::string kind;  // "open", "text", "binary", "closed", "error"
        std::string data;
        std::uint16_t code = 0;
    };
    std::vector<Event> events;
    // Sticky: once one event has arrived on another thread it stays true, so a single check at the
    // end of a test covers all earlier events.
    bool offMainThread = false;
    // Taken when the log is constructed, so the log must be created on the thread that is expected
    // to receive the events.
    std::thread::id mainThread = std::this_thread::get_id();

    // Replaces all five handlers of the socket. Each one holds a copy of note, which points back
    // to this log, so the log must stay in place and outlive any event delivery. One log may be
    // attached to several sockets, because each event records its sender.
    void Attach(WebSocket& socket) {
        auto note = [this](const WebSocket& s, std::string kind, std::string data, std::uint16_t code) {
            offMainThread |= std::this_thread::get_id() != mainThread;
            events.push_back({&s, std::move(kind), std::move(data), code});
        };
        socket.OnOpen = [note](WebSocket& s) { note(s, "open", "", 0); };
        socket.OnMessage = [note](WebSocket& s, const std::string& text) { note(s, "text", text, 0); };
        socket.OnBinary = [note](WebSocket& s, const std::string& bytes) { note(s, "binary", bytes, 0); };
        socket.OnClosed = [note](WebSocket& s, std::uint16_t code, const std::string& m) {
            note(s, "closed", m, code);
        };
        socket.OnError = [note](WebSocket& s, const std::string& m) { note(s, "error", m, 0); };
    }
    // With a null socket the events of all attached sockets are counted; otherwise only those sent
    // by that socket. The comparison yields a bool, which adds 0 or 1 to n.
    std::size_t Count(const std::string& kind, const WebSocket* socket = nullptr) const {
        std::size_t n = 0;
        for (const auto& e : events) n += e.kind == kind && (socket == nullptr || e.socket == socket);
        return n;
    }
    // Returns null if no such event exists. The pointer goes into the vector, so it is valid only
    // until the next event is appended; use it before pumping again.
    const Event* Last(const std::string& kind) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if (it->kind == kind) return &*it;
        }
        return nullptr;
    }
    // Lets a test compare the whole sequence at once, which also catches unexpected extra events
    // and a wrong order.
    std::vector<std::string> Kinds() const {
        std::vector<std::string> kinds;
        for (const auto& e : events) kinds.push_back(e.kind);
        return kinds;
    }
};

// Builds two layers: the command number and its messages are encoded first, then wrapped as the
// payload of a game frame of the command type.
std::string CommandFrame(std::int32_t cmd, std::vector<std::string> messages) {
    return slg::GameFrame::Encode(slg::GameFrame::kCommandType,
                                  GameWireCodec::EncodeCmdMsg({cmd, std::move(messages)}));
}

class WebSocketTest : public ::testing::Test {
  protected:
    // Returns only once both ends know the connection: the client has had its open event and the
    // server has counted one more connection. Tests that expect the opening to fail build their
    // socket by hand instead.
    std::shared_ptr<WebSocket> OpenSocket() {
        auto socket = WebSocket::Create(services.WebSocketUrl());
        log.Attach(*socket);
        // Must be read before Open. Read afterwards, it could already include the new connection,
        // and the second wait below would then never see the count rise.
        const std::uint64_t openedBefore = services.Game().ConnectionsOpened();
        socket->Open();
        EXPECT_TRUE(PumpUntil([&] { return log.Count("open", socket.get()) == 1; }));
        // The client may see the handshake answer before the server has listed the connection.
        EXPECT_TRUE(PumpUntil([&] { return services.Game().ConnectionsOpened() > openedBefore; }));
        return socket;
    }

    LocalServices services;
    EventLog log;
};

TEST_F(WebSocketTest, BinaryRoundTripsComeBackInOrderOnTheMainThread) {
    auto socket = OpenSocket();
    ASSERT_TRUE(socket->IsOpen());
    socket->SendBinary(CommandFrame(115, {""}));          // heartbeat
    socket->SendBinary(CommandFrame(131, {"a", "b c"}));  // any other command: the echo
    ASSERT_TRUE(PumpUntil([&] { return log.Count("binary") == 2; }));

    // Besides checking the order, this establishes that index 0 is the open event, so the two
    // answers are at 1 and 2.
    EXPECT_EQ(log.Kinds(), (std::vector<std::string>{"open", "binary", "binary"}));
    const std::string& pong = log.events[1].data;
    EXPECT_EQ(slg::GameFrame::ReadType(pong), 34);
    const std::string& echo = log.events[2].data;
    EXPECT_EQ(slg::GameFrame::ReadType(echo), 32);
    auto result = GameWireCodec::DecodeCmdResult(*slg::GameFrame::ReadPayload(echo));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->cmd, 131);
    // The echo keys each message by its position, so "a" comes back under "0" and "b c" under "1".
    EXPECT_EQ(result->commonMsg,
              (std::vector<std::pair<std::string, std::string>>{{"0", "a"}, {"1", "b c"}}));
    EXPECT_FALSE(log.offMainThread);

    const auto commands = services.Game().Commands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].cmd, 115);
    EXPECT_EQ(commands[1].messages, (std::vector<std::string>{"a", "b c"}));
}

TEST_F(WebSocketTest, SixteenByteFramesSurviveManyRoundTrips) {
    auto socket = OpenSocket();
    const std::string frame = CommandFrame(100, {"abcdef"});
    // Stops the test if an encoding change alters the frame length, since the round trips below
    // would then exercise a different size.
    ASSERT_EQ(frame.size(), 16u);
    // Nothing is pumped between the sends, so the answers are collected only after all 200 frames
    // have been handed over.
    for (int i = 0; i < 200; ++i) socket->SendBinary(frame);
    ASSERT_TRUE(PumpUntil([&] { return log.Count("binary") == 200; }));
    EXPECT_EQ(services.Game().Commands().size(), 200u);
    EXPECT_EQ(services.Game().RejectedFrames(), 0u);
}

TEST_F(WebSocketTest, TextMessagesAreEchoed) {
    auto socket = OpenSocket();
    // The two Chinese characters take three bytes each in UTF-8, so these 8 characters are 12
    // bytes on the wire; a length counted in characters would cut the text short.
    socket->Send("hello 你好");
    ASSERT_TRUE(PumpUntil([&] { return log.Count("text") == 1; }));
    EXPECT_EQ(log.Last("text")->data, "hello 你好");
    EXPECT_EQ(services.Game().TextMessages(), (std::vector<std::string>{"hello 你好"}));
}

TEST_F(WebSocketTest, ServerSideCloseGivesTheClosedEventWithItsCode) {
    auto socket = OpenSocket();
    // The count of 1 relies on OpenSocket having waited until the server listed the connection.
    ASSERT_EQ(services.Game().CloseAll(4001, "server says bye"), 1u);
    ASSERT_TRUE(PumpUntil([&] { return log.Count("closed") == 1; }));
    EXPECT_EQ(log.Last("closed")->code, 4001);
    EXPECT_EQ(log.Last("closed")->data, "server says bye");
    EXPECT_EQ(log.Count("error"), 0u);
    EXPECT_FALSE(socket->IsOpen());
    EXPECT_EQ(socket->State(), WebSocketState::Closed);
    socket->SendBinary(CommandFrame(1, {}));  // dropped, not sent
    // The absence of a frame can't be waited for as a condition, so a fixed time gives a wrongly
    // sent one the chance to arrive before the check.
    test::PumpFor(50ms);
    EXPECT_TRUE(services.Game().Commands().empty());
}

TEST_F(WebSocketTest, FrameWithAWrongChecksumIsRefusedBy1007) {
    auto socket = OpenSocket();
    std::string frame = CommandFrame(131, {"x"});
    // XOR with a nonzero value changes the byte whatever it was, for example 0x00 becomes 0x5A,
    // while the frame keeps its length.
    frame.back() = static_cast<char>(frame.back() ^ 0x5A);
    socket->SendBinary(frame);
    ASSERT_TRUE(PumpUntil([&] { return log.Count("closed") == 1; }));
    EXPECT_EQ(log.Last("closed")->code, 1007);
    EXPECT_EQ(services.Game().RejectedFrames(), 1u);
    EXPECT_EQ(log.Count("binary"), 0u);
}

TEST_F(WebSocketTest, ClientCloseCompletesTheHandshake) {
    auto socket = OpenSocket();
    socket->Close(1000, "done");
    EXPECT_FALSE(socket->IsOpen());
    // Checked before any pumping: Close changes the state at once, while the closed event comes
    // later.
    EXPECT_EQ(socket->State(), WebSocketState::Closing);
    ASSERT_TRUE(PumpUntil([&] { return log.Count("closed") == 1; }));
    EXPECT_EQ(log.Last("closed")->code, 1000);
    // The server drops its side independently of the client's closed event, so this needs a wait
    // of its own.
    EXPECT_TRUE(PumpUntil([&] { return services.Game().OpenConnections() == 0; }));
    EXPECT_THROW(socket->Close(1005), std::invalid_argument);  // reserved: never on the wire
}

TEST_F(WebSocketTest, RefusedConnectionGivesTheErrorEvent) {
    auto socket = WebSocket::Create("ws://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/ws");
    log.Attach(*socket);
    socket->Open();
    ASSERT_TRUE(PumpUntil([&] { return log.Count("error") == 1; }));
    EXPECT_EQ(log.Kinds(), (std::vector<std::string>{"error"}));
    EXPECT_NE(log.Last("error")->data.find("refused"), std::string::npos) << log.Last("error")->data;
    EXPECT_FALSE(socket->IsOpen());
}

TEST_F(WebSocketTest, RefusedUpgradeGivesTheErrorEventWithTheStatus) {
    services.Faults().Add("/ws:status=503");
    auto socket = WebSocket::Create(services.WebSocketUrl());
    log.Attach(*socket);
    socket->Open();
    ASSERT_TRUE(PumpUntil([&] { return log.Count("error") == 1; }));
    EXPECT_NE(log.Last("error")->data.find("503"), std::string::npos) << log.Last("error")->data;
    EXPECT_EQ(log.Count("open"), 0u);
}

TEST_F(WebSocketTest, LostConnectionWithoutCloseFrameIsAnError) {
    auto socket = OpenSocket();
    services.Server().Stop();  // drops every game connection without a close handshake
    ASSERT_TRUE(PumpUntil([&] { return log.Count("error") == 1; }));
    EXPECT_EQ(log.Count("closed"), 0u);
}

TEST_F(WebSocketTest, CloseBeforeOpenEndsAsClosed) {
    test::SilentListener silent;
    auto socket = WebSocket::Create("ws://127.0.0.1:" + std::to_string(silent.Port()) + "/ws");
    log.Attach(*socket);
    socket->Open();
    socket->Close(1000);
    // Waits for either ending, so a wrong error event fails in the comparison below, which shows
    // what arrived, and not by a timeout.
    ASSERT_TRUE(PumpUntil([&] { return log.Count("closed") + log.Count("error") == 1; }));
    EXPECT_EQ(log.Kinds(), (std::vector<std::string>{"closed"}));
}

TEST_F(WebSocketTest, EventsOfAReplacedSocketAreTellable) {
    // What the game connection does on a reconnect: detach the old socket's open handler, close it,
    // and open a new one; the old socket's later events must be recognisable as the old one's.
    std::shared_ptr<WebSocket> current = OpenSocket();
    const WebSocket* first = current.get();
    std::vector<std::pair<bool, std::string>> seen;  // (is current socket, event)
    // The handlers capture current by reference, so the comparison is made at delivery: once
    // current is reassigned, events of the first socket are recorded with false.
    auto attach = [&](WebSocket& s) {
        s.OnOpen = [&](WebSocket& x) { seen.emplace_back(&x == current.get(), "open"); };
        s.OnBinary = [&](WebSocket& x, const std::string&) {
            seen.emplace_back(&x == current.get(), "binary");
        };
        s.OnClosed = [&](WebSocket& x, std::uint16_t, const std::string&) {
            seen.emplace_back(&x == current.get(), "closed");
        };
        s.OnError = [&](WebSocket& x, const std::string&) {
            seen.emplace_back(&x == current.get(), "error");
        };
    };
    // Takes the handlers over from the log, so from here on events go to seen only.
    attach(*current);
    // Keeps a reference after current is reassigned; otherwise the test would give up its only one
    // while the close may still be under way.
    std::shared_ptr<WebSocket> old = current;
    old->OnOpen = nullptr;
    old->Close();
    current = WebSocket::Create(services.WebSocketUrl());
    attach(*current);
    current->Open();
    ASSERT_TRUE(PumpUntil([&] { return seen.size() == 2; }));
    // Makes the new connection the only open one before the push, so the frame can't go to the old
    // one.
    ASSERT_TRUE(PumpUntil([&] { return services.Game().OpenConnections() == 1; }));
    services.Game().PushFrame(devserver::ScriptedFrame::Raw(851, "chat"));
    ASSERT_TRUE(PumpUntil([&] { return seen.size() == 3; }));

    // Old socket's close is not the current one; open and the pushed frame belong to the new one.
    std::vector<std::pair<bool, std::string>> expectedFirstTwo[] = {
        {{false, "closed"}, {true, "open"}},
        {{true, "open"}, {false, "closed"}},
    };
    // The close and the open happen on separate connections, so either order is accepted.
    const std::vector<std::pair<bool, std::string>> firstTwo(seen.begin(), seen.begin() + 2);
    EXPECT_TRUE(firstTwo == expectedFirstTwo[0] || firstTwo == expectedFirstTwo[1]);
    EXPECT_EQ(seen[2], std::make_pair(true, std::string("binary")));
    EXPECT_NE(first, current.get());
}

TEST_F(WebSocketTest, ScriptedFramesArriveOnConnectAndOnPush) {
    devserver::ScriptedFrame welcome;
    welcome.type = 9;
    welcome.cmd = 131;
    welcome.commonMsg = {{"motd", "hi"}};
    // Has to be set before OpenSocket, because the script is played when the connection is made.
    services.Game().SetOnConnect({welcome, devserver::ScriptedFrame::Raw(-32767, "raw")});
    auto socket = OpenSocket();
    ASSERT_TRUE(PumpUntil([&] { return log.Count("binary") == 2; }));
    EXPECT_EQ(slg::GameFrame::ReadType(log.events[1].data), 9);
    auto result = GameWireCodec::DecodeCmdResult(*slg::GameFrame::ReadPayload(log.events[1].data));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->cmd, 131);
    EXPECT_EQ(slg::GameFrame::ReadType(log.events[2].data), -32767);
    EXPECT_EQ(slg::GameFrame::ReadPayload(log.events[2].data), "raw");

    devserver::ScriptedFrame answer;
    answer.status = 7;
    // The script replaces the usual echo with two frames, bringing the binary count from 2 to 4;
    // with the open event at index 0 they are events 3 and 4.
    services.Game().SetAnswer(100, {answer, devserver::ScriptedFrame::Raw(33, "map")});
    socket->SendBinary(CommandFrame(100, {"user", "pass"}));
    ASSERT_TRUE(PumpUntil([&] { return log.Count("binary") == 4; }));
    auto scripted = GameWireCodec::DecodeCmdResult(*slg::GameFrame::ReadPayload(log.events[3].data));
    ASSERT_TRUE(scripted);
    EXPECT_EQ(scripted->cmd, 100);  // the command's own code when the script names none
    EXPECT_EQ(scripted->status, 7);
    EXPECT_EQ(slg::GameFrame::ReadType(log.events[4].data), 33);
}

TEST_F(WebSocketTest, ScriptCanSilenceTheHeartbeatAnswer) {
    // An empty script means no answer at all, unlike having no script, where a heartbeat is
    // answered with type 34.
    services.Game().SetAnswer(115, {});
    auto socket = OpenSocket();
    socket->SendBinary(CommandFrame(115, {""}));
    // Serves as a marker: its echo shows that the server has got past the heartbeat sent before
    // it.
    socket->SendBinary(CommandFrame(131, {}));
    ASSERT_TRUE(PumpUntil([&] { return log.Count("binary") == 1; }));
    test::PumpFor(50ms);
    EXPECT_EQ(log.Count("binary"), 1u);  // only the echo of 131
    EXPECT_EQ(slg::GameFrame::ReadType(log.Last("binary")->data), 32);
    EXPECT_EQ(services.Game().Commands().size(), 2u);
}

TEST_F(WebSocketTest, SendingBeforeOpenIsDropped) {
    auto socket = WebSocket::Create(services.WebSocketUrl());
    log.Attach(*socket);
    socket->SendBinary(CommandFrame(131, {}));
    socket->Open();
    socket->SendBinary(CommandFrame(131, {}));  // still connecting
    ASSERT_TRUE(PumpUntil([&] { return log.Count("open") == 1; }));
    test::PumpFor(50ms);
    EXPECT_TRUE(services.Game().Commands().empty());
    // A socket can be opened only once; a further connection needs a new one from Create.
    EXPECT_THROW(socket->Open(), std::logic_error);
}

TEST(WebSocketUrl, OnlyWsAndWssUrlsWithAHostAreAccepted) {
    for (const char* good :
         {"ws://127.0.0.1:1/ws", "wss://example.com/path?q=1", "ws://[::1]:8080", "WS://host"}) {
        EXPECT_NO_THROW(WebSocket::Create(good)) << good;
    }
    // In order: wrong scheme, no host, a port without a host, port 0, a port above 65535, user
    // information, a space in the path, and an unclosed IPv6 bracket.
    for (const char* bad : {"http://127.0.0.1/ws", "ws://", "ws://:80/", "ws://host:0/", "ws://host:70000/",
                            "ws://user@host/", "ws://host/a b", "wss://[::1/"}) {
        EXPECT_THROW(WebSocket::Create(bad), std::invalid_argument) << bad;
    }
}

TEST(WebSocketTls, WssVerifiesTheServerCertificate) {
    LocalServices secure(LocalServices::Options{.tls = true});
    ASSERT_TRUE(secure.WebSocketUrl().starts_with("wss://"));
    EventLog log;

    auto trusted = WebSocket::Create(secure.WebSocketUrl());
    trusted->SetCaFile(secure.CaFile());
    log.Attach(*trusted);
    trusted->Open();
    // Ends on an error as well, so a failed handshake is reported at once with its message by the
    // next line.
    ASSERT_TRUE(PumpUntil([&] { return log.Count("open") == 1 || log.Count("error") == 1; }));
    ASSERT_EQ(log.Count("open"), 1u) << (log.Last("error") ? log.Last("error")->data : "");
    trusted->SendBinary(CommandFrame(115, {""}));
    ASSERT_TRUE(PumpUntil([&] { return log.Count("binary") == 1; }));
    EXPECT_EQ(slg::GameFrame::ReadType(log.Last("binary")->data), 34);

    // Same server and URL but no CA file, so the missing CA is the only difference from the socket
    // that opened.
    auto untrusted = WebSocket::Create(secure.WebSocketUrl());
    log.Attach(*untrusted);
    untrusted->Open();
    ASSERT_TRUE(PumpUntil([&] { return log.Count("error", untrusted.get()) == 1; }));
    // The filter by socket matters here, since the shared log already holds the first socket's
    // open event.
    EXPECT_EQ(log.Count("open", untrusted.get()), 0u);
}

}  // namespace
}  // namespace slg::platform
