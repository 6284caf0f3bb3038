// DevServer: the local game services on 127.0.0.1, one port for all of them:
//   "/g/slg/chk.jsp"         start-up check endpoint (encrypted envelope in and out)
//   platform service paths   login checks, login session, tracking upload (scrambled envelopes)
//   "/ws"                    game server (WebSocket, binary game frames)
//   everything else          resource files below the root (keep-alive, ranges)
// with fault injection on any of them. Tests and the player start it in-process; slg-devserver runs
// it as a program.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "devserver/DevServerConfig.h"

namespace slg::devserver {

class AnswerBook;
class FaultPlan;
class GameHub;
class HttpServer;
class RequestLog;
struct DevServerContext;

class DevServer {
  public:
    explicit DevServer(DevServerConfig config);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Binds and starts serving. Throws std::runtime_error when the port cannot be bound, the root is
    // not a folder, the key salt is malformed or the TLS files cannot be loaded.
    void Start();
    // Closes every connection and stops all threads; idempotent. A stopped server does not restart.
    void Stop();
    bool Running() const { return running_; }

    std::uint16_t Port() const { return port_; }
    // "http://127.0.0.1:PORT" ("https://..." with TLS), without a trailing slash.
    std::string BaseUrl() const;
    // "ws://127.0.0.1:PORT/ws" ("wss://..." with TLS).
    std::string WebSocketUrl() const;

    FaultPlan& Faults();
    RequestLog& Requests();
    AnswerBook& Answers();
    GameHub& Game();
    const DevServerConfig& Config() const;

  private:
    std::unique_ptr<DevServerContext> context_;
    std::unique_ptr<HttpServer> server_;
    std::uint16_t port_ = 0;
    bool running_ = false;
    bool stopped_ = false;
};

}  // namespace slg::devserver
