// Settings: the build settings, read from a TOML file, looked up by dotted key ("startup.primaryUrl")
// with a default. Any key may also come from the environment as SLG_<TABLE>_<KEY> (upper case, dots
// and dashes as underscores: "startup.key-salt" -> SLG_STARTUP_KEY_SALT), which wins over the file;
// that is how secrets stay out of files. Values are never logged, and error messages name keys only.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace slg::platform {

class SettingsError : public std::runtime_error {
  public:
    explicit SettingsError(const std::string& message) : std::runtime_error(message) {}
};

class Settings {
  public:
    Settings();
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // The process-wide settings the player loads at start.
    static Settings& Current();

    // Replaces the contents; throws SettingsError for a missing file or bad TOML.
    void LoadFile(const std::string& path);
    void LoadString(std::string_view toml, std::string sourceName = "settings");
    void Clear();
    const std::string& source() const { return source_; }

    bool Has(std::string_view key) const;
    // Typed reads; the fallback when the key is absent. A present value of the wrong type throws.
    std::string GetString(std::string_view key, std::string fallback = {}) const;
    int64_t GetInt(std::string_view key, int64_t fallback = 0) const;
    double GetDouble(std::string_view key, double fallback = 0.0) const;
    bool GetBool(std::string_view key, bool fallback = false) const;
    std::vector<std::string> GetStringList(std::string_view key,
                                           std::vector<std::string> fallback = {}) const;

    // Every key present in the file, dotted, sorted (for docs and checks; values not included).
    std::vector<std::string> Keys() const;

    static std::string EnvironmentName(std::string_view key);

  private:
    struct Table;
    std::optional<std::string> FromEnvironment(std::string_view key) const;
    Table* table_;
    std::string source_;
};

}  // namespace slg::platform
