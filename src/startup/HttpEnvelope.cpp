// HttpEnvelope: dt formatting, key derivation and the JSON envelope on the shared codec.
#include "startup/HttpEnvelope.h"
#include "platform/base/JsonNesting.h"
#include "platform/base/TextUtil.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <ctime>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/codec/Aes128Ecb.h"
#include "platform/codec/Base64.h"
#include "platform/codec/Md5.h"

namespace slg {

namespace {

// A member read "as text": strings as they are, other scalars in their JSON spelling, absent as empty.
std::string MemberText(const rapidjson::Value& object, const char* name) {
    auto it = object.FindMember(name);
    // A JSON null counts as absent.
    if (it == object.MemberEnd() || it->value.IsNull()) return {};
    // The explicit length keeps NUL characters inside the string.
    if (it->value.IsString()) return std::string(it->value.GetString(), it->value.GetStringLength());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // Numbers and booleans become their JSON text, so 5 reads as "5"; an array or object would
    // come out as its whole JSON.
    it->value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace

bool HttpEnvelope::IsValidKeySalt(std::string_view salt) {
    if (salt.size() != 32) return false;
    for (char c : salt) {
        // Upper-case digits are refused because the salt is hashed as text, where "A" and "a" lead
        // to different keys.
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string HttpEnvelope::FormatDt(std::int64_t localWallMillis) {
    // Floor division keeps times before 1970 well formed.
    std::int64_t seconds = localWallMillis / 1000;
    std::int64_t millis = localWallMillis % 1000;
    if (millis < 0) {
        millis += 1000;
        seconds -= 1;
    }
    const std::time_t asTime = static_cast<std::time_t>(seconds);
    std::tm fields{};
    // The millis are already local wall time, so they are broken down without any further offset.
    gmtime_r(&asTime, &fields);
    return fmt::format("{:04d}{:02d}{:02d}{:02d}{:02d}{:02d}{:03d}", fields.tm_year + 1900, fields.tm_mon + 1,
                       fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec,
                       static_cast<int>(millis));
}

// Both sides must join dt and salt in this order to reach the same key. Each key byte is the
// character code of a hex digit, not a raw digest byte.
HttpEnvelope::Key HttpEnvelope::KeyFor(std::string_view dt, std::string_view salt) {
    std::string material(dt);
    material.append(salt);
    const std::string hex = platform::Md5::HexOf(material);
    return platform::Aes128Ecb::KeyFromBytes(std::string_view(hex).substr(0, 16));
}

std::string HttpEnvelope::Encrypt(std::string_view text, const Key& key) {
    return platform::Base64::Encode(platform::Aes128Ecb::Encrypt(text, key));
}

std::string HttpEnvelope::Decrypt(std::string_view base64, const Key& key) {
    auto cipher = platform::Base64::TryDecode(base64);
    if (!cipher) throw std::invalid_argument("envelope data is not valid Base64");
    return platform::Aes128Ecb::Decrypt(*cipher, key);
}

std::string HttpEnvelope::Encode(std::string_view message, std::string_view dt, std::string_view salt) {
    // The dt written below must be the one used for this key, since Parse derives its key from the
    // envelope's own dt.
    const std::string data = Encrypt(message, KeyFor(dt, salt));
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("dt");
    writer.String(dt.data(), static_cast<rapidjson::SizeType>(dt.size()));
    writer.Key("data");
    writer.String(data.data(), static_cast<rapidjson::SizeType>(data.size()));
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::string HttpEnvelope::Parse(std::string_view envelope, std::string_view salt) {
    rapidjson::Document document;
    // Checked before parsing: the iterative flag keeps the parser itself off the call stack, but
    // MemberText's writer still recurses into a nested member.
    if (!platform::JsonNesting::Within(envelope)) throw std::invalid_argument("envelope nests too deeply");
    document.Parse<rapidjson::kParseIterativeFlag>(envelope.data(), envelope.size());
    // The object test also protects MemberText, because FindMember requires an object.
    if (document.HasParseError() || !document.IsObject()) {
        throw std::invalid_argument("envelope is not a JSON object");
    }
    // A missing dt reads as empty, so the key then comes from the salt alone.
    const std::string dt = MemberText(document, "dt");
    const std::string data = MemberText(document, "data");
    return Decrypt(data, KeyFor(dt, salt));
}

std::string HttpEnvelope::TrimNul(std::string_view text) {
    // The length of 1 is needed: built from the bare literal, the view would stop at the NUL and
    // be empty. NULs inside the text stay.
    return std::string(platform::Trim(text, std::string_view("\0", 1)));
}

std::string HttpEnvelope::Scramble(std::string_view bytes) {
    std::string out(bytes);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The mask makes the pattern repeat every 256 bytes, so bytes 0 and 256 stay unchanged.
        // "AAA" (41 41 41 in hex) becomes 41 40 43, and a second pass restores it.
        out[i] = static_cast<char>(static_cast<unsigned char>(out[i]) ^ static_cast<unsigned char>(i & 0xFF));
    }
    return out;
}

}  // namespace slg
