// WebSocket: Beast websocket streams (plain and TLS) on one process-wide I/O thread, with events
// handed to the main thread through the main-thread queue.
#include "platform/net/WebSocket.h"

#include <utility>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <cctype>
#include <charconv>
#include <deque>
#include <optional>
#include <stdexcept>
#include <thread>

#include "platform/base/Log.h"
#include "platform/base/MainThreadQueue.h"

namespace slg::platform {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

// Runs client WebSocket connections on one background thread and hands their events back to the
// main thread. The main-thread object validates its arguments, keeps its own state and posts
// start, send and close requests to a connection object that the I/O thread alone works on. That
// connection resolves the host, connects, does the TLS handshake for wss, upgrades, and then keeps
// one read pending while a queue feeds one write at a time. Events return through the main-thread
// queue with a weak reference to the socket, so a dropped socket hears nothing more. Open must
// come before sending, and a socket can be opened only once.
struct WebSocketUrl {
    bool secure = false;
    std::string host;
    std::string port;
    std::string target;
};

WebSocketUrl ParseUrl(const std::string& url) {
    auto fail = [&](const char* why) {
        return std::invalid_argument(std::string("not a WebSocket URL (") + why + "): " + url);
    };
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7F) throw fail("blank or control character");
    }
    WebSocketUrl parsed;
    std::string lower;
    for (char c : url.substr(0, std::min<std::size_t>(url.size(), 6)))
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    std::size_t rest = 0;
    if (lower.starts_with("wss://")) {
        parsed.secure = true;
        rest = 6;
    } else if (lower.starts_with("ws://")) {
        rest = 5;
    } else {
        throw fail("scheme must be ws or wss");
    }
    const auto authorityEnd = url.find_first_of("/?#", rest);
    const std::string authority =
        url.substr(rest, authorityEnd == std::string::npos ? std::string::npos : authorityEnd - rest);
    if (authority.find('@') != std::string::npos) throw fail("user information is not supported");
    std::string portText;
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        if (close == std::string::npos) throw fail("unclosed IPv6 address");
        // The brackets are dropped here because the resolver wants the bare address; Upgrade()
        // puts them back for the Host header.
        parsed.host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') throw fail("bad port");
            portText = authority.substr(close + 2);
        }
    } else {
        const auto colon = authority.rfind(':');
        // Without a colon the position is npos, and substr then takes the whole authority as the
        // host.
        parsed.host = authority.substr(0, colon);
        if (colon != std::string::npos) portText = authority.substr(colon + 1);
    }
    if (parsed.host.empty()) throw fail("no host");
    // The second half catches "host:", where a colon is present but the port text is empty, so it
    // is refused below instead of getting the default port.
    if (!portText.empty() || (authority.find(':') != std::string::npos && !authority.starts_with('['))) {
        unsigned port = 0;
        auto [ptr, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
        // from_chars stops at the first non-digit, so the end pointer must be checked too: "80x"
        // parses as 80 but leaves the "x" behind.
        if (portText.empty() || ec != std::errc() || ptr != portText.data() + portText.size() || port == 0 ||
            port > 65535) {
            throw fail("bad port");
        }
        parsed.port = portText;
    } else {
        parsed.port = parsed.secure ? "443" : "80";
    }
    std::string target = authorityEnd == std::string::npos ? std::string() : url.substr(authorityEnd);
    // A fragment is for the client only and is not sent to the server.
    if (const auto hash = target.find('#'); hash != std::string::npos) target.resize(hash);
    if (target.empty() || target.front() != '/') target.insert(0, "/");
    parsed.target = target;
    return parsed;
}

// Accepts the codes an endpoint may put in a close frame. 1005, 1006 and 1015 are refused because
// the protocol reserves them for local reporting, and so are 1004 and the range 1015 to 2999.
bool IsValidCloseCode(std::uint16_t code) {
    if (code >= 3000 && code <= 4999) return true;
    return code == 1000 || code == 1001 || code == 1002 || code == 1003 || (code >= 1007 && code <= 1014);
}

// Holds the process-wide CA path in a function-local static. No lock guards it, so setting it and
// opening sockets must happen on the same thread.
std::string& DefaultCaFile() {
    static std::string path;
    return path;
}

// The one I/O thread of every client WebSocket; stopped at process exit.
class IoThread {
  public:
    // The first call starts the thread; later calls return the same context.
    static asio::io_context& Context() {
        MainThreadQueue::Main();  // the queue outlives the thread that posts to it
        static IoThread instance;
        return instance.io_;
    }

