// DevServerSettings: toml++ reading.
#include "devserver/DevServerSettings.h"

#include <toml++/toml.h>

#include <stdexcept>

#include "startup/HttpEnvelope.h"

namespace slg::devserver {

std::string DevServerSettings::LoadKeySalt(const std::filesystem::path& settingsFile) {
    toml::table table;
    try {
        table = toml::parse_file(settingsFile.string());
    } catch (const toml::parse_error& error) {
        throw std::runtime_error("cannot read settings " + settingsFile.string() + ": " +
                                 std::string(error.description()));
    }
    const auto node = table["startup"]["key_salt"];
    if (!node) return std::string(HttpEnvelope::kDefaultKeySalt);
    const auto salt = node.value<std::string>();
    if (!salt || !HttpEnvelope::IsValidKeySalt(*salt)) {
        // The value itself stays out of the message: it is a secret shared with the servers.
        throw std::runtime_error("settings " + settingsFile.string() +
                                 ": [startup] key_salt must be 32 lower-case hexadecimal characters");
    }
    return *salt;
}

}  // namespace slg::devserver
