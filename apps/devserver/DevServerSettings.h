// DevServerSettings: the few build settings the services share with the client, read from the same
// settings.toml.
#pragma once

#include <filesystem>
#include <string>

namespace slg::devserver {

class DevServerSettings {
  public:
    // `[startup] key_salt` of the file; the client's default when the file has none. Throws
    // std::runtime_error when the file cannot be read or parsed, or the salt is malformed.
    static std::string LoadKeySalt(const std::filesystem::path& settingsFile);
};

}  // namespace slg::devserver
