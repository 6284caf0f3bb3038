// GameFrame: the binary frames of the game connection.
//   client to server: 2-byte frame type (big-endian, low 16 bits of the value), payload, 4-byte
//                     Adler-32 (big-endian) of type and payload;
//   server to client: 2-byte frame type (big-endian, read as signed), payload, 4 trailing bytes.
// The same layout serves both ends; only the client's side checks the trailer (the server does).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace slg {

class GameFrame {
  public:
    static constexpr std::int32_t kCommandType = 32;          // E_PTCL_CMD: every client command
    static constexpr std::int32_t kHeartbeatAnswerType = 34;  // the heartbeat answer (pong)
    static constexpr std::int32_t kHeartbeatCommand = 115;    // the CMDMsg command of the heartbeat
    static constexpr std::size_t kTypeSize = 2;
    static constexpr std::size_t kTrailerSize = 4;
    static constexpr std::size_t kMinimumSize = kTypeSize + kTrailerSize;

    // Type bytes, payload and the Adler-32 of both.
    static std::string Encode(std::int32_t type, std::string_view payload);

    // The frame type as a signed 16-bit number (0x8001 reads as -32767); none below 2 bytes.
    static std::optional<std::int16_t> ReadType(std::string_view frame);

    // The bytes between the type and the trailer; none below 6 bytes.
    static std::optional<std::string_view> ReadPayload(std::string_view frame);

    // The trailer equals the Adler-32 of everything before it (false below 6 bytes).
    static bool HasValidChecksum(std::string_view frame);
};

}  // namespace slg
