// LoopbackServices: server start and stop, request paths, a refused port, the frame pump.
#include "LoopbackServices.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "platform/base/MainThreadQueue.h"

namespace slg::test {

// Runs the development server inside the test process and supplies the waiting loops that let
// client code make progress against it. The constructor starts the server and the destructor stops
// it. Callbacks queued for the main thread run only when PumpUntil or PumpFor drains the queue, so
// a test has to pump while it waits for an answer.
LoopbackServices::LoopbackServices(const std::filesystem::path& root) {
    devserver::DevServerConfig config;
    config.root = root.empty() ? root_.Path() : root;
    // Port 0 lets the system pick a free port, so a test must ask BaseUrl for the address.
    config.port = 0;
    config.quiet = true;
    server_ = std::make_unique<devserver::DevServer>(std::move(config));
    server_->Start();
}

// Stopping here comes before the members are destroyed, so the temporary folder still exists while
// the server shuts down.
LoopbackServices::~LoopbackServices() { server_->Stop(); }

std::vector<std::string> LoopbackServices::Paths(const std::string& prefix) const {
    std::vector<std::string> paths;
    for (const auto& record : server_->Requests().Snapshot()) {
        // rfind with position 0 matches only at the start of the path; an empty prefix therefore
        // matches every request.
        if (record.path.rfind(prefix, 0) == 0) paths.push_back(record.path);
    }
    return paths;
}

std::string LoopbackServices::RefusingUrl() {
    // Bind a port, learn its number and close it again: nothing listens there afterwards.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    const int port = ntohs(address.sin_port);
    ::close(fd);
    return "http://127.0.0.1:" + std::to_string(port);
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit, const std::function<void()>& frame) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        // The condition is tested before the deadline, so it is evaluated at least once, even with
        // a limit of zero.
        if (std::chrono::steady_clock::now() > deadline) return false;
        platform::MainThreadQueue::Main().Drain();
        if (frame) frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void PumpFor(std::chrono::milliseconds duration, const std::function<void()>& frame) {
    const auto deadline = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < deadline) {
        platform::MainThreadQueue::Main().Drain();
        if (frame) frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace slg::test
