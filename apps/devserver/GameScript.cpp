// GameScript: JSON reading.
#include "devserver/GameScript.h"

#include <rapidjson/document.h>

#include <charconv>
#include <fstream>
#include <stdexcept>

namespace slg::devserver {

namespace {

// Reads a script from JSON text or a file into the frames sent on connect and the frames for each
// command number. Both places accept a single frame or an array of them, and this helper makes a
// list of either. Any malformed part throws, so a caller never gets a half-read script.
std::vector<ScriptedFrame> SpecListFromValue(const rapidjson::Value& value) {
    std::vector<ScriptedFrame> frames;
    if (value.IsArray()) {
        for (const auto& item : value.GetArray()) frames.push_back(ScriptedFrame::FromJsonValue(item));
    } else {
        frames.push_back(ScriptedFrame::FromJsonValue(value));
    }
    return frames;
}

rapidjson::Document ParseObject(const std::string& json, const char* what) {
    rapidjson::Document document;
    document.Parse(json.c_str(), json.size());
    // Valid JSON of another kind, such as an array at the top, is refused like a syntax error,
    // since FindMember needs an object.
    if (document.HasParseError() || !document.IsObject()) {
        throw std::invalid_argument(std::string(what) + " is not a JSON object");
    }
    return document;
}

}  // namespace

GameScript GameScript::FromJson(const std::string& json) {
    const auto document = ParseObject(json, "game script");
    GameScript script;
    // Both members are optional; an absent one leaves its container empty.
    if (auto it = document.FindMember("onConnect"); it != document.MemberEnd()) {
        script.onConnect = SpecListFromValue(it->value);
    }
    if (auto it = document.FindMember("answers"); it != document.MemberEnd()) {
        if (!it->value.IsObject()) throw std::invalid_argument("game script \"answers\" must be an object");
        for (const auto& member : it->value.GetObject()) {
            const std::string_view name(member.name.GetString(), member.name.GetStringLength());
            std::int32_t command = 0;
            auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), command);
            // The number must use up the whole key: "12x" stops at the x and "99999999999" is out
            // of range for 32 bits, so both throw. "-5" is accepted.
            if (name.empty() || ec != std::errc() || ptr != name.data() + name.size()) {
                throw std::invalid_argument("game script answer keys are command numbers, got \"" +
                                            std::string(name) + "\"");
            }
            // Keys are compared as numbers, so "7" and "07" name the same command and the later
            // one replaces the earlier.
            script.answers[command] = SpecListFromValue(member.value);
        }
    }
    return script;
}

GameScript GameScript::FromFile(const std::filesystem::path& path) {
    // Binary mode hands the parser the file's bytes without newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read game script " + path.string());
    const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromJson(json);
}

}  // namespace slg::devserver
