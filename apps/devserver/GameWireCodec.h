// GameWireCodec: the two messages the game server reads and writes, in protobuf wire format, by hand:
//   CMDMsg     1 Cmd (enum, varint)  2 Message (repeated string)
//   CMDResult  1 Cmd (enum)  2 Status (int32)  3 MsgTime (int64)  30 CommonMsg (map<string,string>)
// Other CMDResult fields are not produced here; unknown fields are skipped on reading. Swapping this
// file for the generated classes changes nothing else.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace slg::devserver {

struct CmdMsgFields {
    std::int32_t cmd = 0;
    std::vector<std::string> messages;
};

struct CmdResultFields {
    std::int32_t cmd = 0;
    std::int32_t status = 0;
    std::int64_t msgTime = 0;
    std::vector<std::pair<std::string, std::string>> commonMsg;
};

class GameWireCodec {
  public:
    static std::string EncodeCmdMsg(const CmdMsgFields& message);
    // None when the bytes are not a well-formed message.
    static std::optional<CmdMsgFields> DecodeCmdMsg(std::string_view bytes);

    static std::string EncodeCmdResult(const CmdResultFields& result);
    static std::optional<CmdResultFields> DecodeCmdResult(std::string_view bytes);
};

}  // namespace slg::devserver
