// LD: the stored-preference calls, boolean parsing, protobuf JSON and the soldier caches.
#include "startup/LD.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"

#include <algorithm>
#include <cctype>

#include <google/protobuf/util/json_util.h>

#include "platform/runtime/PlayerPrefs.h"

namespace slg {

using platform::PlayerPrefs;

namespace {

// Keeps small typed values in the engine's preferences and builds soldier sprite names once each.
// Booleans and protobuf messages are stored as text, so GetItemBool and ParseObject parse what the
// matching setters wrote. Sprite names take two steps: GetSoldierMap finds or creates the entry of
// a soldier and action, and the caller hands that map to GetSoFrame, which fills it one frame at a
// time. The caches are static maps with no locking of their own, so calls that use them must not
// overlap across threads.
std::string TrimBlanks(std::string_view text) {
    const auto isBlank = [](unsigned char c) { return std::isspace(c) != 0; };
    auto begin = std::find_if_not(text.begin(), text.end(), isBlank);
    // The backward search stops at begin, so a text of blanks only gives an empty range. base()
    // turns the reverse position into the end just after the last non-blank.
    auto end = std::find_if_not(text.rbegin(), std::string_view::reverse_iterator(begin), isBlank).base();
    return std::string(begin, end);
}

// The sizes are compared first because std::equal reads b for as many characters as a has. The
// unsigned char parameters keep bytes above 127 within the range std::tolower accepts.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace

std::string LD::GetItem(std::string_view key) {
    return PlayerPrefs::GetString(key, "");
}

int LD::GetItemInt(std::string_view key) {
    return PlayerPrefs::GetInt(key, 0);
}

void LD::SetItem(std::string_view key, int value) {
    PlayerPrefs::SetInt(key, value);
}

void LD::SetItem(std::string_view key, std::string_view value) {
    PlayerPrefs::SetString(key, value);
}

void LD::SetItem(std::string_view key, bool value) {
    PlayerPrefs::SetString(key, value ? "True" : "False");
}

bool LD::GetItemBool(std::string_view key, bool defaultValue) {
    if (!PlayerPrefs::HasKey(key)) return defaultValue;
    // A key stored as an integer is present but reads as an empty text, so even a stored 1 ends at
    // defaultValue.
    const std::string text = TrimBlanks(PlayerPrefs::GetString(key, ""));
    if (EqualsIgnoreCase(text, "true")) return true;
    if (EqualsIgnoreCase(text, "false")) return false;
    return defaultValue;
}

bool LD::HasKey(std::string_view key) {
    return PlayerPrefs::HasKey(key);
}

void LD::SetObject(std::string_view key, const google::protobuf::Message& message) {
    std::string json;
    const auto status = google::protobuf::util::MessageToJsonString(message, &json);
    // Thrown before the write, so a failed conversion leaves the earlier stored text in place.
    if (!status.ok()) throw std::runtime_error("LD.SetObject: " + std::string(status.message()));
    PlayerPrefs::SetString(key, json);
}

void LD::ParseObject(std::string_view key, google::protobuf::Message& message) {
    const std::string json = GetItem(key);
    const auto status = google::protobuf::util::JsonStringToMessage(json, &message);
    if (!status.ok()) throw std::runtime_error("LD.GetObject: " + std::string(status.message()));
}

// The reference stays valid while the caches grow, because std::map does not move its nodes; a
// caller can hold it across GetSoFrame calls.
LD::SoldierActionMap& LD::GetSoldierMap(std::string_view soName, std::string_view act) {
    auto soldier = SoNameMap.find(soName);
    if (soldier == SoNameMap.end())
        soldier = SoNameMap.emplace(std::string(soName), decltype(soldier->second){}).first;
    auto& actions = soldier->second;
    // The inner map has the default comparison, so it needs a real string as key; the outer one
    // compares with std::less<> and takes the view directly.
    auto action = actions.find(std::string(act));
    if (action == actions.end()) {
        SoldierActionMap directions;
        // operator[] alone creates the empty map of a direction. GetSoFrame adds frames but no
        // directions, so it depends on these five.
        for (int dir = 1; dir <= 5; ++dir) directions[dir];
        action = actions.emplace(std::string(act), std::move(directions)).first;
    }
    return action->second;
}

const std::string& LD::GetSoFrame(SoldierActionMap& dic, std::string_view soName, std::string_view act,
                                  int dir, int index) {
    auto direction = dic.find(dir);
    if (direction == dic.end()) throw std::out_of_range("LD.GetSoFrame: no direction " + std::to_string(dir));
    auto& frames = direction->second;
    auto frame = frames.find(index);
    if (frame == frames.end()) {
        std::string name;
        // The 8 covers three underscores, one direction digit and an index of up to four digits; a
        // longer index only makes the text grow.
        name.reserve(soName.size() + act.size() + 8);
        name.append(soName).append("_").append(act).append("_").append(std::to_string(dir)).append("_");
        name.append(std::to_string(index));
        frame = frames.emplace(index, std::move(name)).first;
    }
    return frame->second;
}

// The cache key keeps the letter case it was given: "Archer" and "ARCHER" take two entries, both
// holding "hero_archer".
const std::string& LD::GetSoABName(std::string_view soName) {
    auto cached = dicSoABName.find(soName);
    if (cached == dicSoABName.end()) {
        std::string name = "hero_";
        for (char c : soName) name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        cached = dicSoABName.emplace(std::string(soName), std::move(name)).first;
    }
    return cached->second;
}

// The scripts' view. The message and soldier-cache operations stay native: the scripts keep messages
// with their own protobuf module and the frame caches serve the native unit sprites.
void RegisterLD() {
    // The lambdas settle on one SetItem overload per value type, where the bare function address
    // would be ambiguous, and turn script strings into views.
    platform::Reflect::Class<LD>("LD")
        .StaticMethod("GetItem", [](const std::string& key) { return LD::GetItem(key); })
        .StaticMethod("GetItemInt", [](const std::string& key) { return LD::GetItemInt(key); })
        .StaticMethod("SetItem", [](const std::string& key, int value) { LD::SetItem(key, value); })
        .StaticMethod("SetItem", [](const std::string& key,
                                    const std::string& value) { LD::SetItem(key, std::string_view(value)); })
        .StaticMethod("SetItem", [](const std::string& key, bool value) { LD::SetItem(key, value); })
        .StaticMethod("GetItemBool",
                      [](const std::string& key, bool fallback) { return LD::GetItemBool(key, fallback); })
        .StaticMethod("HasKey", [](const std::string& key) { return LD::HasKey(key); })
        .StaticMethod("GetSoABName", [](const std::string& name) { return LD::GetSoABName(name); });
}

}  // namespace slg
