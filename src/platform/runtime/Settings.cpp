// Settings: toml++ look-ups with environment overrides.
#include "platform/runtime/Settings.h"

#include <fmt/format.h>
#include <toml++/toml.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace slg::platform {

// Holds one parsed TOML tree and answers typed look-ups against it. Each getter first asks
// FromEnvironment, then Find, and returns its fallback only when neither has the key; a value that
// is present but malformed throws instead of falling back. LoadFile and LoadString replace the
// whole tree rather than merging, and they touch table_ and source_ only after parsing has
// succeeded, so a failed load leaves the earlier settings in place.
struct Settings::Table {
    toml::table root;
};

// The header only declares Table, which keeps toml++ out of its includers. The object owns this
// allocation alone, since copying is deleted.
Settings::Settings() : table_(new Table()) {}
Settings::~Settings() {
    // This has to stay in the .cpp, where Table is a complete type and its destructor is known.
    delete table_;
}

Settings& Settings::Current() {
    static Settings settings;
    return settings;
}

void Settings::LoadFile(const std::string& path) {
    std::error_code ec;
    // With an error code passed in, a file system failure gives false instead of throwing, so a
    // missing path, a directory and a failed query all end in the same SettingsError.
    if (!std::filesystem::is_regular_file(path, ec))
        throw SettingsError(fmt::format("settings file \"{}\" not found", path));
    try {
        table_->root = toml::parse_file(path);
    } catch (const toml::parse_error& e) {
        // The description and position only: the offending text may be a secret.
        throw SettingsError(fmt::format("{}:{}:{}: {}", path, e.source().begin.line, e.source().begin.column,
                                        e.description()));
    }
    source_ = path;
}

void Settings::LoadString(std::string_view text, std::string sourceName) {
    try {
        table_->root = toml::parse(text, sourceName);
    } catch (const toml::parse_error& e) {
        throw SettingsError(fmt::format("{}:{}:{}: {}", sourceName, e.source().begin.line,
                                        e.source().begin.column, e.description()));
    }
    // The move comes last because the catch block above still needs sourceName for its message.
    source_ = std::move(sourceName);
}

void Settings::Clear() {
    table_->root = toml::table{};
    source_.clear();
}