    // The work guard keeps run() from returning while no operation is pending; without it the
    // thread would end before the first socket is opened.
    IoThread() : work_(io_.get_executor()), thread_([this] { io_.run(); }) {}
    ~IoThread() {
        // Releasing the guard alone would still let run() wait for open connections, so stop() is
        // needed for join() to return promptly. Handlers still queued at that point do not run.
        work_.reset();
        io_.stop();
        thread_.join();
    }

  private:
    // Declaration order matters: the thread starts running io_ as soon as it is constructed, so it
    // must come last.
    asio::io_context io_;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work_;
    std::thread thread_;
};

}  // namespace

// The network side of one socket. All of its members run on the I/O thread.
class WebSocket::Connection : public std::enable_shared_from_this<WebSocket::Connection> {
  public:
    Connection(std::weak_ptr<WebSocket> owner, WebSocketUrl url, std::chrono::milliseconds connectTimeout)
        : owner_(std::move(owner)), url_(std::move(url)), connectTimeout_(connectTimeout) {}
    virtual ~Connection() = default;

    virtual void Start() = 0;
    virtual void Send(bool binary, std::string data) = 0;
    virtual void Close(std::uint16_t code, std::string reason) = 0;

  protected:
    // Posts a call for the main thread. The owner is locked only when the call runs, which drops
    // events of a destroyed socket and keeps a living one alive until its handler returns.
    template <typename Call>
    void ToMain(Call call) {
        MainThreadQueue::Main().Post([owner = owner_, call = std::move(call)]() mutable {
            if (auto socket = owner.lock()) call(*socket);
        });
    }
    void EmitOpen() {
        ToMain([](WebSocket& s) { s.DeliverOpen(); });
    }
    void EmitMessage(bool binary, std::string data) {
        ToMain(
            [binary, d = std::move(data)](WebSocket& s) { binary ? s.DeliverBinary(d) : s.DeliverText(d); });
    }
    void EmitClosed(std::uint16_t code, std::string message) {
        ToMain([code, m = std::move(message)](WebSocket& s) { s.DeliverClosed(code, m); });
    }
    void EmitError(std::string message) {
        ToMain([m = std::move(message)](WebSocket& s) { s.DeliverError(m); });
    }

    // Weak because the WebSocket owns its connection; a strong pointer back would keep both alive
    // for ever.
    std::weak_ptr<WebSocket> owner_;
    WebSocketUrl url_;
    std::chrono::milliseconds connectTimeout_;
};

namespace {

// Shared by the plain and the TLS socket; `Stream` is websocket::stream<tcp_stream> or
// websocket::stream<ssl_stream<tcp_stream>>.
template <class Stream>
class TypedConnection final : public WebSocket::Connection {
  public:
    // The stream arguments are the I/O context for a plain socket, and the I/O context plus the
    // TLS context for a secure one.
    template <typename... StreamArgs>
    TypedConnection(std::weak_ptr<WebSocket> owner, WebSocketUrl url,
                    std::chrono::milliseconds connectTimeout, std::unique_ptr<ssl::context> tls,
                    StreamArgs&&... streamArgs)
        : Connection(std::move(owner), std::move(url), connectTimeout),
          tls_(std::move(tls)),
          resolver_(IoThread::Context()),
          ws_(std::forward<StreamArgs>(streamArgs)...) {}

    void Start() override {
        resolver_.async_resolve(url_.host, url_.port,
                                [self = Self()](beast::error_code ec, tcp::resolver::results_type results) {
                                    self->OnResolved(ec, std::move(results));
                                });
    }

    void Send(bool binary, std::string data) override {
        // The main thread may still believe the socket open when it has already ended here, so
        // such a message is dropped quietly.
        if (!open_ || closing_ || finished_) return;
        queue_.push_back({binary, std::move(data)});
        // Beast allows one write in progress per stream. If one is running, its completion handler
        // picks up the new entry.
        if (!writing_) WriteNext();
    }

    // Records the request once, then either aborts the connecting steps or begins the close
    // handshake. With a write in progress nothing more happens here: WriteNext() starts the close
    // after the queue has drained, so messages accepted earlier still go out.
    void Close(std::uint16_t code, std::string reason) override {
        if (closeRequested_ || finished_) return;
        closeRequested_ = true;
        closeCode_ = code;
        closeReason_ = std::move(reason);
        if (!open_) {
            // Still connecting: stop it; the aborted step ends the socket as closed.
            resolver_.cancel();
            beast::error_code ignored;
            beast::get_lowest_layer(ws_).socket().close(ignored);
            return;
        }
        if (!writing_) StartClose();
    }

  private:
    struct Outgoing {
        bool binary;
        std::string data;
    };

