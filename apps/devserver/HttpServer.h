// HttpServer: the one listening socket of the services and its HTTP connections (one thread each),
// handing WebSocket upgrades of "/ws" to the game sessions. The network library stays inside the .cpp.
#pragma once

#include <cstdint>
#include <memory>

namespace slg::devserver {

struct DevServerContext;

class HttpServer {
  public:
    explicit HttpServer(DevServerContext& context);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds 127.0.0.1:port (0: a free port) and returns the bound port.
    std::uint16_t Start(std::uint16_t port);
    void Stop();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace slg::devserver
