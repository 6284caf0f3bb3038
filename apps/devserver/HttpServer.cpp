// HttpServer: the acceptor on the I/O thread, one blocking thread per HTTP connection (which keeps
// stalls, delays and bandwidth limits simple), fault-aware answer writing, and the hand-over of
// "/ws" upgrades to the game sessions.
#include "devserver/HttpServer.h"

#include <utility>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <future>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "devserver/DevServerContext.h"
#include "devserver/GameSession.h"
#include "devserver/RequestRouter.h"
#include "platform/base/Clock.h"

namespace slg::devserver {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// Reads requests on the loopback address, records each one, lets a matching fault rule bend the
// outcome and otherwise answers from the router. Start opens the port and runs the I/O context; an
// accepted socket then goes through RunSession, Serve and WriteReply on its own thread. The
// threads share the stop flag and the table of live descriptors under one mutex. A connection
// registers its descriptor so that Stop can interrupt it, and unregisters before the socket is
// closed or handed over.
constexpr std::uint64_t kMaxRequestBody = 32 * 1024 * 1024;
// The largest piece written at once, and so the largest body buffer a reply needs, however big the
// file is.
constexpr std::size_t kBodyChunk = 64 * 1024;
// A stalled connection looks at the stop flag at least this often.
constexpr auto kStallPoll = std::chrono::milliseconds(50);
// How long Stop lets the remaining I/O handlers finish before it halts the context.
constexpr auto kIoDrainLimit = std::chrono::seconds(3);

// Wall time for the router's answers; delays and rate limits use the steady Clock, which a change
// of system time does not move.
std::int64_t NowLocalMillis() {
    static const platform::RealClock clock;
    return clock.LocalWallMillis();
}

// Reads the bytes of a reply body in order, from memory or from a file slice.
class BodySource {
  public:
    // Keeps a reference, so the reply must outlive this object. A file that cannot be opened is
    // not reported here but makes the first Read return false.
    explicit BodySource(const HttpReply& reply) : reply_(reply) {
        if (reply.file) {
            file_.open(reply.file->path, std::ios::binary);
            file_.seekg(static_cast<std::streamoff>(reply.file->offset));
        }
    }

    // `position` matters for memory bodies alone; a file continues where the last read stopped, so
    // pieces must be asked for in order and without gaps.
    bool Read(char* out, std::size_t count, std::uint64_t position) {
        if (!reply_.file) {
            std::copy_n(reply_.body.data() + position, count, out);
            return true;
        }
        file_.read(out, static_cast<std::streamsize>(count));
        // A file shorter than its slice fails here. The header has already promised the full
        // length, so WriteReply can then do no more than end the connection.
        return static_cast<std::size_t>(file_.gcount()) == count;
    }

  private:
    const HttpReply& reply_;
    std::ifstream file_;
};

}  // namespace

struct HttpServer::Impl {
    // The flag is shared between the thread and its list entry. The thread sets it as its last
    // step, so joining an entry marked done hardly waits.
    struct SessionThread {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    explicit Impl(DevServerContext& c) : context(c), router(c.answers, c.config.keySalt, c.config.root) {}

    DevServerContext& context;
    RequestRouter router;
    asio::io_context io;
    // Keeps io.run() from returning while no handler is pending; Stop releases it.
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    tcp::acceptor acceptor{io};
    // Null when the server speaks plain HTTP; RunSession picks the stream type by it.
    std::unique_ptr<asio::ssl::context> tls;
    std::thread ioThread;
    // Allows a wait with a time limit, which std::thread::join does not offer.
    std::future<void> ioFinished;

    // Guards stopping, liveSockets, sessions and connections.
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::map<std::uint64_t, int> liveSockets;  // connection number → descriptor, for shutdown
    std::list<SessionThread> sessions;
    std::uint64_t connections = 0;

    // --- life cycle ---

