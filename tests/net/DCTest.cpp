// DC against the local game server: the bytes of outbound frames, what inbound frames reach, sockets
// replaced while open, closes and errors, text frames, the HTTP helpers, and the clock helpers.
#include "net/DC.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include "Game.pb.h"
#include "net/GameFrame.h"
#include "platform/lua/LuaState.h"
#include "platform/net/WebSocket.h"
#include "shell/PersistentLayer.h"
#include "support/GameConnectionFixture.h"
#include "support/HudRecorder.h"
#include "support/MainThreadPump.h"

namespace slg {
namespace {

using namespace std::chrono_literals;
using test::PumpFor;
using test::PumpUntil;

// Builds binary strings from numbers. A plain string literal would end at the first 0x00, and most
// frames here begin with one; values above 0x7F keep their bit pattern in the cast.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int v : values) out.push_back(static_cast<char>(v));
    return out;
}

// Computes the expected trailer separately from DC. The inner adler32 call returns the start value
// 1. For the bytes 00 20 08 73 12 00 the running sums end at 174 (0x00AE) and 579 (0x0243), so the
// trailer is 02 43 00 AE.
std::string BigEndianAdler(const std::string& bytes) {
    const auto sum = static_cast<std::uint32_t>(adler32(adler32(0L, Z_NULL, 0),
                                                        reinterpret_cast<const Bytef*>(bytes.data()),
                                                        static_cast<uInt>(bytes.size())));
    return Bytes({static_cast<int>(sum >> 24), static_cast<int>((sum >> 16) & 0xFF),
                  static_cast<int>((sum >> 8) & 0xFF), static_cast<int>(sum & 0xFF)});
}

// Socket and HTTP results reach DC while the test pumps the main thread. Tests therefore use
// PumpUntil for something that should happen, and PumpFor with a fixed time for something that
// should not, since an absence cannot be waited for. DC is a single shared instance with static
// members, so whatever a test binds to it must be undone in TearDown.
class DCTest : public test::GameConnectionFixture {
  protected:
    // One call of the script handler. The type is kept signed because frame types can be negative
    // on the script side.
    struct Delivery {
        std::int64_t api;
        std::string data;
    };
    // A script handler that keeps what it is given, bound where the Lua environment binds it.
    void BindScript() {
        lua_ = std::make_unique<platform::LuaState>();
        lua_->DoString(
            "got = {} function DMProcessData(api, data) got[#got + 1] = {api = api, data = data} end");
        // The function belongs to lua_, so DC must let go of it before that state is destroyed.
        DC::luaWsData = lua_->GetGlobalFunction("DMProcessData");
    }
    // Reads the script's global list afresh on each call, so it can be polled from PumpUntil.
    // Without a bound script the result is empty.
    std::vector<Delivery> Deliveries() const {
        std::vector<Delivery> out;
        if (!lua_) return out;
        const platform::Value got = lua_->DoString("return got").at(0);
        // An empty Lua table has no elements to show that it is a list, so anything that is not a
        // list counts as no deliveries.
        if (!got.isList()) return out;
        for (const auto& entry : got.AsList()) {
            out.push_back({entry["api"].AsInt(), entry["data"].AsString()});
        }
        return out;
    }
    // Needs BindScript first; unlike Deliveries it uses lua_ without checking it.
    void ClearDeliveries() { lua_->DoString("got = {}"); }
    // The static handler is dropped while lua_ is still alive: lua_ goes away only with the test
    // object, after TearDown.
    void TearDown() override {
        DC::luaWsData.reset();
        test::GameConnectionFixture::TearDown();
    }
    std::unique_ptr<platform::LuaState> lua_;
};

TEST_F(DCTest, HeartbeatCommandIsTypeThenProtobufThenBigEndianAdler32) {
    Game::CMDMsg msg;
    msg.set_cmd(static_cast<Game::Command>(115));
    msg.add_message("");
    // 00 20 is frame type 32, high byte first. 08 73 is protobuf field 1 with the value 115, and
    // 12 00 is field 2 with length 0: an empty message entry is still written, not left out.
    const std::string head = Bytes({0x00, 0x20, 0x08, 0x73, 0x12, 0x00});
    EXPECT_EQ(DC::EncodeFrame(32, msg), head + BigEndianAdler(head));
    // Only the low 16 bits of the frame type go out.
    EXPECT_EQ(DC::EncodeFrame(0x10020, msg).substr(0, 2), Bytes({0x00, 0x20}));

    ConnectAndWaitOpen();
    // A null value becomes one empty text, so this sends the same message as the one built by hand
    // above.
    DC::WS(115, std::vector<platform::Value>{platform::Value()});
    ASSERT_TRUE(WaitForCommands(1));
    const auto received = services_.Game().Commands().at(0);
    EXPECT_EQ(received.frameType, 32);
    EXPECT_EQ(received.cmd, 115);
    EXPECT_EQ(received.messages, std::vector<std::string>{""});
    // The server rejected nothing, so it agrees with DC about the frame layout, not just with this
    // test's own arithmetic.
    EXPECT_EQ(services_.Game().RejectedFrames(), 0u);
}

TEST_F(DCTest, CommandParametersTravelAsTheirTextForms) {
    ConnectAndWaitOpen();
    // Null turns into an empty string and keeps its place, so later parameters do not shift. The
    // last number is 2^53 + 1, which a double cannot hold: it would come out as ...992 if integers
    // went through floating point.
    DC::WS(100, {platform::Value("hero"), platform::Value(42), platform::Value(1.5), platform::Value(true),
                 platform::Value(), platform::Value(int64_t{9007199254740993})});
    ASSERT_TRUE(WaitForCommands(1));
    EXPECT_EQ(services_.Game().Commands().at(0).messages,
              (std::vector<std::string>{"hero", "42", "1.5", "True", "", "9007199254740993"}));
}

TEST_F(DCTest, InboundFramesReachPongOrTheScriptWithTheirSignedType) {
    BindScript();
    ConnectAndWaitOpen();
    auto* layer = PersistentLayer::Instance();
    // False means that a heartbeat is waiting for its answer; a pong sets it back to true.
    layer->goPing = false;

    // Type 34 answers the heartbeat whatever follows, and nothing else hears of it.
    services_.Game().PushRawFrame(Bytes({0x00, 0x22, 0x01, 0x02, 0x03, 0x04, 0x05}));
    ASSERT_TRUE(PumpUntil([&] { return layer->goPing; }));
    EXPECT_TRUE(Deliveries().empty());

    // A payload is what remains after the two type bytes in front and the four trailer bytes at
    // the end, so a 10-byte frame carries 4. Type bytes 80 01 read as 32769 - 65536 = -32767. The
    // trailers here do not match their contents, yet the frames are delivered: the inbound
    // checksum is not compared.
    struct Case {
        std::string frame;
        std::int32_t type;
        std::string payload;
    };
    const std::vector<Case> cases = {
        {Bytes({0x00, 0x09, 0xA, 0xB, 0xC, 0xD}), 9, ""},             // 6 bytes: empty payload
        {Bytes({0x80, 0x01, 0x41, 0x42, 0, 0, 0, 0}), -32767, "AB"},  // type read as signed
        {Bytes({0x00, 0x20, 0x08, 0x64, 0x10, 0x00, 1, 2, 3, 4}), 32, Bytes({0x08, 0x64, 0x10, 0x00})},
    };
    for (const auto& c : cases) services_.Game().PushRawFrame(c.frame);
    ASSERT_TRUE(PumpUntil([&] { return Deliveries().size() == cases.size(); }));
    // Deliveries are matched by position, so the order of arrival is checked too.
    const auto delivered = Deliveries();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(delivered[i].api, cases[i].type) << i;
        EXPECT_EQ(delivered[i].data, cases[i].payload) << i;
    }

