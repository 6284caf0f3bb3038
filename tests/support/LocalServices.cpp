// LocalServices: start on port 0 under a scratch folder.
#include "support/LocalServices.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/TestCertificate.h"

namespace slg::test {

// Runs the game services inside the test process, with their resource root in a scratch folder.
// The constructor prepares the folder, the configuration and, if asked, a certificate, and returns
// after starting the server; the destructor stops it. Files written later land below the same
// root. ClosedPort is independent of all this and finds a port number for tests of failing
// connections.
LocalServices::LocalServices() : LocalServices(Options{}) {}

// The path can be built here because scratch_ is declared before root_. It is also declared before
// server_, so the folder outlives the server object.
LocalServices::LocalServices(Options options) : root_(scratch_.Path() / "root") {
    std::filesystem::create_directories(root_);
    devserver::DevServerConfig config;
    config.root = root_;
    // The system picks the port, so parallel runs don't collide; the number in use comes from the
    // server's Port(), not from this configuration.
    config.port = 0;
    config.keySalt = options.keySalt;
    // Request lines only when asked for; they are noise in a passing run.
    config.quiet = std::getenv("SLG_DEVSERVER_VERBOSE") == nullptr;
    config.logLine = [](const std::string& line) { std::cerr << "[devserver] " << line << "\n"; };
    if (options.tls) {
        const auto certificate = TestCertificate::Write(scratch_.Path() / "tls");
        config.tlsCertificate = certificate.certificate;
        config.tlsPrivateKey = certificate.privateKey;
        // A self-signed certificate is its own issuer, so the same file serves as the CA file.
        // Without TLS the path stays empty.
        caFile_ = certificate.certificate.string();
    }
    server_ = std::make_unique<devserver::DevServer>(std::move(config));
    server_->Start();
}

LocalServices::~LocalServices() {
    server_->Stop();
}

std::filesystem::path LocalServices::WriteFile(const std::filesystem::path& relative,
                                               std::string_view bytes) const {
    const auto full = root_ / relative;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // One check covers a failed open as well as a failed write, since a stream that did not open
    // is already in a failed state.
    if (!out) throw std::runtime_error("cannot write " + full.string());
    return full;
}

std::uint16_t ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    // Binding to port 0 makes the system choose, and getsockname then puts the chosen number into
    // `address`. A failed step stops the chain before the next one runs.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("cannot find a free port");
    }
    // sin_port is in network byte order. The socket was bound but never set to listen, and after
    // the close the number is free for others to take.
    const auto port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

}  // namespace slg::test
