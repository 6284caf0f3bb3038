// PlayerPrefs: the engine's stored preferences — a typed key-value store that survives restarts.
// Static API. The file is "prefs.sqlite" in Application::persistentDataPath() and follows that folder when
// it changes; Open(path) pins another file until Close(). Every Set is durable when it returns.
// Main thread use is the norm, but calls are serialised so another thread may read or write too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/PrefsDatabase.h"

namespace slg::platform {

class PlayerPrefs {
  public:
    static constexpr const char* kFileName = "prefs.sqlite";

    // Pins the store to the database at path (created when missing, parent folder too).
    // Throws PlayerPrefsException when the file cannot be opened.
    static void Open(const std::string& path);
    // Closes the file; the next call opens the one in the persistent data folder again.
    static void Close();
    static bool IsOpen();
    // The file in use, or empty when none is open yet.
    static std::string CurrentPath();

    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});

    // 32-bit integers like the engine's; a stored 64-bit value outside that range reads as the default.
    static void SetInt(std::string_view key, int32_t value);
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);

    // 64-bit integers (Lua integers); shares the integer kind with SetInt.
    static void SetLong(std::string_view key, int64_t value);
    static int64_t GetLong(std::string_view key, int64_t defaultValue = 0);

    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Nothing to flush: each write has already been committed and synced.
    static void Save();
};

}  // namespace slg::platform