    // Completion handlers capture this pointer, so the connection outlives its pending operations
    // even after the WebSocket has let go of it.
    std::shared_ptr<TypedConnection> Self() {
        return std::static_pointer_cast<TypedConnection>(shared_from_this());
    }

    void OnResolved(beast::error_code ec, tcp::resolver::results_type results) {
        if (ec) return Fail("cannot resolve " + url_.host + ": " + ec.message());
        // Cancelling comes too late when the successful result was already queued, so the request
        // is checked again before going on.
        if (closeRequested_) return Fail("closed");
        // The limit starts after name resolution, and the TCP connect, the TLS handshake and the
        // upgrade each get a fresh one. With the default of 20 s these three steps may take up to
        // 60 s together.
        beast::get_lowest_layer(ws_).expires_after(connectTimeout_);
        beast::get_lowest_layer(ws_).async_connect(
            results, [self = Self()](beast::error_code e, const tcp::endpoint&) { self->OnConnected(e); });
    }

    void OnConnected(beast::error_code ec) {
        if (ec == beast::error::timeout) return Fail("connect timed out: " + url_.host + ":" + url_.port);
        if (ec) return Fail("cannot connect to " + url_.host + ":" + url_.port + ": " + ec.message());
        beast::error_code ignored;
        // Turns off Nagle's algorithm so that small messages are not held back. A failure only
        // costs latency and is ignored.
        beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true), ignored);
        if constexpr (std::is_same_v<Stream, websocket::stream<beast::ssl_stream<beast::tcp_stream>>>) {
            auto& tlsStream = ws_.next_layer();
            beast::error_code addressError;
            asio::ip::make_address(url_.host, addressError);
            // Server name indication is for host names only.
            if (addressError && !SSL_set_tlsext_host_name(tlsStream.native_handle(), url_.host.c_str())) {
                return Fail("cannot set TLS server name");
            }
            tlsStream.set_verify_mode(ssl::verify_peer);
            // Checks the certificate against the host from the URL, on top of the chain check; a
            // valid certificate for another host fails the handshake.
            tlsStream.set_verify_callback(ssl::host_name_verification(url_.host));
            beast::get_lowest_layer(ws_).expires_after(connectTimeout_);
            tlsStream.async_handshake(ssl::stream_base::client, [self = Self()](beast::error_code e) {
                if (e) return self->Fail("TLS handshake failed: " + e.message());
                self->Upgrade();
            });
        } else {
            Upgrade();
        }
    }

    void Upgrade() {
        if (closeRequested_) return Fail("closed");
        // From here the websocket stream keeps its own time limits.
        beast::get_lowest_layer(ws_).expires_never();
        auto timeouts = websocket::stream_base::timeout::suggested(beast::role_type::client);
        // Replaces the suggested handshake limit with the configured one, but never below one
        // second: 500 ms becomes 1 s, 20 s stays 20 s.
        timeouts.handshake_timeout =
            std::max<std::chrono::steady_clock::duration>(connectTimeout_, std::chrono::seconds(1));
        ws_.set_option(timeouts);
        ws_.set_option(websocket::stream_base::decorator([](websocket::request_type& request) {
            request.set(beast::http::field::user_agent, "slgshell/1.0");
        }));
        // The Host header names the port only when it is not the scheme's default: wss on 443
        // sends "example.com", while ws to ::1 on 9000 sends "[::1]:9000".
        const bool defaultPort = (url_.secure && url_.port == "443") || (!url_.secure && url_.port == "80");
        const bool ipv6 = url_.host.find(':') != std::string::npos;
        std::string hostHeader = ipv6 ? "[" + url_.host + "]" : url_.host;
        if (!defaultPort) hostHeader += ":" + url_.port;
        // The response is a member because it is filled in while the handshake runs. The header
        // text may be local, as Beast does not use it after this call returns.
        ws_.async_handshake(response_, hostHeader, url_.target,
                            [self = Self()](beast::error_code ec) { self->OnUpgraded(ec); });
    }

    void OnUpgraded(beast::error_code ec) {
        if (ec) {
            const unsigned status = response_.result_int();
            if (status != 0 && status != 101)
                return Fail("WebSocket handshake refused: HTTP " + std::to_string(status));
            return Fail("WebSocket handshake failed: " + ec.message());
        }
        open_ = true;
        // The open event is posted before the first read starts, so no message can reach the main
        // thread ahead of it.
        EmitOpen();
        Read();
        // Reached when Close() arrived while the successful upgrade was already waiting to be
        // handled.
        if (closeRequested_) StartClose();
    }

    // Keeps one read outstanding. Beast also handles ping and close frames inside reads, so the
    // loop must go on while closing.
    void Read() {
        ws_.async_read(buffer_, [self = Self()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
    }

    // Ends the socket on an error, or passes the message on and reads again. A received close
    // frame and errors after our own close began count as closed; other errors go to Fail().
    void OnRead(beast::error_code ec) {
        if (ec) {
            if (ec == websocket::error::closed) {
                const auto& reason = ws_.reason();
                return Finish(static_cast<std::uint16_t>(reason.code),
                              std::string(reason.reason.data(), reason.reason.size()));
            }
            if (closing_) return Finish(closeCode_, closeReason_);
            return Fail("connection lost: " + ec.message());
        }
        std::string data = beast::buffers_to_string(buffer_.data());
        // Reads append to the buffer, so without this the next message would start with the bytes
        // of this one.
        buffer_.consume(buffer_.size());
        // got_text() describes the message just read and must be asked before the next read
        // starts.
        EmitMessage(!ws_.got_text(), std::move(data));
        Read();
    }

    // Sends the front of the queue and is called again from the completion handler until the queue
    // is empty, when a waiting close may start.
    void WriteNext() {
        if (queue_.empty()) {
            writing_ = false;
            if (closeRequested_ && !closing_) StartClose();
            return;
        }
        writing_ = true;
        // The text or binary mode belongs to the stream, so it is set anew for each message.
        ws_.binary(queue_.front().binary);
        // The buffer only points at the string, so the entry stays at the front until the write
        // completes. Appending to a deque does not move it.
        ws_.async_write(asio::buffer(queue_.front().data),
                        [self = Self()](beast::error_code ec, std::size_t) {
                            self->queue_.pop_front();
                            if (ec) {
                                // The read side reports the failure; nothing more goes out.
                                self->queue_.clear();
                                self->writing_ = false;
                                return;
                            }
                            self->WriteNext();
                        });
    }

    void StartClose() {
        if (closing_ || finished_) return;
        // Set before the frame goes out, so that later sends are refused and a second close cannot
        // start.
        closing_ = true;
        websocket::close_reason reason;
        reason.code = closeCode_;
        reason.reason = closeReason_;
        // Nothing is reported from here: the pending read ends once the connection closes, and
        // OnRead() sends the final event.
        ws_.async_close(reason, [self = Self()](beast::error_code) {});
    }

    void Finish(std::uint16_t code, std::string message) {
        if (finished_) return;
        // Finish() and Fail() share this flag, which keeps the final event to exactly one.
        finished_ = true;
        open_ = false;
        EmitClosed(code, std::move(message));
        beast::error_code ignored;
        // Closing the socket aborts what is still pending; those handlers emit no further event
        // because finished_ is set.
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

    void Fail(std::string message) {
        if (finished_) return;
        // A failure caused by our own Close() before the socket opened is that close, not an error.
        if (closeRequested_ && !open_) return Finish(closeCode_, "closed before open");
        finished_ = true;
        open_ = false;
        EmitError(std::move(message));
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

    std::unique_ptr<ssl::context> tls_;  // before ws_: the TLS stream refers to it
    tcp::resolver resolver_;
    Stream ws_;
    beast::flat_buffer buffer_;
    websocket::response_type response_;
    // The front entry is the one being written while writing_ is true.
    std::deque<Outgoing> queue_;
    // These flags are touched on the I/O thread only and therefore need no lock.
    bool open_ = false;
    bool writing_ = false;
    // Set as soon as Close() arrives; closing_ follows only when the close frame is started, and
    // queued messages drain in between.
    bool closeRequested_ = false;
    bool closing_ = false;
    bool finished_ = false;
    std::uint16_t closeCode_ = 1000;
    std::string closeReason_;
};

using PlainStream = websocket::stream<beast::tcp_stream>;
using TlsStream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

// Builds the client TLS context, leaving TLS 1.2 and newer enabled. A CA file that cannot be
// loaded throws, which leaves Open() before the socket has changed state.
std::unique_ptr<ssl::context> MakeClientTls(const std::string& caFile) {
    auto context = std::make_unique<ssl::context>(ssl::context::tls_client);
    context->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                         ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
    context->set_verify_mode(ssl::verify_peer);
    if (caFile.empty()) {
        context->set_default_verify_paths();
    } else {
        context->load_verify_file(caFile);
    }
    return context;
}

}  // namespace

std::shared_ptr<WebSocket> WebSocket::Create(std::string url) {
    // Called only for its exception, so that a bad URL fails here and not at Open().
    ParseUrl(url);
    // The constructor is private, which rules out make_shared. Shared ownership is required
    // because Open() uses weak_from_this().
    return std::shared_ptr<WebSocket>(new WebSocket(std::move(url)));
}

WebSocket::WebSocket(std::string url) : url_(std::move(url)) {}

WebSocket::~WebSocket() {
    // In the Closing state a close is already on its way, and before Open() there is no
    // connection.
    if (connection_ && (state_ == WebSocketState::Connecting || state_ == WebSocketState::Open)) {
        asio::post(IoThread::Context(), [connection = connection_] { connection->Close(1000, {}); });
    }
}

void WebSocket::SetCaFile(std::string path) {
    caFile_ = std::move(path);
}

void WebSocket::SetDefaultCaFile(std::string path) {
    DefaultCaFile() = std::move(path);
}

// The value is copied into the connection by Open(), so a later change has no effect on it.
void WebSocket::SetConnectTimeout(std::chrono::milliseconds timeout) {
    if (timeout.count() <= 0) throw std::invalid_argument("connect time-out must be positive");
    connectTimeout_ = timeout;
}

void WebSocket::Open() {
    // No path leads back to Initial, so a closed socket cannot be reopened either; create a new
    // one.
    if (state_ != WebSocketState::Initial) throw std::logic_error("WebSocket opened twice: " + url_);
    WebSocketUrl url = ParseUrl(url_);
    auto& io = IoThread::Context();
    if (url.secure) {
        auto tls = MakeClientTls(caFile_.empty() ? DefaultCaFile() : caFile_);
        // Taken before the pointer is moved away; the context itself stays where it is on the
        // heap.
        auto& context = *tls;
        connection_ = std::make_shared<TypedConnection<TlsStream>>(
            weak_from_this(), std::move(url), connectTimeout_, std::move(tls), io, context);
    } else {
        connection_ = std::make_shared<TypedConnection<PlainStream>>(weak_from_this(), std::move(url),
                                                                     connectTimeout_, nullptr, io);
    }
    state_ = WebSocketState::Connecting;
    // Posted, not called, so that the connection's members run on the I/O thread only.
    asio::post(io, [connection = connection_] { connection->Start(); });
}

void WebSocket::Send(std::string_view text) {
    if (!IsOpen()) {
        Log::WarningF("WebSocket {}: text dropped, the socket is not open", url_);
        return;
    }
    // The text is copied because the caller's view may be gone by the time the I/O thread runs
    // this.
    asio::post(IoThread::Context(), [connection = connection_, data = std::string(text)]() mutable {
        connection->Send(false, std::move(data));
    });
}

void WebSocket::SendBinary(std::string_view bytes) {
    if (!IsOpen()) {
        Log::WarningF("WebSocket {}: binary message dropped, the socket is not open", url_);
        return;
    }
    asio::post(IoThread::Context(), [connection = connection_, data = std::string(bytes)]() mutable {
        connection->Send(true, std::move(data));
    });
}

void WebSocket::Close(std::uint16_t code, std::string_view reason) {
    // The arguments are checked before the state, so a bad code throws even on a closed socket.
    if (!IsValidCloseCode(code))
        throw std::invalid_argument("close code " + std::to_string(code) + " may not be sent");
    // A control frame carries at most 125 bytes and the code takes 2, leaving 123. The limit
    // counts bytes, not characters.
    if (reason.size() > 123) throw std::invalid_argument("close reason longer than 123 bytes");
    if (state_ != WebSocketState::Connecting && state_ != WebSocketState::Open) return;
    // Changed at once, so IsOpen() is false and further sends are dropped while the handshake is
    // still running.
    state_ = WebSocketState::Closing;
    asio::post(IoThread::Context(), [connection = connection_, code, r = std::string(reason)]() mutable {
        connection->Close(code, std::move(r));
    });
}

void WebSocket::DeliverOpen() {
    // Close() may have run before this event was delivered; the state then stays Closing, though
    // the handler is still called.
    if (state_ == WebSocketState::Connecting) state_ = WebSocketState::Open;
    if (OnOpen) OnOpen(*this);
}

void WebSocket::DeliverText(const std::string& text) {
    if (OnMessage) OnMessage(*this, text);
}

void WebSocket::DeliverBinary(const std::string& bytes) {
    if (OnBinary) OnBinary(*this, bytes);
}

void WebSocket::DeliverClosed(std::uint16_t code, const std::string& message) {
    // Set before the handler runs, so the handler already sees the socket as closed.
    state_ = WebSocketState::Closed;
    if (OnClosed) OnClosed(*this, code, message);
}

void WebSocket::DeliverError(const std::string& message) {
    state_ = WebSocketState::Closed;
    if (OnError) OnError(*this, message);
}

}  // namespace slg::platform