std::string Settings::EnvironmentName(std::string_view key) {
    std::string name = "SLG_";
    // Different keys can share a variable: "a.b-c" and "a.b.c" both give SLG_A_B_C. The cast to
    // unsigned char is needed because toupper is undefined for negative char values.
    for (char c : key)
        name += (c == '.' || c == '-') ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

std::optional<std::string> Settings::FromEnvironment(std::string_view key) const {
    const char* value = std::getenv(EnvironmentName(key).c_str());
    // Only an unset variable counts as absent. One set to an empty string is a value and still
    // hides the file's entry.
    if (!value) return std::nullopt;
    return std::string(value);
}

namespace {
const toml::node* Find(const toml::table& root, std::string_view key) {
    // The result points into the tree, so it is valid only until the next load or Clear. It is
    // null when no node exists at the path.
    return root.at_path(key).node();
}

[[noreturn]] void WrongType(std::string_view key, const char* wanted) {
    throw SettingsError(fmt::format("setting \"{}\" is not {}", key, wanted));
}
}  // namespace

bool Settings::Has(std::string_view key) const {
    // A table counts as present too, so Has("startup") is true for a file with a [startup]
    // section, although no typed getter would accept that key.
    return FromEnvironment(key) || Find(table_->root, key);
}

std::string Settings::GetString(std::string_view key, std::string fallback) const {
    if (auto env = FromEnvironment(key)) return *env;
    const toml::node* node = Find(table_->root, key);
    if (!node) return fallback;
    // No conversion takes place: a number such as 5 written without quotes is rejected, not turned
    // into "5".
    if (auto v = node->value<std::string>(); v && node->is_string()) return *v;
    WrongType(key, "a string");
}

int64_t Settings::GetInt(std::string_view key, int64_t fallback) const {
    if (auto env = FromEnvironment(key)) {
        // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
        // otherwise reject a good value.
        errno = 0;
        char* end = nullptr;
        long long v = std::strtoll(env->c_str(), &end, 10);
        // The three tests catch different input: "" would parse as 0 with end already at the
        // terminator, "12x" stops at the x, and a number beyond 64 bits sets ERANGE.
        if (env->empty() || *end != '\0' || errno == ERANGE)
            throw SettingsError(
                fmt::format("environment variable {} is not an integer", EnvironmentName(key)));
        return v;
    }
    const toml::node* node = Find(table_->root, key);
    if (!node) return fallback;
    if (!node->is_integer()) WrongType(key, "an integer");
    return *node->value<int64_t>();
}

double Settings::GetDouble(std::string_view key, double fallback) const {
    if (auto env = FromEnvironment(key)) {
        char* end = nullptr;
        double v = std::strtod(env->c_str(), &end);
        if (env->empty() || *end != '\0')
            throw SettingsError(fmt::format("environment variable {} is not a number", EnvironmentName(key)));
        return v;
    }
    const toml::node* node = Find(table_->root, key);
    if (!node) return fallback;
    // Integers pass this test as well, so a file may say 3 where 3.0 is meant.
    if (!node->is_number()) WrongType(key, "a number");
    return *node->value<double>();
}

bool Settings::GetBool(std::string_view key, bool fallback) const {
    if (auto env = FromEnvironment(key)) {
        // The match is exact and case-sensitive: "True" or an empty variable reaches the throw
        // below.
        if (*env == "true" || *env == "1" || *env == "yes") return true;
        if (*env == "false" || *env == "0" || *env == "no") return false;
        throw SettingsError(fmt::format("environment variable {} is not true/false", EnvironmentName(key)));
    }
    const toml::node* node = Find(table_->root, key);
    if (!node) return fallback;
    if (!node->is_boolean()) WrongType(key, "true or false");
    return *node->value<bool>();
}

std::vector<std::string> Settings::GetStringList(std::string_view key,
                                                 std::vector<std::string> fallback) const {
    if (auto env = FromEnvironment(key)) {
        // Comma-separated in the environment.
        std::vector<std::string> out;
        std::string item;
        for (char c : *env) {
            if (c == ',') {
                out.push_back(item);
                item.clear();
            } else {
                item += c;
            }
        }
        // The last item has no comma after it, so it is added here. "a,b" gives two items, "a,"
        // gives "a" and an empty one, and an empty variable gives an empty list. Spaces around
        // commas are kept.
        if (!env->empty()) out.push_back(item);
        return out;
    }
    const toml::node* node = Find(table_->root, key);
    if (!node) return fallback;
    const toml::array* array = node->as_array();
    if (!array) WrongType(key, "a list of strings");
    std::vector<std::string> out;
    for (const auto& item : *array) {
        // One element of another type rejects the whole list, so callers never get a partial one.
        if (!item.is_string()) WrongType(key, "a list of strings");
        out.push_back(*item.value<std::string>());
    }
    return out;
}

std::vector<std::string> Settings::Keys() const {
    std::vector<std::string> keys;
    // A std::function is used because the lambda has to call itself by name. Tables are descended
    // into and not listed, so an empty table adds nothing, while an array is listed as a single
    // key.
    std::function<void(const toml::table&, const std::string&)> walk = [&](const toml::table& t,
                                                                           const std::string& prefix) {
        for (const auto& [k, v] : t) {
            std::string name = prefix.empty() ? std::string(k.str()) : prefix + "." + std::string(k.str());
            if (const toml::table* sub = v.as_table())
                walk(*sub, name);
            else
                keys.push_back(name);
        }
    };
    walk(table_->root, "");
    std::sort(keys.begin(), keys.end());
    return keys;
}

}  // namespace slg::platform
