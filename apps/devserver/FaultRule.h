// FaultRule: one injected fault of the local services and which requests it hits.
//
// Text form (command line and tests): MATCH:EFFECT[,EFFECT...]
//   MATCH   "/exact/path", "/prefix/*", "*" (every request) or "#N" (every request on the N-th
//           accepted connection, counting from 1)
//   EFFECT  stall=N    send N body bytes, then nothing more (the connection stays open)
//           close=N    send N body bytes, then close the connection
//           corrupt=N  flip the body byte at offset N
//           delay=MS   wait before answering
//           rate=BPS   send the body at most BPS bytes per second
//           status=C   answer status C instead of the real answer
//           hangup     close the connection without answering
//           times=N    only the first N matching requests (default: all)
// Body offsets count the bytes of this response's body (for a range answer, from its first byte).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace slg::devserver {

struct FaultRule {
    std::string pathPattern;       // empty when the rule matches by connection
    std::uint64_t connection = 0;  // 1-based connection number; 0: any
    std::optional<std::uint64_t> stallAfter;
    std::optional<std::uint64_t> closeAfter;
    std::optional<std::uint64_t> corruptAt;
    std::uint32_t delayMillis = 0;
    std::uint64_t bytesPerSecond = 0;  // 0: no limit
    unsigned status = 0;               // 0: the real answer
    bool hangup = false;
    std::optional<std::uint64_t> times;  // none: unlimited

    // Throws std::invalid_argument with the reason for malformed text.
    static FaultRule Parse(std::string_view text);
    std::string ToString() const;

    bool Matches(std::string_view path, std::uint64_t connectionNumber) const;
};

}  // namespace slg::devserver
