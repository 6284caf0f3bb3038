// GameSession: one game-server WebSocket (plain or TLS) on the I/O thread: handshake, read loop,
// ordered writes, close handshakes requested by the hub.
#include "devserver/GameSession.h"

#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>

#include "devserver/DevServerContext.h"
#include "devserver/GameConnection.h"

namespace slg::devserver {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

// Frames larger than this are refused; real commands are a few hundred bytes.
constexpr std::size_t kMaxMessageBytes = 16 * 1024 * 1024;

// Runs one WebSocket from the upgrade answer to its end, passing what it reads to the hub and
// writing what the hub returns or pushes. Launch posts Run to the connection's executor, OnAccept
// registers with the hub, and then each finished read starts the next until one fails, which
// unregisters the connection. Outgoing frames pass through one queue, written one at a time, and a
// requested close waits for that queue to drain. The queue and its flags have no lock, so calls
// from other threads are posted to the executor first.
std::int64_t NowMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

template <class NextLayer>
class GameSession final : public GameConnection, public std::enable_shared_from_this<GameSession<NextLayer>> {
  public:
    GameSession(DevServerContext& context, NextLayer next) : context_(context), ws_(std::move(next)) {}

    auto Executor() { return ws_.get_executor(); }

    // Needs a shared_ptr to own the session already, because shared_from_this is used here; that
    // is why it is not part of the constructor.
    void Run(UpgradeRequest request) {
        request_ = std::move(request);
        // Loopback peers answer a close at once; a short limit keeps shutdown quick.
        websocket::stream_base::timeout timeouts{std::chrono::seconds(5), websocket::stream_base::none(),
                                                 false};
        // The five seconds cover the opening and closing handshakes. There is no idle limit and no
        // keep-alive ping, so a silent client stays connected.
        ws_.set_option(timeouts);
        ws_.set_option(websocket::stream_base::decorator([](websocket::response_type& response) {
            response.set(beast::http::field::server, "slg-devserver");
        }));
        ws_.read_message_max(kMaxMessageBytes);
        ws_.async_accept(request_,
                         [self = this->shared_from_this()](beast::error_code ec) { self->OnAccept(ec); });
    }

    // Callable from any thread: the frame moves into a handler on the executor, and self keeps the
    // session alive until that handler has run.
    void SendBinary(std::string frame) override {
        Post([self = this->shared_from_this(), f = std::move(frame)]() mutable {
            self->Enqueue(true, std::move(f));
        });
    }
    void SendText(std::string text) override {
        Post([self = this->shared_from_this(), t = std::move(text)]() mutable {
            self->Enqueue(false, std::move(t));
        });
    }
    void Close(std::uint16_t code, std::string reason) override {
        Post([self = this->shared_from_this(), code, r = std::move(reason)]() mutable {
            self->RequestClose(code, std::move(r));
        });
    }
    void Drop() override {
        Post([self = this->shared_from_this()] {
            beast::error_code ignored;
            // Closes the TCP socket beneath WebSocket and TLS without a close frame. The pending
            // read then fails, and OnRead unregisters the connection.
            beast::get_lowest_layer(self->ws_).close(ignored);
        });
    }

  private:
    struct Outgoing {
        bool binary;
        std::string data;
    };

    template <class Handler>
    void Post(Handler&& handler) {
        asio::post(ws_.get_executor(), std::forward<Handler>(handler));
    }

    void OnAccept(beast::error_code ec) {
        // Nothing is registered yet, so there is nothing to undo; the session is freed once its
        // last handler is gone.
        if (ec) {
            context_.LogLine("game: handshake failed: " + ec.message());
            return;
        }
        auto [number, frames] = context_.game.Register(this->shared_from_this(), NowMillis());
        number_ = number;
        if (number_ == 0) {  // the services are shutting down
            beast::error_code ignored;
            beast::get_lowest_layer(ws_).close(ignored);
            return;
        }
        context_.LogLine("game: connection " + std::to_string(number_) + " open");
        // Queued before the first read, so the on-connect frames go out ahead of any answer. A
        // push that arrives just after Register is posted and runs after this handler, so it comes
        // later too.
        for (auto& frame : frames) Enqueue(true, std::move(frame));
        Read();
    }

    void Read() {
        ws_.async_read(buffer_, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
            self->OnRead(ec);
        });
    }

