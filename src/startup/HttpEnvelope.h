// HttpEnvelope: the encrypted JSON envelope {"dt":..., "data":...} around start-up and platform-service
// requests and answers. Pure functions; the key salt is passed in by the caller (it is a build setting).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace slg {

class HttpEnvelope {
  public:
    using Key = std::array<std::uint8_t, 16>;

    // The salt the client and the local services use when the settings name none. It lives in
    // settings.toml `[startup] key_salt`; this copy is only the fallback and must stay equal to it.
    static constexpr std::string_view kDefaultKeySalt = "d805f6b817a555b7ffdb1c21324699ed";

    // 32 lower-case hexadecimal characters.
    static bool IsValidKeySalt(std::string_view salt);

    // "dt": the sender's local time as 17 digits yyyyMMddHHmmssfff. `localWallMillis` counts from
    // 1970-01-01 00:00 of the local wall clock (the convention of DC.GetLocalTime).
    static std::string FormatDt(std::int64_t localWallMillis);

    // The key of a message: the first 16 characters of the lower-case hex MD5 of dt + salt, as bytes.
    static Key KeyFor(std::string_view dt, std::string_view salt);

    // Base64 of the zero-padded AES-128-ECB cipher text of the text's bytes.
    static std::string Encrypt(std::string_view text, const Key& key);

    // The decrypted bytes, zero padding kept. Throws std::invalid_argument when `base64` is not valid
    // Base64 or does not decode to a multiple of 16 bytes.
    static std::string Decrypt(std::string_view base64, const Key& key);

    // The envelope JSON for `message`: members "dt" then "data", no white space.
    static std::string Encode(std::string_view message, std::string_view dt, std::string_view salt);

    // Reads an envelope: "dt" and "data" as texts (empty when absent), "data" decrypted with the key of
    // "dt". The result keeps the zero padding. Throws std::invalid_argument on text that is not a JSON
    // object and on "data" that Decrypt refuses.
    static std::string Parse(std::string_view envelope, std::string_view salt);

    // Drops NUL characters at both ends (what every caller does with a parsed payload).
    static std::string TrimNul(std::string_view text);

    // The platform-service body scrambling: byte i XOR (i & 0xFF). Its own inverse.
    static std::string Scramble(std::string_view bytes);
};

}  // namespace slg
