// ScriptedFrame: JSON reading and frame encoding.
#include "devserver/ScriptedFrame.h"

#include <stdexcept>

#include "devserver/GameWireCodec.h"
#include "net/GameFrame.h"
#include "platform/codec/Base64.h"

namespace slg::devserver {

namespace {

// Reads scripted game frames from JSON and encodes them for sending. A frame is either raw payload
// bytes or the fields of a command result, and rawPayload being set decides which. Fields that
// depend on the moment of sending stay empty while reading and are filled in by EncodeFrame, so
// one parsed frame can answer different commands at different times. Malformed input surfaces as
// std::invalid_argument while reading, before anything is encoded.
std::int32_t Int32Member(const rapidjson::Value& object, const char* name, std::int32_t fallback) {
    auto it = object.FindMember(name);
    if (it == object.MemberEnd()) return fallback;
    // IsInt also refuses whole numbers beyond 32 bits and values written as 1.0. Only a missing
    // member gets the fallback; a null one throws.
    if (!it->value.IsInt())
        throw std::invalid_argument(std::string("game frame \"") + name + "\" must be an integer");
    return it->value.GetInt();
}

}  // namespace

ScriptedFrame ScriptedFrame::FromJsonValue(const rapidjson::Value& value) {
    if (!value.IsObject()) throw std::invalid_argument("a game frame must be a JSON object");
    ScriptedFrame frame;
    frame.type = Int32Member(value, "type", 32);
    // A raw payload wins: the remaining members are then neither read nor checked.
    if (auto it = value.FindMember("payloadBase64"); it != value.MemberEnd()) {
        if (!it->value.IsString()) throw std::invalid_argument("game frame \"payloadBase64\" must be a text");
        auto bytes = platform::Base64::TryDecode(it->value.GetString());
        if (!bytes) throw std::invalid_argument("game frame \"payloadBase64\" is not valid Base64");
        frame.rawPayload = std::move(*bytes);
        return frame;
    }
    // Left empty when absent, so that EncodeFrame can tell "not given" from an explicit 0.
    if (value.HasMember("cmd")) frame.cmd = Int32Member(value, "cmd", 0);
    frame.status = Int32Member(value, "status", 0);
    if (auto it = value.FindMember("msgTime"); it != value.MemberEnd()) {
        if (!it->value.IsInt64()) throw std::invalid_argument("game frame \"msgTime\" must be an integer");
        frame.msgTime = it->value.GetInt64();
    }
    if (auto it = value.FindMember("common"); it != value.MemberEnd()) {
        if (!it->value.IsObject()) throw std::invalid_argument("game frame \"common\" must be an object");
        for (const auto& member : it->value.GetObject()) {
            if (!member.value.IsString())
                throw std::invalid_argument("game frame \"common\" values must be texts");
            // Pairs keep the script's order, and a repeated name is kept twice.
            frame.commonMsg.emplace_back(member.name.GetString(), member.value.GetString());
        }
    }
    return frame;
}

std::string ScriptedFrame::EncodeFrame(std::int32_t defaultCmd, std::int64_t nowMillis) const {
    // Tests whether a payload is set, not its length: an empty one is still sent raw, and both
    // arguments are ignored.
    if (rawPayload) return GameFrame::Encode(type, *rawPayload);
    CmdResultFields result;
    // A script of {"status": 5} answering command 131 gives cmd 131, status 5 and the time passed
    // in.
    result.cmd = cmd.value_or(defaultCmd);
    result.status = status;
    result.msgTime = msgTime.value_or(nowMillis);
    result.commonMsg = commonMsg;
    return GameFrame::Encode(type, GameWireCodec::EncodeCmdResult(result));
}

ScriptedFrame ScriptedFrame::Raw(std::int32_t type, std::string payload) {
    ScriptedFrame frame;
    frame.type = type;
    frame.rawPayload = std::move(payload);
    return frame;
}

ScriptedFrame ScriptedFrame::FromJson(const std::string& json) {
    rapidjson::Document document;
    document.Parse(json.c_str(), json.size());
    if (document.HasParseError()) throw std::invalid_argument("game frame is not JSON");
    // Valid JSON that is no object, such as [], gets this far and is refused there.
    return FromJsonValue(document);
}

}  // namespace slg::devserver
