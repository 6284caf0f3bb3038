// GameFrame: frame layout and checksum on the shared Adler-32.
#include "net/GameFrame.h"

#include "platform/codec/Adler32.h"

namespace slg {

namespace {

// Builds and takes apart frames, writing numbers byte by byte so the layout doesn't depend on the
// machine's byte order. Encode appends a checksum; ReadType and ReadPayload check only the length,
// so a caller who wants the trailer verified must call HasValidChecksum separately.
void AppendBigEndian32(std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>((value >> 24) & 0xFF));
    out.push_back(static_cast<char>((value >> 16) & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
    out.push_back(static_cast<char>(value & 0xFF));
}

std::uint32_t ReadBigEndian32(std::string_view bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
    return value;
}

}  // namespace

std::string GameFrame::Encode(std::int32_t type, std::string_view payload) {
    const auto low = static_cast<std::uint32_t>(type) & 0xFFFFu;
    std::string frame;
    frame.reserve(kMinimumSize + payload.size());
    frame.push_back(static_cast<char>((low >> 8) & 0xFF));
    frame.push_back(static_cast<char>(low & 0xFF));
    frame.append(payload);
    // The checksum is computed before the call appends anything, so it covers type and payload
    // only.
    AppendBigEndian32(frame, platform::Adler32::Of(frame));
    return frame;
}

std::optional<std::int16_t> GameFrame::ReadType(std::string_view frame) {
    if (frame.size() < kTypeSize) return std::nullopt;
    // Without the unsigned char step, a byte like 0xFF could sign-extend and spoil the combined
    // value.
    const auto high = static_cast<std::uint16_t>(static_cast<unsigned char>(frame[0]));
    const auto low = static_cast<std::uint16_t>(static_cast<unsigned char>(frame[1]));
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((high << 8) | low));
}

// The result is a view into the caller's buffer, which must outlive it; a 6-byte frame yields an
// empty payload, not none.
std::optional<std::string_view> GameFrame::ReadPayload(std::string_view frame) {
    if (frame.size() < kMinimumSize) return std::nullopt;
    return frame.substr(kTypeSize, frame.size() - kMinimumSize);
}

bool GameFrame::HasValidChecksum(std::string_view frame) {
    if (frame.size() < kMinimumSize) return false;
    const auto body = frame.substr(0, frame.size() - kTrailerSize);
    return ReadBigEndian32(frame.substr(body.size())) == platform::Adler32::Of(body);
}

}  // namespace slg
