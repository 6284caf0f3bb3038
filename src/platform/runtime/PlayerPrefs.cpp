// PlayerPrefs: the static facade over the current PrefsDatabase.
#include "platform/runtime/PlayerPrefs.h"

#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/base/Application.h"

namespace slg::platform {

namespace {

// Routes typed reads and writes to one process-wide database object, guarded by one mutex. A call
// takes the lock, works out which file is wanted, opens or reopens it if needed, and runs a small
// operation on it while the lock is still held. Open, Close, IsOpen and CurrentPath take the same
// lock but work on the state directly, so the two queries never cause a file to be opened.
struct PrefsState {
    std::mutex mutex;
    std::unique_ptr<PrefsDatabase> database;
    // Set by Open(path): the store stays on that file instead of following the persistent folder.
    std::optional<std::string> pinnedPath;
};

PrefsState& State() {
    static PrefsState state;
    return state;
}

std::string DefaultPath() {
    return Application::persistentDataPath() + "/" + PlayerPrefs::kFileName;
}

void OpenAt(PrefsState& state, const std::string& path) {
    // The old connection is closed before the new one opens. If opening throws, database stays
    // null, so the next call tries again instead of using the previous file.
    state.database.reset();
    std::error_code ignored;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has no parent and skips this step. If a missing folder cannot be created,
    // the open below throws.
    if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
    state.database = std::make_unique<PrefsDatabase>(path);
}

// The database for the current call, reopened when the persistent folder has moved. Caller holds the lock.
PrefsDatabase& Current(PrefsState& state) {
    const std::string wanted = state.pinnedPath ? *state.pinnedPath : DefaultPath();
    if (!state.database || state.database->path() != wanted) OpenAt(state, wanted);
    return *state.database;
}

// The operation must not call back into PlayerPrefs, because the mutex is not recursive. Plain
// auto returns by value, so no result refers into the database once the lock is released.
template <typename Operation>
auto WithDatabase(Operation&& operation) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    return operation(Current(state));
}

}  // namespace

void PlayerPrefs::Open(const std::string& path) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // The pin is dropped first and set only after a successful open, so when OpenAt throws, later
    // calls go to the default file rather than to the path that failed.
    state.pinnedPath.reset();
    OpenAt(state, path);
    state.pinnedPath = path;
}

void PlayerPrefs::Close() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.database.reset();
    state.pinnedPath.reset();
}

bool PlayerPrefs::IsOpen() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    return state.database != nullptr;
}

std::string PlayerPrefs::CurrentPath() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    return state.database ? state.database->path() : std::string();
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    WithDatabase([&](PrefsDatabase& db) { db.WriteString(key, value); });
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return WithDatabase(
        [&](PrefsDatabase& db) { return db.ReadString(key).value_or(std::string(defaultValue)); });
}

void PlayerPrefs::SetInt(std::string_view key, int32_t value) {
    WithDatabase([&](PrefsDatabase& db) { db.WriteInteger(key, value); });
}

int32_t PlayerPrefs::GetInt(std::string_view key, int32_t defaultValue) {
    return WithDatabase([&](PrefsDatabase& db) {
        std::optional<int64_t> stored = db.ReadInteger(key);
        // The integer kind is shared with SetLong, so the range is checked before narrowing: a
        // stored 3000000000 yields defaultValue, not a wrapped negative number.
        if (!stored || *stored < std::numeric_limits<int32_t>::min() ||
            *stored > std::numeric_limits<int32_t>::max()) {
            return defaultValue;
        }
        return static_cast<int32_t>(*stored);
    });
}

void PlayerPrefs::SetLong(std::string_view key, int64_t value) {
    WithDatabase([&](PrefsDatabase& db) { db.WriteInteger(key, value); });
}

int64_t PlayerPrefs::GetLong(std::string_view key, int64_t defaultValue) {
    return WithDatabase([&](PrefsDatabase& db) { return db.ReadInteger(key).value_or(defaultValue); });
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    WithDatabase([&](PrefsDatabase& db) { db.WriteFloat(key, value); });
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return WithDatabase([&](PrefsDatabase& db) {
        std::optional<double> stored = db.ReadFloat(key);
        return stored ? static_cast<float>(*stored) : defaultValue;
    });
}

bool PlayerPrefs::HasKey(std::string_view key) {
    return WithDatabase([&](PrefsDatabase& db) { return db.Contains(key); });
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    WithDatabase([&](PrefsDatabase& db) { db.Delete(key); });
}

void PlayerPrefs::DeleteAll() {
    WithDatabase([](PrefsDatabase& db) { db.DeleteAll(); });
}

void PlayerPrefs::Save() {}

}  // namespace slg::platform
