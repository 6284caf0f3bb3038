// DevServer: configuration checks, start-up order and the facade over the shared context.
#include "devserver/DevServer.h"

#include <stdexcept>

#include "devserver/DevServerContext.h"
#include "devserver/HttpServer.h"

namespace slg::devserver {

DevServer::DevServer(DevServerConfig config) : context_(std::make_unique<DevServerContext>()) {
    context_->config = std::move(config);
}

DevServer::~DevServer() {
    Stop();
}

// Checks the configuration and copies it into the shared context before the HttpServer exists, so
// the first request already meets the configured answers, faults and game. A second call while
// running does nothing.
void DevServer::Start() {
    if (running_) return;
    if (stopped_) throw std::logic_error("a stopped DevServer cannot start again; make a new one");
    const auto& config = context_->config;
    if (!std::filesystem::is_directory(config.root)) {
        throw std::runtime_error("resource root is not a folder: " + config.root.string());
    }
    if (!HttpEnvelope::IsValidKeySalt(config.keySalt)) {
        throw std::runtime_error("key salt must be 32 lower-case hexadecimal characters");
    }
    if (config.startupAnswer) context_->answers.SetStartupAnswer(*config.startupAnswer);
    // An unknown path throws std::invalid_argument here, before any port is bound.
    for (const auto& [path, json] : config.platformAnswers) context_->answers.SetPlatformAnswer(path, json);
    for (const auto& rule : config.faults) context_->faults.Add(rule);
    if (config.gameScript) context_->game.SetScript(*config.gameScript);
    if (config.worldSeed) context_->game.SetWorld(std::make_shared<GameWorld>(*config.worldSeed));

    // The server works on the context by reference. context_ is declared before server_, so it is
    // also destroyed after it.
    server_ = std::make_unique<HttpServer>(*context_);
    port_ = server_->Start(config.port);
    // Has to follow the bind: with a configured port of 0 the real number is known only now, and
    // both URLs are built from port_.
    context_->answers.SetServerAddress(BaseUrl(), port_, WebSocketUrl());
    running_ = true;
}

void DevServer::Stop() {
    // Tests server_ and not running_, so a server whose own Start threw is stopped as well.
    if (!server_) return;
    server_->Stop();
    server_.reset();
    running_ = false;
    stopped_ = true;
}

// port_ is 0 until Start has bound one, so the URL is usable only after that.
std::string DevServer::BaseUrl() const {
    return std::string(context_->config.UsesTls() ? "https" : "http") +
           "://127.0.0.1:" + std::to_string(port_);
}

std::string DevServer::WebSocketUrl() const {
    return std::string(context_->config.UsesTls() ? "wss" : "ws") + "://127.0.0.1:" + std::to_string(port_) +
           "/ws";
}

// Hands out the live object, as the next three accessors do. It exists from construction on, so it
// can be changed before or after Start, and the reference is valid as long as this DevServer.
FaultPlan& DevServer::Faults() {
    return context_->faults;
}
RequestLog& DevServer::Requests() {
    return context_->requests;
}
AnswerBook& DevServer::Answers() {
    return context_->answers;
}
GameHub& DevServer::Game() {
    return context_->game;
}
const DevServerConfig& DevServer::Config() const {
    return context_->config;
}

}  // namespace slg::devserver