    // Too short for a payload, or no script function bound: dropped.
    ClearDeliveries();
    services_.Game().PushRawFrame(Bytes({0x00, 0x09, 0x01}));
    // The short frame has to be handled while the script is still bound; otherwise the missing
    // handler would explain the drop, not the length.
    PumpFor(100ms);
    DC::luaWsData.reset();
    services_.Game().PushRawFrame(Bytes({0x00, 0x09, 0, 0, 0, 0}));
    PumpFor(100ms);
    EXPECT_TRUE(Deliveries().empty());
}

TEST_F(DCTest, AReplacedSocketsCloseIsOnlyLoggedAndItsFramesIgnored) {
    BindScript();
    ConnectAndWaitOpen();
    // Kept only to compare addresses; the object behind it may be gone after the next connect.
    const auto* first = DC::Instance().webSocket.get();
    ConnectAndWaitOpen();
    auto& dc = DC::Instance();
    ASSERT_NE(dc.webSocket.get(), first);
    EXPECT_FALSE(LinesWith("ConnectWebsocket close old webSocket").empty());
    ASSERT_TRUE(PumpUntil([&] { return !LinesWith("OnClosed previous websocket, ").empty(); }));
    // This line is written only when the current socket closes. Seeing it here would mean that the
    // late close of the old socket had been taken for the loss of the new one.
    EXPECT_TRUE(LinesWith("WebSocket closed!").empty());
    ASSERT_TRUE(dc.webSocket && dc.webSocket->IsOpen());

    // The replaced socket is gone from the server; a push reaches the current one only.
    ASSERT_TRUE(PumpUntil([&] { return services_.Game().OpenConnections() == 1; }));
    services_.Game().PushRawFrame(Bytes({0x00, 0x09, 0, 0, 0, 0}));
    ASSERT_TRUE(PumpUntil([&] { return Deliveries().size() == 1; }));
    // Leaves time for a second copy, which would turn up if the replaced socket still fed the
    // script.
    PumpFor(100ms);
    EXPECT_EQ(Deliveries().size(), 1u);
}

