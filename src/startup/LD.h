// LD: the local store — typed reads and writes over the engine's stored preferences, the protobuf
// message form, and the soldier sprite name caches of the unit sprite materials.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include <google/protobuf/message.h>

namespace slg {

class LD {
  public:
    // direction (1..5) -> frame index -> frame name
    using SoldierActionMap = std::map<int, std::map<int, std::string>>;
    // soldier name -> action name -> SoldierActionMap
    using SoldierNameMap = std::map<std::string, std::map<std::string, SoldierActionMap>, std::less<>>;

    // Process-wide caches, filled on first request and never cleared, so a name is built once and the
    // per-frame lookups hand back the same text object.
    static inline SoldierNameMap SoNameMap;
    static inline std::map<std::string, std::string, std::less<>> dicSoABName;

    // The stored text; empty when absent (or stored as an integer).
    static std::string GetItem(std::string_view key);
    // The stored integer; 0 when absent (or stored as a text).
    static int GetItemInt(std::string_view key);

    static void SetItem(std::string_view key, int value);
    static void SetItem(std::string_view key, std::string_view value);
    // Kept so a string literal is stored as text, not taken for a bool.
    static void SetItem(std::string_view key, const char* value) { SetItem(key, std::string_view(value)); }
    // Stored as the text "True" or "False".
    static void SetItem(std::string_view key, bool value);

    // The stored text read as a boolean ("true"/"false" in any letter case, blanks around ignored);
    // `defaultValue` when the key is absent or the text is no boolean.
    static bool GetItemBool(std::string_view key, bool defaultValue);
    static bool HasKey(std::string_view key);

    // Stores a message as its protobuf JSON text.
    static void SetObject(std::string_view key, const google::protobuf::Message& message);
    // Parses the stored text as the JSON form of T; text that is no valid JSON of T throws
    // std::runtime_error with the protobuf runtime's parse error.
    template <typename T>
    static T GetObject(std::string_view key) {
        T message;
        ParseObject(key, message);
        return message;
    }
    static void ParseObject(std::string_view key, google::protobuf::Message& message);

    // The cache entry of soldier `soName` and action `act`; made on first request with empty maps for
    // the directions 1 to 5.
    static SoldierActionMap& GetSoldierMap(std::string_view soName, std::string_view act);
    // soName + "_" + act + "_" + dir + "_" + index, cached in dic[dir]; the same text object on every
    // later request. `dir` must be 1 to 5 (std::out_of_range otherwise).
    static const std::string& GetSoFrame(SoldierActionMap& dic, std::string_view soName, std::string_view act,
                                         int dir, int index);
    // "hero_" followed by the soldier name in lower case, cached per name.
    static const std::string& GetSoABName(std::string_view soName);
};

}  // namespace slg