    std::uint16_t Start(std::uint16_t port) {
        // Loaded before the port is opened, so an unreadable certificate or key throws while
        // nothing is listening yet.
        if (context.config.UsesTls()) LoadTls();
        const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), port);
        acceptor.open(endpoint.protocol());
        // Lets a restarted server bind the port again while old connections still linger in
        // TIME_WAIT.
        acceptor.set_option(asio::socket_base::reuse_address(true));
        acceptor.bind(endpoint);
        acceptor.listen(asio::socket_base::max_listen_connections);
        // With port 0 the system picks a free port, and this is how the caller learns which.
        const auto bound = acceptor.local_endpoint().port();
        work.emplace(io.get_executor());
        // The first accept is queued before the I/O thread exists, so the acceptor is not used by
        // two threads at once.
        Accept();
        std::packaged_task<void()> run([this] { io.run(); });
        ioFinished = run.get_future();
        ioThread = std::thread(std::move(run));
        return bound;
    }

    void LoadTls() {
        tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
        tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                         asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                         asio::ssl::context::no_tlsv1_1);
        tls->use_certificate_chain_file(context.config.tlsCertificate.string());
        tls->use_private_key_file(context.config.tlsPrivateKey.string(), asio::ssl::context::pem);
    }

    void Stop() {
        {
            std::lock_guard lock(mutex);
            // A repeated call ends here, for example the destructor after an explicit Stop.
            if (stopping) return;
            stopping = true;
            // Wakes every blocked read or write; the descriptors stay valid until their threads close them.
            for (const auto& [number, fd] : liveSockets) ::shutdown(fd, SHUT_RDWR);
        }
        wake.notify_all();
        // The I/O thread uses the acceptor, which is not made for concurrent use, so the close is
        // posted to that thread.
        asio::post(io, [this] {
            beast::error_code ignored;
            acceptor.close(ignored);
        });
        context.game.DropAll();
        std::list<SessionThread> finishing;
        {
            std::lock_guard lock(mutex);
            // The entries are taken out under the lock but joined outside it: a finishing thread
            // needs the mutex in Unregister and would deadlock against a join that held it.
            // StartSession adds none once stopping is set.
            finishing.swap(sessions);
        }
        for (auto& session : finishing) session.thread.join();
        // A connection thread may have turned its socket into a game session after the first
        // DropAll. With the threads joined, no more can appear, so this call catches the rest.
        context.game.DropAll();
        // Without the guard io.run() returns once its handlers are done; if that exceeds the
        // limit, the context is stopped so that the join below cannot hang.
        work.reset();
        if (ioFinished.valid() && ioFinished.wait_for(kIoDrainLimit) != std::future_status::ready) io.stop();
        if (ioThread.joinable()) ioThread.join();
    }

    // --- accepting ---

    void Accept() {
        acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
            // A closed acceptor ends the chain. Other errors concern a single connection, so
            // accepting goes on.
            if (ec == asio::error::operation_aborted || !acceptor.is_open()) return;
            if (!ec) StartSession(std::move(socket));
            Accept();
        });
    }

    void StartSession(tcp::socket socket) {
        std::lock_guard lock(mutex);
        // Returning destroys the socket, which closes the connection.
        if (stopping) return;
        // Finished threads are collected when the next connection arrives, so the list does not
        // grow with every connection served.
        for (auto it = sessions.begin(); it != sessions.end();) {
            if (*it->done) {
                it->thread.join();
                it = sessions.erase(it);
            } else {
                ++it;
            }
        }
        const std::uint64_t number = ++connections;
        auto done = std::make_shared<std::atomic<bool>>(false);
        sessions.push_back({std::thread([this, s = std::move(socket), number, done]() mutable {
                                RunSession(std::move(s), number);
                                *done = true;
                            }),
                            done});
    }

    // The flag is tested and the descriptor stored under one lock. Either Stop finds the
    // descriptor in the table or this returns false; no connection slips between the two.
    bool Register(std::uint64_t number, int fd) {
        std::lock_guard lock(mutex);
        if (stopping) return false;
        liveSockets[number] = fd;
        return true;
    }

    // Has to come before the close: the system may give the number to a new descriptor, and Stop
    // would then shut down the wrong one. A second call for the same connection does nothing.
    void Unregister(std::uint64_t number) {
        std::lock_guard lock(mutex);
        liveSockets.erase(number);
    }

    bool IsStopping() {
        std::lock_guard lock(mutex);
        return stopping;
    }

    // False when the services stop first.
    bool SleepUntil(Clock::time_point deadline) {
        std::unique_lock lock(mutex);
        // The condition is checked again after each wake, so a spurious one does not cut the sleep
        // short. A deadline already past returns without waiting.
        return !wake.wait_until(lock, deadline, [this] { return stopping; });
    }

    // --- one connection ---

    void RunSession(tcp::socket socket, std::uint64_t number) {
        beast::error_code ec;
        // Sends small pieces at once instead of gathering them, which would blur the paced writes
        // of a limited link.
        socket.set_option(tcp::no_delay(true), ec);
        // Read before the socket is moved into the TLS stream; the descriptor stays the same after
        // the move.
        const int fd = socket.native_handle();
        if (!Register(number, fd)) return;
        if (tls) {
            beast::ssl_stream<tcp::socket> stream(std::move(socket), *tls);
            stream.handshake(asio::ssl::stream_base::server, ec);
            const bool handedOver = !ec && Serve(stream, number, fd);
            Unregister(number);
            // After a hand-over the stream has been moved from and belongs to the game session, so
            // it is left alone. A failed handshake also comes this way and is closed.
            if (!handedOver) {
                ::SSL_shutdown(stream.native_handle());  // close_notify, without waiting for the answer
                beast::get_lowest_layer(stream).close(ec);
            }
        } else {
            const bool handedOver = Serve(socket, number, fd);
            Unregister(number);
            if (!handedOver) socket.close(ec);
        }
    }

    // Serves requests until the connection ends; true when it became a game session.
    template <class Stream>
    bool Serve(Stream& stream, std::uint64_t number, int fd) {
        // Lives outside the loop because a read may take in bytes of the next request, which the
        // next round has to find here.
        beast::flat_buffer buffer;
        for (;;) {
            http::request_parser<http::string_body> parser;
            parser.body_limit(kMaxRequestBody);
            beast::error_code ec;
            http::read(stream, buffer, parser, ec);
            if (ec) {
                RefuseMalformed(stream, ec, number);
                return false;
            }
            auto request = parser.release();
            IncomingRequest incoming = ToIncoming(request, number);

            // Taken once per request; this one result steers the hangup, the delay, the status and
            // the body effects below.
            auto fault = context.faults.Take(incoming.path, number);
            RequestRecord record;
            record.connection = number;
            record.method = incoming.method;
            record.target = incoming.target;
            record.path = incoming.path;
            record.headers = incoming.headers;
            record.body = incoming.body;
            if (fault) record.fault = fault->ToString();
            // Stored before any answer, so requests that are hung up on or stall are listed too.
            // Finish adds the outcome later under this id.
            const auto id = context.requests.Add(std::move(record));
            const std::string faultNote = fault ? " fault " + fault->ToString() : "";

            if (fault && fault->hangup) {
                LogRequest(incoming, 0, 0, faultNote);
                return false;
            }
            // Comes before routing and before the upgrade, so a game connection can be delayed as
            // well.
            if (fault && fault->delayMillis != 0 &&
                !SleepUntil(Clock::now() + std::chrono::milliseconds(fault->delayMillis))) {
                return false;
            }
            // An injected status takes precedence over the upgrade, so the client's handshake gets
            // a plain HTTP answer instead.
            if (beast::websocket::is_upgrade(request) && incoming.path == "/ws" &&
                !(fault && fault->status != 0)) {
                // From here the game session owns the descriptor, and Stop reaches it through
                // DropAll rather than through liveSockets.
                Unregister(number);
                context.requests.Finish(id, 101, 0, {});
                LogRequest(incoming, 101, 0, faultNote);
                StartGameSession(context, std::move(stream), std::move(request));
                return true;
            }

            HttpReply reply = fault && fault->status != 0
                                  ? HttpReply::Text(fault->status,
                                                    "injected status " + std::to_string(fault->status) + "\n")
                                  : router.Route(incoming, NowLocalMillis());
            const bool keepAlive = request.keep_alive();
            std::uint64_t sent = 0;
            const bool intact = WriteReply(stream, request, reply, fault, keepAlive, fd, sent);
            context.requests.Finish(id, reply.status, sent, reply.decoded);
            LogRequest(incoming, reply.status, sent, faultNote);
            // After a body cut short the client still waits for the promised bytes, so another
            // reply on this connection would be read as part of the old one.
            if (!intact || !keepAlive) return false;
        }
    }

    // A request that cannot be read gets a short refusal before the connection closes; a peer that
    // simply left gets nothing.
    template <class Stream>
    void RefuseMalformed(Stream& stream, const beast::error_code& ec, std::uint64_t number) {
        // The category comparison separates errors of the HTTP parser from those of the socket or
        // TLS layer, where a written refusal would be pointless.
        if (ec.category() != beast::http::make_error_code(http::error::end_of_stream).category() ||
            ec == http::error::end_of_stream || ec == http::error::partial_message) {
            return;
        }
        const bool tooLarge = ec == http::error::body_limit || ec == http::error::header_limit;
        const std::string refusal =
            tooLarge ? "HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"
                     : "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        beast::error_code ignored;
        asio::write(stream, asio::buffer(refusal), ignored);
        context.LogLine("unreadable request on conn#" + std::to_string(number) + ": " + ec.message() +
                        " -> " + (tooLarge ? "413" : "400"));
    }

    static IncomingRequest ToIncoming(const http::request<http::string_body>& request, std::uint64_t number) {
        IncomingRequest incoming;
        incoming.connection = number;
        incoming.method = std::string(request.method_string());
        incoming.target = std::string(request.target());
        // "/a?b=1" gives "/a". Without a "?", find returns npos and substr keeps the whole target.
        incoming.path = incoming.target.substr(0, incoming.target.find('?'));
        for (const auto& field : request) {
            incoming.headers.Add(std::string(field.name_string()), std::string(field.value()));
        }
        incoming.body = request.body();
        return incoming;
    }

    void LogRequest(const IncomingRequest& request, unsigned status, std::uint64_t sent,
                    const std::string& faultNote) {
        // Status 0 stands for a connection dropped without a reply. A usual line reads "GET /a 200
        // 12B conn#3", and a fault note brings its own leading space.
        const std::string answer = status == 0 ? "no answer" : std::to_string(status);
        context.LogLine(request.method + " " + request.target + " " + answer + " " + std::to_string(sent) +
                        "B conn#" + std::to_string(request.connection) + faultNote);
    }

    // Writes the header, then the body in pieces with the fault's effects. False when the connection
    // must end here (write failure, injected close or stall, stop).
    template <class Stream>
    bool WriteReply(Stream& stream, const http::request<http::string_body>& request, const HttpReply& reply,
                    const std::optional<FaultRule>& fault, bool keepAlive, int fd, std::uint64_t& sent) {
        http::response<http::empty_body> response{static_cast<http::status>(reply.status), request.version()};
        response.set(http::field::server, "slg-devserver");
        // set() replaces a field of the same name, so a reply may override the server name, while
        // length and keep-alive are set afterwards and win over the reply's own values.
        for (const auto& [name, value] : reply.headers.Fields()) response.set(name, value);
        // The full length is announced even if a fault will cut the body, so the client can tell
        // that bytes are missing.
        response.content_length(reply.BodyLength());
        response.keep_alive(keepAlive);
        http::response_serializer<http::empty_body> serializer{response};
        beast::error_code ec;
        http::write_header(stream, serializer, ec);
        if (ec) return false;
        // The header names the length a GET would have, but no body follows, and the body faults
        // do not apply.
        if (request.method() == http::verb::head) return true;

        std::uint64_t limit = reply.BodyLength();
        bool stallAtLimit = false;
        bool closeAtLimit = false;
        // A stall point at or past the end has no effect. For a 1000-byte body with stallAfter
        // 400, 400 bytes go out; if closeAfter is 300 as well, the limit becomes 300 and the close
        // replaces the stall. With equal values the stall stays.
        if (fault && fault->stallAfter && *fault->stallAfter < limit) {
            limit = *fault->stallAfter;
            stallAtLimit = true;
        }
        if (fault && fault->closeAfter && *fault->closeAfter < limit) {
            limit = *fault->closeAfter;
            closeAtLimit = true;
            stallAtLimit = false;
        }
        const std::uint64_t rate = fault ? fault->bytesPerSecond : 0;
        // A twentieth of a second's worth per write keeps a limited link smooth.
        const std::size_t chunk =
            rate == 0 ? kBodyChunk
                      : static_cast<std::size_t>(std::clamp<std::uint64_t>(rate / 20, 1, kBodyChunk));
        const auto started = Clock::now();
        BodySource source(reply);
        std::vector<char> piece(chunk);
        while (sent < limit) {
            const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, limit - sent));
            if (!source.Read(piece.data(), count, sent)) return false;
            // corruptAt counts from the start of the body. With 64 KiB pieces, 70000 falls into
            // the second one at 70000 - 65536 = 4464. Flipping every bit ensures the byte differs,
            // and the reply itself is unchanged.
            if (fault && fault->corruptAt && *fault->corruptAt >= sent && *fault->corruptAt < sent + count) {
                piece[static_cast<std::size_t>(*fault->corruptAt - sent)] ^= static_cast<char>(0xFF);
            }
            asio::write(stream, asio::buffer(piece.data(), count), ec);
            if (ec) return false;
            sent += count;
            if (rate != 0) {
                // Due times are counted from the start of the body and the total sent, so time
                // lost in a slow write is made up later. At 10000 bytes a second, 5000 bytes are
                // due after 500 ms.
                const auto due = started + std::chrono::microseconds(sent * 1'000'000 / rate);
                if (!SleepUntil(due)) return false;
            }
        }
        if (stallAtLimit) {
            StallUntilPeerLeaves(fd);
            return false;
        }
        // True means the whole body went out and the connection can carry another request.
        return !closeAtLimit;
    }

    // Sends nothing more and waits until the client gives up (or the services stop).
    void StallUntilPeerLeaves(int fd) {
        char discard[4096];
        while (!IsStopping()) {
            pollfd watch{fd, static_cast<short>(POLLIN | POLLRDHUP), 0};
            const int ready = ::poll(&watch, 1, static_cast<int>(kStallPoll.count()));
            if (ready < 0) return;
            if (ready == 0) continue;
            if (watch.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) return;
            if (watch.revents & POLLIN) {
                // Unread bytes would keep poll returning at once and turn the wait into a busy
                // loop, so they are thrown away. They are taken straight from the socket, past any
                // TLS layer, so the connection cannot be used afterwards.
                const auto got = ::recv(fd, discard, sizeof discard, MSG_DONTWAIT);
                if (got <= 0) return;
            }
        }
    }
};

HttpServer::HttpServer(DevServerContext& context) : impl_(std::make_unique<Impl>(context)) {}

// The threads hold a pointer to the Impl, so they must be joined before impl_ is destroyed.
HttpServer::~HttpServer() {
    Stop();
}

std::uint16_t HttpServer::Start(std::uint16_t port) {
    return impl_->Start(port);
}

void HttpServer::Stop() {
    impl_->Stop();
}

}  // namespace slg::devserver