TEST_F(DCTest, TheCurrentSocketsCloseAndErrorEndTheConnection) {
    ConnectAndWaitOpen();
    // 4000 is in the range that WebSocket leaves to applications, so it cannot be mistaken for a
    // standard close code.
    services_.Game().CloseAll(4000, "bye");
    ASSERT_TRUE(PumpUntil([&] { return !DC::Instance().webSocket; }));
    EXPECT_FALSE(LinesWith("OnClosed code=4000").empty());
    EXPECT_FALSE(LinesWith("WebSocket closed!: bye code:4000").empty());

    // Nothing listens on that port, so the connection fails before it opens and takes the error
    // path instead of the close path.
    DC::Instance().ConnectWebsocket("ws://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/ws", false);
    ASSERT_TRUE(PumpUntil([&] { return !LinesWith("WebSocket error!: ").empty(); }));
    EXPECT_FALSE(DC::Instance().webSocket);
    EXPECT_EQ(LinesWith("OnError code=").size(), 1u);
}

TEST_F(DCTest, AMissingUrlClosesTheOldSocketAndOpensNothing) {
    ConnectAndWaitOpen();
    const auto opened = services_.Game().ConnectionsOpened();
    // A missing address and an empty one are treated alike. The first pass closes the live socket,
    // the second runs with none open, and both clear the stored address.
    for (const auto& url : std::vector<std::optional<std::string>>{std::nullopt, std::string()}) {
        DC::Instance().ConnectWebsocket(url, false);
        EXPECT_FALSE(DC::Instance().webSocket);
        EXPECT_EQ(DC::Instance().strSocketAddres, "");
    }
    ASSERT_TRUE(PumpUntil([&] { return services_.Game().OpenConnections() == 0; }));
    PumpFor(100ms);
    // Comparing with the count taken before the loop shows that no connection was tried, even one
    // that closed again at once.
    EXPECT_EQ(services_.Game().ConnectionsOpened(), opened);
    // A wrong scheme is an error for the caller, unlike a missing address, which is accepted and
    // simply leaves DC unconnected.
    EXPECT_THROW(DC::Instance().ConnectWebsocket("http://127.0.0.1:1/ws", false), std::invalid_argument);
}

