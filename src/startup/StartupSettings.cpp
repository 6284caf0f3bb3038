// StartupSettings: defaults, TOML reading and the form checks of every start-up setting.
#include "startup/StartupSettings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <toml++/toml.h>

namespace slg {

namespace {

// The local services listen here unless told otherwise; all four endpoints point at the same
// start-up check server so every channel reaches it.
constexpr std::string_view kLocalServices = "http://127.0.0.1:18080";

StartupSettings& CurrentSlot() {
    static StartupSettings settings = StartupSettings::Defaults();
    return settings;
}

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
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7F || c == '?' || c == '#') return false;
    }
    return true;
}

void Require(bool ok, std::string_view key) {
    if (!ok) throw std::invalid_argument("settings: [startup] " + std::string(key) + " has the wrong form");
}

void ReadText(const toml::table& table, std::string_view key, std::string& target) {
    const toml::node* node = table.get(key);
    if (node == nullptr) return;
    auto text = node->value<std::string>();
    Require(text.has_value() && node->is_string(), key);
    target = *text;
}

}  // namespace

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
    return s;
}

const StartupSettings& StartupSettings::Current() { return CurrentSlot(); }

void StartupSettings::Install(StartupSettings settings) {
    settings.Validate();
    CurrentSlot() = std::move(settings);
}

StartupSettings StartupSettings::FromToml(std::string_view tomlText) {
    StartupSettings s = Defaults();
    toml::table root;
    try {
        root = toml::parse(tomlText);
    } catch (const toml::parse_error& error) {
        throw std::invalid_argument(std::string("settings: not valid TOML: ") + std::string(error.description()));
    }
    if (const toml::node* node = root.get("startup")) {
        const toml::table* table = node->as_table();
        if (table == nullptr) throw std::invalid_argument("settings: [startup] is not a table");
        ReadText(*table, "production_primary", s.production_primary);
        ReadText(*table, "production_backup", s.production_backup);
        ReadText(*table, "test_a", s.test_a);
        ReadText(*table, "test_b", s.test_b);
        ReadText(*table, "key_salt", s.key_salt);
        ReadText(*table, "package_fingerprint", s.package_fingerprint);
        ReadText(*table, "dummy_udid", s.dummy_udid);
        ReadText(*table, "crmd", s.crmd);
        ReadText(*table, "customer_service", s.customer_service);
    }
    if (const char* salt = std::getenv("SLG_STARTUP_KEY_SALT"); salt != nullptr && *salt != '\0') {
        s.key_salt = salt;
    }
    s.Validate();
    return s;
}

StartupSettings StartupSettings::FromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("settings: cannot open " + path);
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw std::runtime_error("settings: cannot read " + path);
    return FromToml(text.str());
}

void StartupSettings::Validate() const {
    Require(IsBaseUrl(production_primary), "production_primary");
    Require(IsBaseUrl(production_backup), "production_backup");
    Require(IsBaseUrl(test_a), "test_a");
    Require(IsBaseUrl(test_b), "test_b");
    Require(IsLowerHex(key_salt, 32), "key_salt");
    Require(IsLowerHex(package_fingerprint, 32), "package_fingerprint");
    const auto underscore = dummy_udid.find('_');
    Require(underscore == 15 && IsDigits(std::string_view(dummy_udid).substr(0, 15), 15) &&
                IsLowerHex(std::string_view(dummy_udid).substr(16), 32),
            "dummy_udid");
    Require(IsLowerHex(crmd, 31), "crmd");
    Require(IsBaseUrl(customer_service), "customer_service");
}

}  // namespace slg
