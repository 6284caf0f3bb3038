// DevServerConfig: how to start the local game services.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devserver/FaultRule.h"
#include "devserver/GameScript.h"
#include "startup/HttpEnvelope.h"

namespace slg::devserver {

struct DevServerConfig {
    static constexpr std::uint16_t kDefaultPort = 18080;

    std::filesystem::path root;         // resource root served at "/"
    std::uint16_t port = kDefaultPort;  // 0: any free port
    std::string keySalt = std::string(HttpEnvelope::kDefaultKeySalt);
    std::optional<std::string> startupAnswer;                          // JSON text
    std::vector<std::pair<std::string, std::string>> platformAnswers;  // path, JSON text
    std::vector<FaultRule> faults;
    std::optional<GameScript> gameScript;
    // Both set: the port speaks https and wss only.
    std::filesystem::path tlsCertificate;  // PEM chain
    std::filesystem::path tlsPrivateKey;   // PEM key
    // One line per request and per game connection event. None: the engine log.
    std::function<void(const std::string&)> logLine;
    bool quiet = false;  // no per-request lines at all
    // Set: the game server answers the world-map commands from a world generated from this seed.
    std::optional<std::uint64_t> worldSeed;

    bool UsesTls() const { return !tlsCertificate.empty() && !tlsPrivateKey.empty(); }
};

}  // namespace slg::devserver