TEST_F(DCTest, MapInfoCommandsAreSentWithoutALogLine) {
    ConnectAndWaitOpen();
    DC::WS(901, {platform::Value("1"), platform::Value("2")});
    DC::WS(131, {platform::Value("7")});
    // Both commands must have arrived before the log is read; the single line below then belongs
    // to 131, and 901 was sent silently.
    ASSERT_TRUE(WaitForCommands(2));
    EXPECT_EQ(services_.Game().Commands().at(0).cmd, 901);
    const auto sent = LinesWith("Go web socket, send object ");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].find("Go web socket"), 39u);  // after 39 spaces
    EXPECT_NE(sent[0].find("\"7\""), std::string::npos);
    EXPECT_NE(sent[0].find("CMD_PlayerInfo"), std::string::npos);
}

TEST_F(DCTest, ASendLineTheFilterDropsIsNotWrittenAndTheFrameStillGoes) {
    ConnectAndWaitOpen();
    // Only warnings and worse pass from here on. The filter is global, so it is set back before
    // the second send, which has to be logged.
    platform::Log::SetFilter(platform::LogType::Warning);
    DC::WS(131, {platform::Value("quiet")});
    platform::Log::SetFilter(platform::LogType::Log);
    DC::WS(131, {platform::Value("heard")});
    ASSERT_TRUE(WaitForCommands(2));
    EXPECT_EQ(services_.Game().Commands().at(0).messages, std::vector<std::string>{"quiet"});
    const auto sent = LinesWith("Go web socket, send object ");
    // The server got both commands but the log has one line, so the filter affects the writing and
    // not the sending.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], std::string(39, ' ') +
                           R"(Go web socket, send object {"Cmd":"CMD_PlayerInfo","Message":["heard"]})");
}

TEST_F(DCTest, SendingWithoutAnOpenSocketDropsTheFrame) {
    DC::WS(131, {platform::Value("x")});
    EXPECT_FALSE(DC::Instance().CheckConnection());
    // Connecting after the failed send shows that the command is not kept for later: the server's
    // list must still be empty at the end.
    ConnectAndWaitOpen();
    DC::Instance().CloseConnect();
    // The socket is given up at once, without waiting for the server to confirm the close.
    EXPECT_FALSE(DC::Instance().webSocket);
    DC::WS(131, {platform::Value("y")});
    DC::Instance().WStr("dropped");
    PumpFor(150ms);
    EXPECT_TRUE(services_.Game().Commands().empty());
    EXPECT_TRUE(services_.Game().TextMessages().empty());
    // The closed socket's own event now belongs to a previous socket.
    ASSERT_TRUE(PumpUntil([&] { return !LinesWith("OnClosed previous websocket").empty(); }));
}

TEST_F(DCTest, TextFramesGoOutWhenOpen) {
    ConnectAndWaitOpen();
    DC::Instance().WStr("hello server");
    ASSERT_TRUE(PumpUntil([&] { return services_.Game().TextMessages().size() == 1; }));
    EXPECT_EQ(services_.Game().TextMessages()[0], "hello server");
    // A text frame's log line is the bare prefix without the text. Command lines begin the same
    // way, but this test sends no command, so the first match is the right one.
    EXPECT_EQ(LinesWith("Go web socket").at(0), std::string(39, ' ') + "Go web socket");
}

TEST_F(DCTest, ReconnectionReusesTheAddressAndMarksTheAttempt) {
    ConnectAndWaitOpen();
    auto& dc = DC::Instance();
    const auto* before = dc.webSocket.get();
    // The address is not passed in but taken from strSocketAddres, so an earlier connect must have
    // stored one. The mark and the counter are checked before any pumping, because a successful
    // open resets both.
    dc.ReConnection();
    EXPECT_TRUE(dc._isReconnect);
    EXPECT_EQ(dc._reconnectCount, 1);
    EXPECT_EQ(dc.strSocketAddres, services_.WebSocketUrl());
    ASSERT_TRUE(PumpUntil([&] { return dc.webSocket && dc.webSocket->IsOpen(); }));
    EXPECT_NE(dc.webSocket.get(), before);
    EXPECT_FALSE(dc._isReconnect);
    EXPECT_EQ(dc._reconnectCount, 0);

    // This variant replaces the stored address even though the connection then fails, so a later
    // ReConnection would go to the new one.
    dc.ReConnectionNew("ws://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/ws");
    EXPECT_NE(dc.strSocketAddres, services_.WebSocketUrl());
    ASSERT_TRUE(PumpUntil([&] { return !dc.webSocket; }));
}

