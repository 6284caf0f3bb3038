// StartupSettings: defaults, TOML reading and the form checks of every start-up setting.
#include "startup/StartupSettings.h"

#include <stdexcept>
#include <utility>

#include "platform/runtime/Settings.h"

namespace slg {

namespace {

// The local services listen here unless told otherwise; all four endpoints point at the same
// start-up check server so every channel reaches it.
constexpr std::string_view kLocalServices = "http://127.0.0.1:18080";

// A function-local static is built on first use, so the settings are available whenever the first
// caller asks. Install assigns into this same object: a reference from Current shows the new
// values afterwards, but pointers or views into its strings must not be kept across an Install.
StartupSettings& CurrentSlot() {
    static StartupSettings settings = StartupSettings::Defaults();
    return settings;
}

// The length is exact and upper-case digits are refused, so equal values have a single spelling.
bool IsLowerHex(std::string_view text, std::size_t length) {
    if (text.size() != length) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

bool IsDigits(std::string_view text, std::size_t length) {
    if (text.size() != length) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// An absolute http(s) base URL with a host and no query, fragment, trailing "/" or white space: the
// endpoint paths are appended to it as they stand.
bool IsBaseUrl(std::string_view url) {
    std::string_view rest;
    if (url.starts_with("http://")) {
        rest = url.substr(7);
    } else if (url.starts_with("https://")) {
        rest = url.substr(8);
    } else {
        return false;
    }
    if (rest.empty() || rest.front() == '/' || url.back() == '/') return false;
    for (char c : rest) {
        // Plain char may be signed, so the cast is what puts bytes from 0x80 up above the upper
        // bound. Only 0x21 to 0x7E pass, which excludes blanks, control characters and non-ASCII
        // hosts.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7F || c == '?' || c == '#') return false;
    }
    return true;
}

// The message holds the table and key but not the value, so a rejected salt does not end up in an
// error text. A bad crmd reads "settings: [startup] crmd has the wrong form".
void RequireIn(bool ok, std::string_view table, std::string_view key) {
    if (!ok)
        throw std::invalid_argument("settings: [" + std::string(table) + "] " + std::string(key) +
                                    " has the wrong form");
}

void Require(bool ok, std::string_view key) {
    RequireIn(ok, "startup", key);
}

void ReadTableText(const platform::Settings& settings, std::string_view table, std::string_view key,
                   std::string& target) {
    const std::string dotted = std::string(table) + "." + std::string(key);
    try {
        // The current content of `target` is passed as the fallback, so an absent key keeps the
        // default already stored there. This is why callers fill the structure with Defaults
        // first.
        target = settings.GetString(dotted, target);
    } catch (const platform::SettingsError&) {
        // Passing false always throws, which turns the SettingsError into std::invalid_argument
        // and leaves its original text out of the message.
        RequireIn(false, table, key);
    }
}

void ReadText(const platform::Settings& settings, std::string_view key, std::string& target) {
    ReadTableText(settings, "startup", key, target);
}

// A positive whole number of the [startup] table.
void ReadPositive(const platform::Settings& settings, std::string_view key, int64_t& target) {
    const std::string dotted = "startup." + std::string(key);
    try {
        // Reads the number without testing its sign; zero and negative values are refused later by
        // Validate, which FromSettings runs after the last read.
        target = settings.GetInt(dotted, target);
    } catch (const platform::SettingsError&) {
        Require(false, key);
    }
}

}  // namespace

// Sets the text settings only. The numeric limits get their defaults from the member initialisers
// in the header.
StartupSettings StartupSettings::Defaults() {
    StartupSettings s;
    s.production_primary = std::string(kLocalServices);
    s.production_backup = std::string(kLocalServices);
    s.test_a = std::string(kLocalServices);
    s.test_b = std::string(kLocalServices);
    s.key_salt = "d805f6b817a555b7ffdb1c21324699ed";
    s.package_fingerprint = "7d65093556482ae29d482baa8120282f";
    s.dummy_udid = "451197404212205_434de273455028ef8eca230413867a1a";
    s.crmd = "392f8677f1fc02dd7512028d63c1772";
    s.customer_service = std::string(kLocalServices);
    s.platform_primary = std::string(kLocalServices);
    s.platform_backup = std::string(kLocalServices);
    return s;
}

const StartupSettings& StartupSettings::Current() {
    return CurrentSlot();
}

void StartupSettings::Install(StartupSettings settings) {
    // Validation comes before the assignment, so a throw leaves the settings in use unchanged.
    settings.Validate();
    CurrentSlot() = std::move(settings);
}

StartupSettings StartupSettings::FromSettings(const platform::Settings& settings) {
    StartupSettings s = Defaults();
    // Each pair joins a key to the member it fills. A new text setting needs an entry here as well
    // as a default in Defaults and a check in Validate; without the entry its key would be
    // ignored.
    for (auto [key, target] :
         {std::pair{"production_primary", &s.production_primary},
          std::pair{"production_backup", &s.production_backup}, std::pair{"test_a", &s.test_a},
          std::pair{"test_b", &s.test_b}, std::pair{"key_salt", &s.key_salt},
          std::pair{"package_fingerprint", &s.package_fingerprint}, std::pair{"dummy_udid", &s.dummy_udid},
          std::pair{"crmd", &s.crmd}, std::pair{"customer_service", &s.customer_service}}) {
        ReadText(settings, key, *target);
    }
    // These two live in the [platform] table under names that differ from their members, so they
    // cannot join the loop above.
    ReadTableText(settings, "platform", "service_primary", s.platform_primary);
    ReadTableText(settings, "platform", "service_backup", s.platform_backup);
    for (auto [key, target] : {std::pair{"max_version_bytes", &s.max_version_bytes},
                               std::pair{"max_manifest_bytes", &s.max_manifest_bytes},
                               std::pair{"max_answer_bytes", &s.max_answer_bytes},
                               std::pair{"heartbeat_misses", &s.heartbeat_misses}}) {
        ReadPositive(settings, key, *target);
    }
    s.Validate();
    return s;
}

StartupSettings StartupSettings::FromToml(std::string_view tomlText) {
    platform::Settings settings;
    try {
        settings.LoadString(tomlText);
    } catch (const platform::SettingsError& error) {
        throw std::invalid_argument(error.what());
    }
    // Stands outside the try block on purpose of type: FromSettings already throws
    // std::invalid_argument, the same type a failed load is turned into here.
    return FromSettings(settings);
}

StartupSettings StartupSettings::FromFile(const std::string& path) {
    platform::Settings settings;
    try {
        settings.LoadFile(path);
    } catch (const platform::SettingsError& error) {
        // A failed load becomes std::runtime_error, which lets callers tell it from a wrong value,
        // still reported by FromSettings as std::invalid_argument.
        throw std::runtime_error(error.what());
    }
    return FromSettings(settings);
}

// The checks run in this order and stop at the first failure, so with several bad values only the
// first is named.
void StartupSettings::Validate() const {
    Require(IsBaseUrl(production_primary), "production_primary");
    Require(IsBaseUrl(production_backup), "production_backup");
    Require(IsBaseUrl(test_a), "test_a");
    Require(IsBaseUrl(test_b), "test_b");
    Require(IsLowerHex(key_salt, 32), "key_salt");
    Require(IsLowerHex(package_fingerprint, 32), "package_fingerprint");
    const auto underscore = dummy_udid.find('_');
    // The position test must come first: it also fails when there is no underscore, and it
    // guarantees at least 16 characters, so substr(16) cannot throw. A valid value has 15 + 1 + 32
    // = 48 characters.
    Require(underscore == 15 && IsDigits(std::string_view(dummy_udid).substr(0, 15), 15) &&
                IsLowerHex(std::string_view(dummy_udid).substr(16), 32),
            "dummy_udid");
    Require(IsLowerHex(crmd, 31), "crmd");
    Require(IsBaseUrl(customer_service), "customer_service");
    // Errors name the key as written in the settings file, "service_primary", not the member
    // `platform_primary`.
    RequireIn(IsBaseUrl(platform_primary), "platform", "service_primary");
    RequireIn(IsBaseUrl(platform_backup), "platform", "service_backup");
    Require(max_version_bytes > 0, "max_version_bytes");
    Require(max_manifest_bytes > 0, "max_manifest_bytes");
    Require(max_answer_bytes > 0, "max_answer_bytes");
    Require(heartbeat_misses > 0, "heartbeat_misses");
}

}  // namespace slg