    // The one place that unregisters. An error starts no further read, so the read chain lets go
    // of its reference to the session.
    void OnRead(beast::error_code ec) {
        if (ec) {
            // This error means a close frame was received, so a close code is available; other
            // errors carry only a message.
            if (ec == websocket::error::closed) {
                context_.LogLine("game: connection " + std::to_string(number_) + " closed, code " +
                                 std::to_string(ws_.reason().code));
            } else {
                context_.LogLine("game: connection " + std::to_string(number_) + " ended: " + ec.message());
            }
            context_.game.Unregister(number_);
            return;
        }
        std::string data = beast::buffers_to_string(buffer_.data());
        // Emptied before the next read, which would otherwise append its message to this one.
        buffer_.consume(buffer_.size());
        if (ws_.got_text()) {
            context_.game.OnText(number_, data);
            Enqueue(false, std::move(data));  // text frames are echoed
        } else {
            auto reaction = context_.game.OnBinary(number_, data, NowMillis());
            for (auto& frame : reaction.frames) Enqueue(true, std::move(frame));
            // Comes after the answers are queued, so they are written before the close.
            if (reaction.close) RequestClose(reaction.close->first, std::move(reaction.close->second));
        }
        // Reading goes on even after a close was requested, because the failing read is what leads
        // to Unregister.
        Read();
    }

    void Enqueue(bool binary, std::string data) {
        // No data frame may follow a close frame. While a close is merely pending, frames are
        // still accepted and go out before it.
        if (closing_) return;
        queue_.push_back({binary, std::move(data)});
        // Beast allows one write at a time on a stream. If one is running, its completion handler
        // picks this frame up.
        if (!writing_) WriteNext();
    }

    void WriteNext() {
        if (queue_.empty()) {
            writing_ = false;
            if (pendingClose_) StartClose();
            return;
        }
        writing_ = true;
        // Text or binary is a setting of the stream, so it is set again for each message, just
        // before its write.
        ws_.binary(queue_.front().binary);
        // The write refers to the string without copying it, so the entry stays at the front until
        // completion. Appending to a deque does not move existing elements, so Enqueue is harmless
        // meanwhile.
        ws_.async_write(asio::buffer(queue_.front().data),
                        [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                            self->queue_.pop_front();
                            if (ec) {
                                // After a failed write the frames behind it are discarded;
                                // unregistering is left to the read side.
                                self->queue_.clear();
                                self->writing_ = false;
                                return;
                            }
                            self->WriteNext();
                        });
    }

    // Closes after the frames already queued, so a scripted "answer then close" arrives in order.
    void RequestClose(std::uint16_t code, std::string reason) {
        // The first close wins; later codes and reasons are ignored.
        if (closing_ || pendingClose_) return;
        pendingClose_.emplace();
        pendingClose_->code = code;
        pendingClose_->reason = reason;
        // With no write running the queue is empty and the close starts now. With two frames still
        // queued, WriteNext sends both and then starts it.
        if (!writing_) StartClose();
    }

    void StartClose() {
        // Set before the close begins, so Enqueue refuses frames from here on.
        closing_ = true;
        const auto reason = *pendingClose_;
        pendingClose_.reset();
        ws_.async_close(reason, [self = this->shared_from_this()](beast::error_code) {});
    }

    // Held by reference, so the context must outlive every session.
    DevServerContext& context_;
    websocket::stream<NextLayer> ws_;
    UpgradeRequest request_;
    beast::flat_buffer buffer_;
    std::deque<Outgoing> queue_;
    bool writing_ = false;
    bool closing_ = false;
    std::optional<websocket::close_reason> pendingClose_;
    // Stays 0 until OnAccept has registered the session.
    std::uint64_t number_ = 0;
};

// Builds the session first, then starts it on its own executor, so the handshake and all later
// state changes happen there. The handler's shared_ptr keeps the session alive until Run has begun
// an operation that holds its own.
template <class NextLayer>
void Launch(DevServerContext& context, NextLayer next, UpgradeRequest request) {
    auto session = std::make_shared<GameSession<NextLayer>>(context, std::move(next));
    asio::post(session->Executor(),
               [session, r = std::move(request)]() mutable { session->Run(std::move(r)); });
}

}  // namespace

void StartGameSession(DevServerContext& context, boost::asio::ip::tcp::socket socket,
                      UpgradeRequest request) {
    Launch(context, std::move(socket), std::move(request));
}

// The request has already been read through this stream, so the TLS handshake is done and only the
// WebSocket upgrade remains.
void StartGameSession(DevServerContext& context,
                      boost::beast::ssl_stream<boost::asio::ip::tcp::socket> stream, UpgradeRequest request) {
    Launch(context, std::move(stream), std::move(request));
}

}  // namespace slg::devserver