TEST_F(DCTest, HttpHelpersCallBackWithTheBodyExceptOn401) {
    services_.WriteFile("files/a.txt", "alpha");
    std::vector<std::string> bodies;
    auto& dc = DC::Instance();
    dc.HttpGet(services_.Url("/files/a.txt"), [&](std::string body) { bodies.push_back(std::move(body)); });
    ASSERT_TRUE(PumpUntil([&] { return bodies.size() == 1; }));
    EXPECT_EQ(bodies[0], "alpha");
    // Checked before the 401 request, because "NOT Authenticated" contains the same word and would
    // match as well.
    EXPECT_FALSE(LinesWith("Authenticated").empty());

    // Makes the local server answer this path with status 401. DC then writes a log line and does
    // not call back.
    services_.Faults().Add("/secret:status=401");
    dc.HttpGet(services_.Url("/secret"), [&](std::string body) { bodies.push_back(std::move(body)); });
    ASSERT_TRUE(PumpUntil([&] { return !LinesWith("NOT Authenticated").empty(); }));

    dc.HttpPost(services_.Url("/files/a.txt"), "a b&c=d",
                [&](std::string body) { bodies.push_back(std::move(body)); });
    ASSERT_TRUE(PumpUntil([&] { return bodies.size() == 2; }));
    // The list holds the earlier GET and this POST for the same path; the last entry is the POST.
    const auto requests = services_.Requests().ForPath("/files/a.txt");
    ASSERT_FALSE(requests.empty());
    // The text goes out as one form field: a space becomes +, & becomes %26 and = becomes %3D.
    // Without the escaping, "a b&c=d" would reach the server as two fields.
    EXPECT_EQ(requests.back().body, "Content=a+b%26c%3Dd");

    // No answer at all: nothing is called.
    dc.HttpGet("http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/x",
               [&](std::string) { bodies.push_back("?"); });
    PumpFor(300ms);
    // Still two: neither the 401 nor the failed connection added a body. A late callback from the
    // 401 would show up here as well.
    EXPECT_EQ(bodies.size(), 2u);
}

TEST_F(DCTest, OpenCloseAndErrorReachTheScriptsHudOnlyForTheCurrentSocket) {
    test::HudRecorder hud;
    ConnectAndWaitOpen();
    // The 0 says that this was a plain connection; a reconnection reports 1.
    EXPECT_EQ(hud.Calls(), std::vector<std::string>{"OnConnectOpen(0)"});
    ConnectAndWaitOpen();  // replaces the open socket
    ASSERT_TRUE(PumpUntil([&] { return !LinesWith("OnClosed previous websocket, ").empty(); }));
    // One call for each socket that opened, and none for the close of the replaced one.
    EXPECT_EQ(hud.Calls(), (std::vector<std::string>{"OnConnectOpen(0)", "OnConnectOpen(0)"}));

    // Before login a lost connection is also a socket error; after login only the reconnect prompt.
    hud.Clear();
    services_.Game().CloseAll(4000, "bye");
    ASSERT_TRUE(PumpUntil([&] { return hud.Calls().size() == 2; }));
    EXPECT_EQ(hud.Calls(),
              (std::vector<std::string>{"OnSocketError('WebSocket OnClosed!')", "ReconnectFailed()"}));

    hud.Clear();
    DC::SetLoginSatus(true);
    // This time the loss comes from a failed connect, not from a close, and the script hears the
    // same ReconnectFailed.
    DC::Instance().ConnectWebsocket("ws://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/ws", false);
    ASSERT_TRUE(PumpUntil([&] { return !hud.Calls().empty(); }));
    EXPECT_EQ(hud.Calls(), std::vector<std::string>{"ReconnectFailed()"});
}

