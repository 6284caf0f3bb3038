// ScriptedHttpServer: blocking sockets on one thread; each connection carries one request.
#include "ScriptedHttpServer.h"
#include "platform/base/TextUtil.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace slg::testing {

namespace {

// One send may take just part of the buffer, so the loop goes on from the bytes already accepted.
// If the client has hung up, the rest is dropped silently, and MSG_NOSIGNAL keeps that from
// raising SIGPIPE, which would end the test process.
void SendAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

}  // namespace

ScriptedHttpServer::ScriptedHttpServer(Handler handler) : handler_(std::move(handler)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) throw std::runtime_error("socket failed");
    int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port. The getsockname call after listen reads the choice
    // back for BaseUrl.
    address.sin_port = 0;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0) {
        ::close(listener_);
        throw std::runtime_error("bind/listen failed");
    }
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started last, because Serve uses the listening socket at once, and a throw above must not
    // leave a running thread behind.
    thread_ = std::thread([this] { Serve(); });
}

// The descriptor is closed after the join, so Serve cannot poll a number that has been closed and
// given to another file.
ScriptedHttpServer::~ScriptedHttpServer() {
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
}

std::string ScriptedHttpServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

// Returns a copy made under the lock, since the server thread may append while the test reads.
std::vector<ScriptedHttpServer::Request> ScriptedHttpServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void ScriptedHttpServer::Serve() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        // The 50 ms limit bounds how long the loop can wait before it looks at stopping_ again.
        if (::poll(&waiting, 1, 50) <= 0) continue;
        int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        Answer(client);
        ::close(client);
    }
}

void ScriptedHttpServer::Answer(int client) {
    std::string head;
    char buffer[4096];
    // Reads up to the blank line that ends the headers; a request body is not waited for. A client
    // that closes early or stays silent for two seconds gets no reply.
    while (head.find("\r\n\r\n") == std::string::npos) {
        pollfd readable{client, POLLIN, 0};
        if (::poll(&readable, 1, 2000) <= 0) return;
        ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        head.append(buffer, static_cast<size_t>(n));
    }
    Request request;
    size_t lineEnd = head.find("\r\n");
    std::string requestLine = head.substr(0, lineEnd);
    size_t space1 = requestLine.find(' ');
    size_t space2 = requestLine.find(' ', space1 + 1);
    request.method = requestLine.substr(0, space1);
    // For "GET /a/x0 HTTP/1.1" the spaces are at 3 and 9, so the path is the 5 characters from
    // index 4.
    request.path = requestLine.substr(space1 + 1, space2 - space1 - 1);
    size_t at = lineEnd + 2;
    while (at < head.size()) {
        size_t end = head.find("\r\n", at);
        if (end == std::string::npos || end == at) break;
        std::string line = head.substr(at, end - at);
        size_t colon = line.find(':');
        if (colon != std::string::npos)
            request.headers[platform::ToLowerAscii(line.substr(0, colon))] =
                platform::Trim(line.substr(colon + 1), " \t", " \t\r");
        at = end + 2;
    }
    {
        // The request is recorded before the reply goes out, so a client holding its answer can
        // already be found in Requests. The lock ends before the handler runs, which lets a
        // handler call Requests itself.
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
    }
    Reply reply = handler_(request);
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " Scripted\r\n";
    for (const auto& [name, value] : reply.headers) out += name + ": " + value + "\r\n";
    // Without the length, the client learns the end of the body from Serve closing the socket
    // right after this method.
    if (!reply.withoutLength) out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += reply.body;
    SendAll(client, out);
}

}  // namespace slg::testing
