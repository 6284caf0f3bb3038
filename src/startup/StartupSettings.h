// StartupSettings: the build settings of the start-up spine (table [startup] of settings.toml).
// The defaults match the local services on 127.0.0.1, so a fresh checkout runs without a settings file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace slg::platform {
class Settings;
}

namespace slg {

struct StartupSettings {
    // Base URLs (scheme, host, port; no trailing "/") of the start-up check endpoints.
    std::string production_primary;
    std::string production_backup;
    std::string test_a;
    std::string test_b;
    // Salt of the request envelope key (32 lower-case hex); shared with the servers, never logged.
    std::string key_salt;
    // Fixed pieces of the fallback system parameters.
    std::string package_fingerprint;  // 32 lower-case hex digits ("pkm")
    std::string dummy_udid;           // 15 decimal digits, "_", 32 lower-case hex digits ("udid")
    std::string crmd;                 // 31 lower-case hex digits ("crmd")
    // Base URL of the customer-service page.
    std::string customer_service;
    // Base URLs of the platform service servers (table [platform]: login checks and tracking uploads
    // of the iOS bridge); the bridge's login session goes to the production pair above.
    std::string platform_primary;
    std::string platform_backup;
    // The most bytes held in memory for one answer; a longer answer counts as a failed fetch, so a
    // lying or endless server cannot exhaust the memory. The resource server's "version.txt" and
    // "md5List.txt" and the start-up check answer.
    int64_t max_version_bytes = 4096;
    int64_t max_manifest_bytes = 32 << 20;
    int64_t max_answer_bytes = 1 << 20;
    // Heartbeats left unanswered in a row after which the game connection counts as lost.
    int64_t heartbeat_misses = 3;

    static StartupSettings Defaults();

    // The settings in use by the process (the defaults until Install is called).
    static const StartupSettings& Current();
    static void Install(StartupSettings settings);
    static void InstallDefaults() { Install(Defaults()); }

    // Reads the keys "startup.*" of the build settings over the defaults; a key that is absent keeps
    // its default. Any key may also come from the environment (SLG_STARTUP_KEY_SALT for the salt), which
    // wins over the file, so a release secret never has to sit in a checked-in file. Every value is
    // checked; a value of the wrong form throws std::invalid_argument naming the key (never the value).
    static StartupSettings FromSettings(const platform::Settings& settings);
    // The same over a TOML text.
    static StartupSettings FromToml(std::string_view tomlText);
    // As FromToml on the file's text; a missing or unreadable file throws std::runtime_error.
    static StartupSettings FromFile(const std::string& path);

    // Throws std::invalid_argument naming the first key whose value has the wrong form.
    void Validate() const;
};

}  // namespace slg