TEST_F(DCTest, ADeadSocketAfterLoginAsksForAReconnectUnlessOneIsPending) {
    test::HudRecorder hud;
    DC::WS(131, {platform::Value("x")});
    EXPECT_TRUE(hud.Calls().empty());  // not logged in: dropped quietly

    DC::SetLoginSatus(true);
    DC::WS(131, {platform::Value("x")});
    EXPECT_EQ(hud.Calls(), std::vector<std::string>{"ShowReconnect(1,'Socket disconnect')"});

    hud.Clear();
    // Marks a reconnection as pending, and that mark keeps CheckConnection from prompting again
    // while the socket is still opening.
    DC::Instance().ReConnectionNew(services_.WebSocketUrl());
    EXPECT_FALSE(DC::Instance().CheckConnection());  // connecting: no second prompt
    EXPECT_TRUE(hud.CallsOf("ShowReconnect").empty());
    ASSERT_TRUE(PumpUntil([&] { return !hud.CallsOf("OnConnectOpen").empty(); }));
    EXPECT_EQ(hud.CallsOf("OnConnectOpen"), std::vector<std::string>{"OnConnectOpen(1)"});
    EXPECT_TRUE(DC::Instance().CheckConnection());
}

TEST_F(DCTest, AServerThatStopsAnsweringHeartbeatsIsTakenForLostAfterTheSetNumber) {
    test::HudRecorder hud;
    DC::SetLoginSatus(true);
    ConnectAndWaitOpen();
    services_.Game().SetAnswer(GameFrame::kHeartbeatCommand, {});  // the socket stays open, silent
    auto* layer = PersistentLayer::Instance();
    std::size_t sent = 0;
    // The layer's once-a-second step, for a minute at most.
    for (int second = 0; second < 60 && DC::Instance().webSocket; ++second) {
        layer->UpdatePing();
        PumpFor(5ms);
        // Counts the lines that report a heartbeat without a response. It is read again after each
        // step, so the final value includes the step that dropped the socket.
        sent = LinesWith("心跳包没有响应").size();
    }
    EXPECT_FALSE(DC::Instance().webSocket);
    EXPECT_EQ(sent, 3u);
    EXPECT_EQ(hud.CallsOf("ReconnectFailed").size(), 1u);
    EXPECT_FALSE(LinesWith("WebSocket lost: 3 heartbeats unanswered").empty());
    // The loss itself does not count as a reconnection under way, so a later send may still prompt
    // the player.
    EXPECT_FALSE(DC::Instance()._isReconnect);
}

