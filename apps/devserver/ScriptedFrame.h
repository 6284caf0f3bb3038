// ScriptedFrame: one frame the game server sends: a CMDResult built from a few fields, or raw payload
// bytes, under a frame type.
//
// JSON form (game script files):
//   {"type": 32, "cmd": 131, "status": 0, "msgTime": 1700000000000, "common": {"k": "v"}}
//   {"type": 9, "payloadBase64": "CGQ="}
// "type" defaults to 32; in a command's answer "cmd" defaults to that command and "msgTime" to now.
#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace slg::devserver {

struct ScriptedFrame {
    std::int32_t type = 32;
    std::optional<std::string> rawPayload;
    std::optional<std::int32_t> cmd;
    std::int32_t status = 0;
    std::optional<std::int64_t> msgTime;
    std::vector<std::pair<std::string, std::string>> commonMsg;

    // The whole frame: type, payload, Adler-32.
    std::string EncodeFrame(std::int32_t defaultCmd, std::int64_t nowMillis) const;

    static ScriptedFrame Raw(std::int32_t type, std::string payload);
    // Throw std::invalid_argument for a malformed JSON object.
    static ScriptedFrame FromJson(const std::string& json);
    static ScriptedFrame FromJsonValue(const rapidjson::Value& value);
};

}  // namespace slg::devserver
