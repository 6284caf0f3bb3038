// WebSocket: a client WebSocket (ws:// or wss://) run on the WebSocket I/O thread. Its events (open,
// text message, binary message, closed, error) run on the main thread, in order, when the frame loop
// drains MainThreadQueue::Main(); each hands over the socket it belongs to, so handlers of a replaced
// socket can tell themselves apart.
//
// Exactly one of OnClosed and OnError ends every opened socket: OnClosed when a close handshake
// happened (either side began it, or Close() came before the socket opened), OnError for everything
// else (refused or failed connection, refused handshake, connection lost without a close frame).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace slg::platform {

enum class WebSocketState { Initial, Connecting, Open, Closing, Closed };

class WebSocket : public std::enable_shared_from_this<WebSocket> {
  public:
    using OpenHandler = std::function<void(WebSocket& socket)>;
    using MessageHandler = std::function<void(WebSocket& socket, const std::string& text)>;
    using BinaryHandler = std::function<void(WebSocket& socket, const std::string& bytes)>;
    using ClosedHandler =
        std::function<void(WebSocket& socket, std::uint16_t code, const std::string& message)>;
    using ErrorHandler = std::function<void(WebSocket& socket, const std::string& message)>;

    static constexpr std::chrono::milliseconds kDefaultConnectTimeout{20'000};

    // Throws std::invalid_argument unless `url` is a ws:// or wss:// URL with a host.
    static std::shared_ptr<WebSocket> Create(std::string url);
    // A socket dropped while open is closed (code 1000); its events are no longer delivered.
    ~WebSocket();
    WebSocket(const WebSocket&) = delete;
    WebSocket& operator=(const WebSocket&) = delete;

    // Handlers: set, replace or clear them at any time; an event finds whichever is set when it runs.
    OpenHandler OnOpen;
    MessageHandler OnMessage;
    BinaryHandler OnBinary;
    ClosedHandler OnClosed;
    ErrorHandler OnError;

    // Before Open: certificate authorities for wss (PEM file; empty: the system store) and the limit
    // for connecting (TCP, TLS and the upgrade). Peer and host name verification are always on.
    void SetCaFile(std::string path);
    // Main thread only; used by sockets that name no CA file of their own.
    static void SetDefaultCaFile(std::string path);
    void SetConnectTimeout(std::chrono::milliseconds timeout);

    // Starts connecting. Throws std::logic_error when called twice.
    void Open();
    // Queued in order; dropped (with a warning in the log) unless the socket is open.
    void Send(std::string_view text);
    void SendBinary(std::string_view bytes);
    // Starts the close handshake. Throws std::invalid_argument for a code a peer may not send or a
    // reason over 123 bytes. Does nothing once closing or closed.
    void Close(std::uint16_t code = 1000, std::string_view reason = {});

    // As the main thread has seen it: true from the open event until Close() or the final event.
    bool IsOpen() const { return state_ == WebSocketState::Open; }
    WebSocketState State() const { return state_; }
    const std::string& Url() const { return url_; }

    class Connection;

  private:
    explicit WebSocket(std::string url);

    friend class Connection;
    void DeliverOpen();
    void DeliverText(const std::string& text);
    void DeliverBinary(const std::string& bytes);
    void DeliverClosed(std::uint16_t code, const std::string& message);
    void DeliverError(const std::string& message);

    std::string url_;
    std::string caFile_;
    std::chrono::milliseconds connectTimeout_ = kDefaultConnectTimeout;
    WebSocketState state_ = WebSocketState::Initial;
    std::shared_ptr<Connection> connection_;
};

}  // namespace slg::platform