TEST_F(DCTest, APongCountsOnlyWhileAHeartbeatWaitsAndOnlyInAWholeFrame) {
    test::HudRecorder hud;
    ConnectAndWaitOpen();
    auto* layer = PersistentLayer::Instance();
    struct Case {
        const char* name;
        bool heartbeatWaiting;
        std::string frame;
        bool counts;
    };
    // The smallest whole frame has 6 bytes, two for the type and four for the trailer. Two bytes
    // already name type 34 but are not enough to count as a pong.
    const Case cases[] = {
        {"no heartbeat out", false, Bytes({0x00, 0x22, 0, 0, 0, 1}), false},
        {"a two-byte frame", true, Bytes({0x00, 0x22}), false},
        {"a whole pong", true, Bytes({0x00, 0x22, 0, 0, 0, 1}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hud.Clear();
        // Put in place before the push, as if a heartbeat had just left or none were out;
        // otherwise the previous case would decide the result.
        layer->goPing = !c.heartbeatWaiting;
        layer->pingTime = DC::GetLocalTime();
        services_.Game().PushRawFrame(c.frame);
        PumpFor(150ms);
        EXPECT_EQ(hud.CallsOf("OnPongTime").size(), c.counts ? 1u : 0u);
        // goPing ends up true if it was true before or if the pong counted. Only the two-byte
        // frame leaves it false, with the heartbeat still waiting.
        EXPECT_EQ(layer->goPing, c.counts || !c.heartbeatWaiting);
    }
}

TEST_F(DCTest, AFailedReconnectLetsTheNextSendPromptAgain) {
    test::HudRecorder hud;
    DC::SetLoginSatus(true);
    DC::Instance().ReConnectionNew("ws://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/ws");
    ASSERT_TRUE(PumpUntil([&] { return !LinesWith("WebSocket error!: ").empty(); }));
    // Removes the calls made by the failure itself, so that only the new prompt is compared.
    hud.Clear();
    // The failed attempt has cleared the pending mark; if it stayed set, the player would not be
    // asked again.
    EXPECT_FALSE(DC::Instance().CheckConnection());
    EXPECT_EQ(hud.Calls(), std::vector<std::string>{"ShowReconnect(1,'Socket disconnect')"});
}

TEST_F(DCTest, AUrlThatIsNoWebSocketUrlLeavesTheWorkingSocketOpen) {
    ConnectAndWaitOpen();
    auto open = DC::Instance().webSocket;
    // The address is checked before the old socket is touched, so a rejected one changes neither
    // the connection nor the stored address. A missing address, by contrast, does close the
    // socket.
    EXPECT_THROW(DC::Instance().ConnectWebsocket("http://127.0.0.1/ws", false), std::invalid_argument);
    EXPECT_EQ(DC::Instance().webSocket, open);
    EXPECT_TRUE(DC::Instance().CheckConnection());
    EXPECT_EQ(DC::Instance().strSocketAddres, services_.WebSocketUrl());
}

TEST_F(DCTest, LocalTimeFollowsTheWallClockWithItsUtcOffset) {
    clock_->SetUtcMillis(1'700'000'000'123);
    clock_->SetUtcOffsetMillis(8 * 3600 * 1000);
    // The offset is added to the UTC time: 8 hours are 28'800'000 ms, which gives
    // 1'700'028'800'123. The result is local time, so it must not be compared with UTC timestamps.
    EXPECT_EQ(DC::GetLocalTime(), 1'700'000'000'123 + 8 * 3600 * 1000);
}

// Needs neither a server nor a clock, so it runs without the fixture. The text's digits are taken
// as they stand and no UTC offset is applied.
TEST(DCDateTime, ExactFormatsGiveLocalMilliseconds) {
    struct Case {
        const char* text;
        const char* format;
        std::int64_t millis;
    };
    // For the third case, 2024-02-29 begins at 1'709'164'800'000 and 08:05:09.250 adds 29'109'250.
    // A single d, M or h takes one or two digits, 12 AM is hour 0, and quoted text must match
    // literally.
    const Case cases[] = {
        {"1970-01-01 00:00:00", "yyyy-MM-dd HH:mm:ss", 0},
        {"2023-11-14 22:13:20", "yyyy-MM-dd HH:mm:ss", 1'700'000'000'000},
        {"2024/02/29 08:05:09.250", "yyyy/MM/dd HH:mm:ss.fff", 1'709'193'909'250},
        {"29.2.2024 8:05 PM", "d.M.yyyy h:mm tt", 1'709'237'100'000},
        {"12:00 AM 01-01-1970", "hh:mm tt dd-MM-yyyy", 0},
        {"T1970-01-02", "'T'yyyy-MM-dd", 86'400'000},
    };
    for (const auto& c : cases) EXPECT_EQ(DC::GetDateTime(c.text, c.format), c.millis) << c.text;

    // The zeros are filler, as the loop looks only for the exception. Failure has to be an
    // exception because 0 is a valid result, the start of 1970.
    const Case bad[] = {
        {"2023-02-29 00:00:00", "yyyy-MM-dd HH:mm:ss", 0},  // no such day
        {"2023-1-05 00:00:00", "yyyy-MM-dd HH:mm:ss", 0},   // MM needs two digits
        {"2023-01-05 24:00:00", "yyyy-MM-dd HH:mm:ss", 0},
        {"2023-01-05 10:00:00 ", "yyyy-MM-dd HH:mm:ss", 0},  // trailing text
        {"13:00 PM", "hh:mm tt", 0},
        {"", "yyyy", 0},
    };
    for (const auto& c : bad)
        EXPECT_THROW(DC::GetDateTime(c.text, c.format), std::invalid_argument) << c.text;
}

}  // namespace
}  // namespace slg
