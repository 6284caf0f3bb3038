// PrefsDatabase: SQLite storage of the stored preferences.
#include "platform/runtime/PrefsDatabase.h"

#include <sqlite3.h>

#include <utility>

namespace slg::platform {

namespace {

// Keeps each preference as a row of key, kind and value, and serves it through four statements
// prepared once and reused until the connection closes. A write binds its value and then hands
// over to FinishWrite, which binds the key and kind and runs the upsert; a read goes through
// SeekRow, which finds the row and checks its kind. Each use ends with a reset of the statement.
// SQLite errors become PlayerPrefsException carrying the file path.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL,"
    " value NOT NULL"
    ") WITHOUT ROWID";

// Keys and values only ever reach SQLite as bound parameters.
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
// The column order matters: SeekRow reads kind from column 0 and the Read methods take the value
// from column 1.
constexpr const char* kSelect = "SELECT kind, value FROM prefs WHERE key = ?1";
constexpr const char* kExists = "SELECT 1 FROM prefs WHERE key = ?1";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";

// Waiting for another connection's lock (a second process on the same file) instead of failing at once.
constexpr int kBusyTimeoutMillis = 5000;

// Leaves a statement ready for its next use whatever path the caller leaves by.
class StatementReset {
  public:
    explicit StatementReset(sqlite3_stmt* statement) : statement_(statement) {}
    // Resetting ends the statement's read or write, which would otherwise stay open on the file.
    // Bindings survive a reset, so they are cleared separately.
    ~StatementReset() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementReset(const StatementReset&) = delete;
    StatementReset& operator=(const StatementReset&) = delete;

  private:
    // Borrowed: PrefsDatabase::Release finalizes it.
    sqlite3_stmt* statement_;
};

}  // namespace

PrefsDatabase::PrefsDatabase(std::string path) : path_(std::move(path)) {
    // NOMUTEX leaves out SQLite's own locking of the connection, so callers must serialise their
    // use of this object; PlayerPrefs does so with its mutex.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        // A failed open may still hand back a handle. It holds the error text, so the message is
        // copied before the handle is closed.
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw PlayerPrefsException("cannot open preferences \"" + path_ + "\": " + message);
    }
    try {
        // Set before the first statement, since even the switch to WAL may have to wait for
        // another connection.
        sqlite3_busy_timeout(db_, kBusyTimeoutMillis);
        sqlite3_stmt* mode = Prepare("PRAGMA journal_mode=WAL");
        if (sqlite3_step(mode) == SQLITE_ROW) {
            journalMode_ = reinterpret_cast<const char*>(sqlite3_column_text(mode, 0));
        }
        sqlite3_finalize(mode);
        // FULL: the WAL is fsynced at every commit, so a returned write survives power loss as well as
        // a killed process (NORMAL in WAL mode would only guarantee the latter).
        Execute("PRAGMA synchronous=FULL");
        // The table must exist before the statements below are prepared, because preparing
        // resolves table and column names.
        Execute(kSchema);
        upsert_ = Prepare(kUpsert);
        select_ = Prepare(kSelect);
        exists_ = Prepare(kExists);
        delete_ = Prepare(kDelete);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the connection and the
        // statements prepared so far are released here.
        Release();
        throw;
    }
}

PrefsDatabase::~PrefsDatabase() {
    Release();
}

// Works on a partly built object, since finalizing a null statement does nothing. Statements go
// before the connection, which could not fully close while they exist; the nulls make a second
// call harmless.
void PrefsDatabase::Release() {
    for (sqlite3_stmt* statement : {upsert_, select_, exists_, delete_}) sqlite3_finalize(statement);
    upsert_ = select_ = exists_ = delete_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

// Reads the connection's latest error, so it must be called before another SQLite call replaces
// it.
void PrefsDatabase::Fail(const char* what) const {
    throw PlayerPrefsException(std::string(what) + " failed on \"" + path_ + "\": " + sqlite3_errmsg(db_));
}

void PrefsDatabase::Execute(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        throw PlayerPrefsException("preferences statement failed on \"" + path_ + "\": " + message);
    }
}

sqlite3_stmt* PrefsDatabase::Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
        Fail("preparing a preferences statement");
    }
    return statement;
}

void PrefsDatabase::FinishWrite(std::string_view key, PrefKind kind) {
    // Also clears parameter 3, which the caller bound, so a value never carries over to the next
    // write, even when this one throws.
    StatementReset reset(upsert_);
    // The explicit length allows keys without a terminating zero, and TRANSIENT makes SQLite take
    // its own copy.
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(upsert_, 2, static_cast<int>(kind));
    if (sqlite3_step(upsert_) != SQLITE_DONE) Fail("writing a preference");
}

void PrefsDatabase::WriteString(std::string_view key, std::string_view value) {
    sqlite3_bind_text(upsert_, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    FinishWrite(key, PrefKind::String);
}

void PrefsDatabase::WriteInteger(std::string_view key, int64_t value) {
    sqlite3_bind_int64(upsert_, 3, value);
    FinishWrite(key, PrefKind::Integer);
}

void PrefsDatabase::WriteFloat(std::string_view key, double value) {
    sqlite3_bind_double(upsert_, 3, value);
    FinishWrite(key, PrefKind::Float);
}

// The caller must already hold a StatementReset on select_: on success the statement stays on the
// row for the value to be read.
bool PrefsDatabase::SeekRow(std::string_view key, PrefKind kind) {
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(select_);
    if (rc == SQLITE_DONE) return false;
    if (rc != SQLITE_ROW) Fail("reading a preference");
    return sqlite3_column_int(select_, 0) == static_cast<int>(kind);
}

std::optional<std::string> PrefsDatabase::ReadString(std::string_view key) {
    StatementReset reset(select_);
    if (!SeekRow(key, PrefKind::String)) return std::nullopt;
    // The text pointer dies with the reset, so the result is copied out before the guard runs.
    // Text is fetched before its size so that the size counts the UTF-8 form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select_, 1));
    int size = sqlite3_column_bytes(select_, 1);
    return std::string(text ? text : "", static_cast<size_t>(size));
}

std::optional<int64_t> PrefsDatabase::ReadInteger(std::string_view key) {
    StatementReset reset(select_);
    if (!SeekRow(key, PrefKind::Integer)) return std::nullopt;
    return sqlite3_column_int64(select_, 1);
}

std::optional<double> PrefsDatabase::ReadFloat(std::string_view key) {
    StatementReset reset(select_);
    if (!SeekRow(key, PrefKind::Float)) return std::nullopt;
    return sqlite3_column_double(select_, 1);
}

bool PrefsDatabase::Contains(std::string_view key) {
    StatementReset reset(exists_);
    sqlite3_bind_text(exists_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(exists_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail("looking up a preference");
    return rc == SQLITE_ROW;
}

void PrefsDatabase::Delete(std::string_view key) {
    StatementReset reset(delete_);
    sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(delete_) != SQLITE_DONE) Fail("deleting a preference");
}

void PrefsDatabase::DeleteAll() {
    Execute("DELETE FROM prefs");
}

}  // namespace slg::platform
