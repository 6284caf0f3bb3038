// DC: socket life cycle, outbound and inbound frames, the HTTP helpers and the clock.
#include "net/DC.h"
#include "platform/base/TextUtil.h"

#include <google/protobuf/util/json_util.h>

#include <exception>
#include <stdexcept>
#include <utility>

#include "Game.pb.h"
#include "luahost/LuaInitGlobal.h"
#include "net/ExactDateFormat.h"
#include "net/GameFrame.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/core/Singleton.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/WebSocket.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"

namespace slg {

namespace {

// Runs an event the controllers installed; an unset one is skipped.
template <typename Event, typename... Args>
void Notify(const Event& event, Args&&... args) {
    // Runs the one game connection, translating socket events into calls on the installed events
    // and the script's frame handler. ConnectWebsocket replaces the current socket; sockets taken
    // down while still busy are held in retired_ until they report their end. Handlers compare the
    // reporting socket with the current one, so a late event from an old socket does not disturb
    // the new connection. Outgoing commands are encoded as protobuf, wrapped in a game frame and
    // sent only while the socket is open. HTTP requests run independently of the socket.
    if (event) event(std::forward<Args>(args)...);
}

// The send log lines are indented so they stand out among the script's own lines.
constexpr std::string_view kSendIndent = "                                       ";  // 39 spaces

std::string MessageJson(const Game::CMDMsg& msg) {
    std::string json;
    google::protobuf::util::JsonPrintOptions options;
    options.preserve_proto_field_names = true;
    // Falls back to protobuf's debug text, so the log line still shows something when the
    // conversion fails.
    if (!google::protobuf::util::MessageToJsonString(msg, &json, options).ok()) return msg.ShortDebugString();
    return json;
}

}  // namespace

DC& DC::Instance() {
    return platform::Singleton<DC>::Instance();
}

DC::~DC() {
    // Sockets outlive nothing of ours: their handlers point at this instance.
    auto silence = [](platform::WebSocket& socket) {
        socket.OnOpen = nullptr;
        socket.OnMessage = nullptr;
        socket.OnBinary = nullptr;
        socket.OnClosed = nullptr;
        socket.OnError = nullptr;
    };
    if (webSocket) silence(*webSocket);
    // Retired sockets may still report their end, so they need silencing as much as the current
    // one.
    for (const auto& socket : retired_) silence(*socket);
}

// ------------------------------------------------------------------ connecting

void DC::ConnectWebsocket(const std::optional<std::string>& url, bool isReconnect) {
    platform::Log::Info("ConnectWebsocket url=" + url.value_or(""));
    // A URL that cannot be connected to is refused before the working socket is closed.
    std::shared_ptr<platform::WebSocket> socket;
    if (url && !url->empty()) socket = platform::WebSocket::Create(*url);
    if (webSocket) {
        platform::Log::Info("ConnectWebsocket close old webSocket");
        auto old = std::move(webSocket);
        // No longer current before Close runs, so a close event raised inside it is treated as one
        // from a previous socket.
        webSocket.reset();
        // Only the open handler is dropped. The close and error handlers stay, because through
        // them the retired socket is released.
        old->OnOpen = nullptr;
        old->Close();
        Retire(std::move(old));
    }
    strSocketAddres = url.value_or("");
    _isReconnect = isReconnect;
    // Without a URL the call ends as a plain disconnect: the old socket is closed and the stored
    // address is empty.
    if (!socket) return;
    // OnOpen passes this on as the reconnect count: 1 for a reconnect, 0 for a first connect.
    _reconnectCount = _isReconnect ? 1 : 0;
    // Attached before Open, so no early event is missed.
    AttachHandlers(*socket);
    webSocket = socket;
    socket->Open();
}

void DC::ReConnection() {
    // An open socket goes through CloseConnect, which catches an exception from Close; one in
    // another state is left for ConnectWebsocket to take down.
    if (webSocket && webSocket->IsOpen()) CloseConnect();
    ConnectWebsocket(strSocketAddres, true);
}

void DC::ReConnectionNew(const std::optional<std::string>& strUrl) {
    // Stored first, because ReConnection reads its address from this member.
    strSocketAddres = strUrl.value_or("");
    ReConnection();
}

void DC::CloseConnect() {
    // Detached before closing, so events raised by Close find no current socket and trigger no
    // notices. A deliberate close is therefore silent.
    auto socket = std::move(webSocket);
    webSocket.reset();
    if (!socket) return;
    // A socket still connecting is closed too: left alone it would open later with nobody owning it.
    const auto state = socket->State();
    if (state == platform::WebSocketState::Open || state == platform::WebSocketState::Connecting) {
        try {
            // A failing Close is logged and goes no further, so the caller can carry on with a new
            // connection.
            socket->Close();
        } catch (const std::exception& error) {
            platform::Log::Write(platform::LogType::Error, std::string("CloseConnect: ") + error.what(),
                                 "DC::CloseConnect");
        }
        Retire(std::move(socket));
    }
}

void DC::ConnectionLost(const std::string& reason) {
    // With no current socket there is nothing left to lose, so a second report of the same loss
    // notifies nobody.
    if (!webSocket) return;
    platform::Log::Info("WebSocket lost: " + reason);
    // Taken down like a socket that closed: its own close event, when it comes, is only logged.
    CloseConnect();
    _isReconnect = false;
    // The notice goes out only before login, while reconnectFailed follows in both cases.
    // CloseConnect has already detached the socket, so a listener may connect anew from here.
    if (!isLogin) Notify(events.socketError, std::string("WebSocket OnClosed!"));
    Notify(events.reconnectFailed);
}

bool DC::CheckConnection() {
    if (webSocket && webSocket->IsOpen()) return true;
    // The prompt needs a logged-in player and no reconnect under way. While _isReconnect is set, a
    // send just gets false, so repeated sends do not stack prompts.
    if (!_isReconnect && isLogin)
        Notify(events.showReconnect, std::string("1"), std::string("Socket disconnect"));
    return false;
}

void DC::AttachHandlers(platform::WebSocket& socket) {
    // The handlers capture this instance, which is why the destructor clears them.
    socket.OnOpen = [this](platform::WebSocket& s) { OnOpen(s); };
    socket.OnMessage = [this](platform::WebSocket& s, const std::string& text) { OnText(s, text); };
    socket.OnBinary = [this](platform::WebSocket& s, const std::string& frame) { OnBinary(s, frame); };
    socket.OnClosed = [this](platform::WebSocket& s, std::uint16_t code, const std::string& message) {
        OnClosed(s, code, message);
    };
    socket.OnError = [this](platform::WebSocket& s, const std::string& message) { OnError(s, message); };
}

void DC::Retire(std::shared_ptr<platform::WebSocket> socket) {
    const auto state = socket->State();
    // A socket in one of these states is not waiting for a close, so holding it would keep it in
    // the list with no event to release it.
    if (state == platform::WebSocketState::Closed || state == platform::WebSocketState::Initial) return;
    retired_.push_back(std::move(socket));
}

void DC::Release(platform::WebSocket& socket) {
    // Matches by address; a socket that is not in the list changes nothing.
    std::erase_if(retired_, [&socket](const auto& held) { return held.get() == &socket; });
}

// ------------------------------------------------------------------ socket events

void DC::OnOpen(platform::WebSocket& socket) {
    if (!IsCurrent(socket)) return;
    platform::Log::Info(" WebSocket Open! ");
    // The heartbeat watch restarts before the screens hear of the new connection, so they do not
    // act on the old socket's timing.
    Notify(events.resetPing);
    Notify(events.connectOpened, _reconnectCount);
    // Cleared after it was reported. With _isReconnect false again, a later loss can raise the
    // prompt.
    _reconnectCount = 0;
    _isReconnect = false;
}

void DC::OnBinary(platform::WebSocket& socket, const std::string& frame) {
    if (!IsCurrent(socket)) return;
    const auto type = GameFrame::ReadType(frame);
    if (!type) return;
    // Heartbeat answers end here and do not reach the script.
    if (*type == GameFrame::kHeartbeatAnswerType) {
        // Only a whole frame (type, payload, checksum) answers the heartbeat.
        if (GameFrame::ReadPayload(frame)) Notify(events.pong);
        return;
    }
    const auto payload = GameFrame::ReadPayload(frame);
    // An incomplete frame, or one that arrives before the script has set its handler, is dropped
    // and not kept for later.
    if (!luaWsData || !payload) return;
    luaWsData.Call(static_cast<std::int32_t>(*type), std::string(*payload));
}

// Text frames are only logged; game data reaches the script through binary frames.
void DC::OnText(platform::WebSocket& /*socket*/, const std::string& text) {
    // The server decides the length of a text frame; the log line does not follow it.
    if (text.size() <= kLoggedTextLength) {
        platform::Log::Info("text message received: " + text);
        return;
    }
    platform::Log::Info("text message received: " + text.substr(0, kLoggedTextLength) + "... (" +
                        std::to_string(text.size()) + " bytes)");
}

void DC::OnClosed(platform::WebSocket& socket, std::uint16_t code, const std::string& message) {
    platform::Log::Info("OnClosed code=" + std::to_string(code));
    if (!IsCurrent(socket)) {
        platform::Log::Info("OnClosed previous websocket, " + message);
        // The owner let go of this socket earlier, so its end is logged and its reference dropped
        // without telling the screens.
        Release(socket);
        return;
    }
    auto ending = std::move(webSocket);  // keeps the socket alive until its handler has returned
    webSocket.reset();
    // A reconnect attempt ends here too: the next send on the dead connection may prompt again.
    _isReconnect = false;
    platform::Log::Info("WebSocket closed!: " + message + " code:" + std::to_string(code));
    // No reconnect prompt is raised here. A logged-in player gets it from CheckConnection at the
    // next send.
    if (!isLogin) Notify(events.socketError, std::string("WebSocket OnClosed!"));
    Notify(events.reconnectFailed);
}

void DC::OnError(platform::WebSocket& socket, const std::string& message) {
    // An empty message gets a fixed text, so the log lines still say something.
    const std::string text = message.empty() ? "Unknown Error" : message;
    platform::Log::Info("OnError code=" + text);
    if (!IsCurrent(socket)) {
        platform::Log::Info("OnError previous websocket error====");
        Release(socket);
        return;
    }
    // Taken down as in OnClosed: the local reference keeps the socket alive while its own handler
    // is still running.
    auto ending = std::move(webSocket);
    webSocket.reset();
    _isReconnect = false;
    platform::Log::Info("WebSocket error!: " + text);
    if (!isLogin) Notify(events.socketError, std::string("WebSocket OnError!"));
    Notify(events.reconnectFailed);
}

// ------------------------------------------------------------------ sending

void DC::WS(std::int32_t api, const Game::CMDMsg& msg) {
    // The JSON text of the message costs more than the send itself; it is built only for a line that
    // will be written.
    if (msg.cmd() != kMapInfoCommand && platform::Log::WillWrite(platform::LogType::Log)) {
        // Written before the connection check, so the line also appears for a message that is then
        // not sent.
        platform::Log::Info(std::string(kSendIndent) + "Go web socket, send object " + MessageJson(msg));
    }
    // A message without an open connection is dropped, not queued, and the check may raise the
    // reconnect prompt. Past this line webSocket is set and open.
    if (!CheckConnection()) return;
    webSocket->SendBinary(EncodeFrame(api, msg));
}

std::string DC::EncodeFrame(std::int32_t api, const Game::CMDMsg& msg) {
    std::string payload;
    // Throws instead of sending a frame whose payload would be incomplete.
    if (!msg.SerializeToString(&payload)) throw std::runtime_error("CMDMsg could not be encoded");
    return GameFrame::Encode(api, payload);
}

void DC::WS(std::int32_t api, const std::vector<platform::Value>& objParams) {
    Game::CMDMsg msg;
    // Here api is the command number inside the message, and the frame type is fixed to
    // kCommandType. In the other overload api is the frame type itself.
    msg.set_cmd(static_cast<Game::Command>(api));
    // Parameters travel as text in their given order: 5, true and nil become "5", "True" and "".
    // Nil still takes its place, so later parameters keep their positions.
    for (const auto& value : objParams) msg.add_message(ParameterText(value));
    Instance().WS(GameFrame::kCommandType, msg);
}

void DC::WStr(const std::string& msg) {
    platform::Log::Info(std::string(kSendIndent) + "Go web socket");
    // Bypasses CheckConnection, so text without an open socket is dropped without a reconnect
    // prompt.
    if (webSocket && webSocket->IsOpen()) webSocket->Send(msg);
}

std::string DC::ParameterText(const platform::Value& value) {
    switch (value.type()) {
        case platform::ValueType::Nil:
            return {};
        case platform::ValueType::Bool:
            // Capitalised, unlike Lua's own "true" and "false".
            return value.AsBool() ? "True" : "False";
        case platform::ValueType::Int:
            return std::to_string(value.AsInt());
        case platform::ValueType::Double:
            // Gives the shortest text that reads back as the same number: 0.1 stays "0.1", where
            // std::to_string would give "0.100000".
            return fmt::format("{}", value.AsDouble());
        case platform::ValueType::String:
            return value.AsString();
        default:
            // An object reference that holds none becomes empty text, the same as Nil.
            return value.isNone() ? std::string() : value.ToDebugString();
    }
}

// ------------------------------------------------------------------ HTTP helpers

void DC::HttpGet(const std::string& url, HttpCallback callBack) {
    platform::Log::Info("Go http get");
    SendHttp(url, false, {}, std::move(callBack));
}

void DC::HttpPost(const std::string& url, const std::string& content, HttpCallback callBack) {
    platform::Log::Info("Go http post");
    // The content is encoded so that its own separators stay inside the one form field: "a b&c" is
    // sent as "Content=a+b%26c".
    SendHttp(url, true, "Content=" + platform::PercentEncodeForm(content, platform::FormSpace::Plus),
             std::move(callBack));
}

void DC::SendHttp(const std::string& url, bool post, const std::string& body, HttpCallback callBack) {
    // The callback moves into the closure because the request finishes after this method has
    // returned.
    auto onFinished = [callBack = std::move(callBack)](platform::HttpRequest&,
                                                       platform::HttpResponse* response) {
        // Without a response, or with status 401, callBack is not called, so a caller must not
        // wait for it. Other statuses, such as 404, pass their body on like a success.
        if (!response) return;
        if (response->StatusCode() == 401) {
            platform::Log::Info("NOT Authenticated");
            platform::Log::Info(response->Body());
            return;
        }
        platform::Log::Info("Authenticated");
        if (callBack) callBack(response->Body());
    };
    auto request = platform::HttpRequest::Create(
        url, post ? platform::HttpMethod::Post : platform::HttpMethod::Get, std::move(onFinished));
    if (post) {
        // Only a post carries a body, and the header names the form encoding that HttpPost
        // produced.
        request->SetHeader("Content-Type", "application/x-www-form-urlencoded");
        request->SetRawData(body);
    }
    request->Send();
}

// ------------------------------------------------------------------ clock

std::int64_t DC::GetLocalTime() {
    // Wall-clock time can jump when the device clock is set, so the movers measure their gaps with
    // RealSeconds instead.
    return platform::Clock::Current().LocalWallMillis();
}

std::int64_t DC::GetDateTime(const std::string& s, const std::string& format) {
    return ExactDateFormat::ParseMillis(s, format);
}

// ------------------------------------------------------------------ registration

namespace {

std::optional<std::string> OptionalText(const platform::Value& value) {
    // Keeps nil apart from a text. ConnectWebsocket and ReConnectionNew treat a missing URL like
    // an empty one.
    if (value.isNil()) return std::nullopt;
    return value.AsString();
}

// The connection as scripts see it: the single instance's members, reached by class name.
}  // namespace

void RegisterDC() {
    // Ties the script global DMProcessData to luaWsData, the function OnBinary calls for game
    // frames.
    LuaInitGlobal::BindGlobal("DMProcessData", &DC::luaWsData);
    using platform::Value;
    auto self = []() -> DC& { return DC::Instance(); };
    // _isReconnect and _reconnectCount are given a getter only, so scripts can read them but the
    // connection alone changes them. Of the two WS forms, scripts get the one that takes a
    // parameter list.
    platform::Reflect::Class<DC>("DC")
        .StaticField("isLogin", &DC::isLogin)
        .StaticProperty(
            "strSocketAddres", [self] { return self().strSocketAddres; },
            [self](const std::string& url) { self().strSocketAddres = url; })
        .StaticField("luaWsData", &DC::luaWsData)
        .StaticProperty("_isReconnect", [self] { return self()._isReconnect; })
        .StaticProperty("_reconnectCount", [self] { return self()._reconnectCount; })
        .StaticMethod("ConnectWebsocket",
                      [self](const Value& url, bool isReconnect) {
                          self().ConnectWebsocket(OptionalText(url), isReconnect);
                      })
        .StaticMethod("ReConnection", [self] { self().ReConnection(); })
        .StaticMethod("ReConnectionNew",
                      [self](const Value& url) { self().ReConnectionNew(OptionalText(url)); })
        .StaticMethod("CloseConnect", [self] { self().CloseConnect(); })
        .StaticMethod("CheckConnection", [self] { return self().CheckConnection(); })
        .StaticMethod("WS",
                      [](std::int32_t api, const std::vector<Value>& objParams) { DC::WS(api, objParams); })
        .StaticMethod("WStr", [self](const std::string& msg) { self().WStr(msg); })
        .StaticMethod("SetLoginSatus", &DC::SetLoginSatus)
        .StaticMethod("HttpGet", [self](const std::string& url,
                                        const DC::HttpCallback& callBack) { self().HttpGet(url, callBack); })
        .StaticMethod("HttpPost",
                      [self](const std::string& url, const std::string& content,
                             const DC::HttpCallback& callBack) { self().HttpPost(url, content, callBack); })
        .StaticMethod("GetLocalTime", &DC::GetLocalTime)
        .StaticMethod("GetDateTime", &DC::GetDateTime);
}

}  // namespace slg
