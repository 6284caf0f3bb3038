// LocalServices: the local game services started in-process on a free port of 127.0.0.1, with a
// temporary resource root, for tests. Everything the services offer (fault controls, the received-
// request log, the game hub with its scripted frames) is reachable through it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "devserver/AnswerBook.h"
#include "devserver/DevServer.h"
#include "devserver/FaultPlan.h"
#include "devserver/GameHub.h"
#include "devserver/RequestLog.h"
#include "support/ScratchFolder.h"

namespace slg::test {

class LocalServices {
  public:
    struct Options {
        bool tls = false;  // https and wss with a fresh self-signed certificate
        std::string keySalt = std::string(HttpEnvelope::kDefaultKeySalt);
    };

    LocalServices();
    explicit LocalServices(Options options);
    ~LocalServices();

    devserver::DevServer& Server() { return *server_; }
    devserver::FaultPlan& Faults() { return server_->Faults(); }
    devserver::RequestLog& Requests() { return server_->Requests(); }
    devserver::GameHub& Game() { return server_->Game(); }
    devserver::AnswerBook& Answers() { return server_->Answers(); }

    std::uint16_t Port() const { return server_->Port(); }
    std::string BaseUrl() const { return server_->BaseUrl(); }
    // BaseUrl() + path; `path` starts with "/".
    std::string Url(std::string_view path) const { return BaseUrl() + std::string(path); }
    std::string WebSocketUrl() const { return server_->WebSocketUrl(); }

    const std::filesystem::path& Root() const { return root_; }
    // Puts a file below the resource root.
    std::filesystem::path WriteFile(const std::filesystem::path& relative, std::string_view bytes) const;
    // The certificate a client must trust (TLS only).
    std::string CaFile() const { return caFile_; }

  private:
    ScratchFolder scratch_;
    std::filesystem::path root_;
    std::string caFile_;
    std::unique_ptr<devserver::DevServer> server_;
};

// A port on 127.0.0.1 where nothing listens (bound once, then released).
std::uint16_t ClosedPort();

}  // namespace slg::test
