// PrefsDatabase: one SQLite file holding the stored preferences, one row per key.
// Every write is its own committed transaction on a WAL journal with full syncing, so a value is on disk
// (journal fsynced) before the write returns and survives the process being killed right after.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace slg::platform {

// Raised when the preferences file cannot be opened, read or written.
class PlayerPrefsException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The stored kind of a value; a read in another kind yields the reader's default.
enum class PrefKind : int { String = 1, Integer = 2, Float = 3 };

class PrefsDatabase {
  public:
    // Opens (creating when missing) the database at path. Throws PlayerPrefsException.
    explicit PrefsDatabase(std::string path);
    ~PrefsDatabase();
    PrefsDatabase(const PrefsDatabase&) = delete;
    PrefsDatabase& operator=(const PrefsDatabase&) = delete;

    const std::string& path() const { return path_; }
    // The journal mode SQLite actually granted ("wal" unless the file system refuses shared memory).
    const std::string& journalMode() const { return journalMode_; }

    void WriteString(std::string_view key, std::string_view value);
    void WriteInteger(std::string_view key, int64_t value);
    void WriteFloat(std::string_view key, double value);

    std::optional<std::string> ReadString(std::string_view key);
    std::optional<int64_t> ReadInteger(std::string_view key);
    std::optional<double> ReadFloat(std::string_view key);

    bool Contains(std::string_view key);
    void Delete(std::string_view key);
    void DeleteAll();

  private:
    void Release();
    void Execute(const char* sql);
    sqlite3_stmt* Prepare(const char* sql);
    [[noreturn]] void Fail(const char* what) const;
    // Runs the upsert statement whose value has already been bound to parameter 3.
    void FinishWrite(std::string_view key, PrefKind kind);
    // Positions the select statement on key's row; false when the key is absent or of another kind.
    bool SeekRow(std::string_view key, PrefKind kind);

    std::string path_;
    std::string journalMode_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* exists_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
};

}  // namespace slg::platform
