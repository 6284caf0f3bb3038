// DC: the client's one connection to the game server (a WebSocket carrying checksummed binary frames),
// two plain HTTP helpers and the client's local clock.
//
// The shell never reconnects by itself: open, close and error are reported to the scripts through the
// HUD, and the scripts decide when to call ReConnection / ReConnectionNew. Every socket event arrives on
// the main thread (the WebSocket client hands them over through the main-thread queue).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/ConnectionEvents.h"
#include "platform/lua/LuaFunction.h"
#include "platform/reflect/Value.h"

namespace Game {
class CMDMsg;
}

namespace slg::platform {
class WebSocket;
}

namespace slg {

class DC {
  public:
    using HttpCallback = std::function<void(std::string body)>;

    static constexpr std::int32_t kMapInfoCommand = 901;   // CMD_MapInfo: too chatty to log
    static constexpr std::size_t kLoggedTextLength = 256;  // a received text frame's log line is cut here

    static DC& Instance();

    DC() = default;
    ~DC();
    DC(const DC&) = delete;
    DC& operator=(const DC&) = delete;

    std::string strSocketAddres;                     // the URL last connected to, reused by ReConnection
    std::shared_ptr<platform::WebSocket> webSocket;  // none after close, error or CloseConnect
    // The scripts' frame handler, bound from the Lua global "DMProcessData": called with the frame type
    // and the undecoded payload bytes; none drops inbound frames. Held once for the process, like the
    // other bound script functions, so the Lua environment can bind and clear it wherever DC is.
    static inline platform::LuaFunction luaWsData;
    static inline bool isLogin = false;  // set by the scripts once the player is logged in
    // What the connection tells the HUD and the persistent layer (installed by the controllers).
    static inline ConnectionEvents events;
    bool _isReconnect = false;         // the current connection attempt is a reconnect
    std::int32_t _reconnectCount = 0;  // 1 while a reconnect attempt is pending

    // Closes any current socket and opens a new one to `url`; a missing (none or empty) URL opens
    // nothing. Throws std::invalid_argument for a URL that is not ws:// or wss://, before the current
    // socket is touched.
    void ConnectWebsocket(const std::optional<std::string>& url, bool isReconnect);
    void ReConnection();
    void ReConnectionNew(const std::optional<std::string>& strUrl);
    void CloseConnect();
    // The server stopped answering on an open socket: closed and reported to the scripts as a closed
    // socket (ReconnectFailed, and OnSocketError before login). Nothing happens without a socket.
    void ConnectionLost(const std::string& reason);
    // True when a socket exists and is open; otherwise, after login and outside a reconnect, raises
    // the HUD's reconnect dialog.
    bool CheckConnection();

    // One outbound frame: type (low 16 bits, big-endian), the message's protobuf bytes, Adler-32.
    // An encoding failure throws and sends nothing.
    void WS(std::int32_t api, const Game::CMDMsg& msg);
    // The frame WS sends for `msg`; throws std::runtime_error when the message cannot be encoded.
    static std::string EncodeFrame(std::int32_t api, const Game::CMDMsg& msg);
    // A command with its parameters as texts (none gives an empty text), sent as frame type 32.
    static void WS(std::int32_t api, const std::vector<platform::Value>& objParams);
    void WStr(const std::string& msg);

    static void SetLoginSatus(bool bLogin) { isLogin = bLogin; }

    // GET, or POST of a form whose single field "Content" holds `content`. The callback gets the body
    // of any answer but 401; a request that ends without an answer calls nothing. Throws
    // std::invalid_argument for a URL that is not absolute http(s).
    void HttpGet(const std::string& url, HttpCallback callBack);
    void HttpPost(const std::string& url, const std::string& content, HttpCallback callBack);

    // Milliseconds from 1970-01-01 00:00 to the local wall-clock time now.
    static std::int64_t GetLocalTime();
    // `s` read with the exact date format `format`, as local milliseconds since 1970-01-01 00:00.
    // Throws std::invalid_argument when the text does not match.
    static std::int64_t GetDateTime(const std::string& s, const std::string& format);

    // Sockets replaced or closed whose final event has not arrived yet.
    std::size_t ClosingSockets() const { return retired_.size(); }

    // The text form a command parameter is sent with.
    static std::string ParameterText(const platform::Value& value);

  private:
    void AttachHandlers(platform::WebSocket& socket);
    // Keeps a socket that is no longer current alive until its final event, so that event can still be
    // told apart and logged instead of vanishing with the socket.
    void Retire(std::shared_ptr<platform::WebSocket> socket);
    void Release(platform::WebSocket& socket);
    bool IsCurrent(const platform::WebSocket& socket) const { return webSocket.get() == &socket; }

    void OnOpen(platform::WebSocket& socket);
    void OnBinary(platform::WebSocket& socket, const std::string& frame);
    void OnText(platform::WebSocket& socket, const std::string& text);
    void OnClosed(platform::WebSocket& socket, std::uint16_t code, const std::string& message);
    void OnError(platform::WebSocket& socket, const std::string& message);

    void SendHttp(const std::string& url, bool post, const std::string& body, HttpCallback callBack);

    std::vector<std::shared_ptr<platform::WebSocket>> retired_;
};

}  // namespace slg
