// GameScript: reading scripted frames and answers.
#include "devserver/GameScript.h"

#include <gtest/gtest.h>

#include "devserver/GameWireCodec.h"
#include "net/GameFrame.h"

namespace slg::devserver {
namespace {

// Checks how a JSON script becomes the frames a game server sends, on connect or in answer to a
// command number. Each entry holds either raw payload bytes or the fields of a command result, and
// encoding turns it into a checksummed frame. The tests encode entries and decode them again to
// see which values come from the script and which from the caller.
TEST(GameScript, ReadsFramesAndAnswers) {
    const auto script = GameScript::FromJson(R"({
        "onConnect": [{"type": 9, "payloadBase64": "AAE="}, {"cmd": 131, "common": {"a": "b"}}],
        "answers": {"100": {"status": 2, "msgTime": 5}, "-3": [{"type": 33, "payloadBase64": ""}]}
    })");
    ASSERT_EQ(script.onConnect.size(), 2u);
    EXPECT_EQ(script.onConnect[0].type, 9);
    // The length is given because the payload starts with a zero byte, at which a plain literal
    // would end.
    EXPECT_EQ(script.onConnect[0].rawPayload, std::string("\x00\x01", 2));
    // An entry without a "type" gets 32.
    EXPECT_EQ(script.onConnect[1].type, 32);
    ASSERT_EQ(script.answers.count(100), 1u);
    ASSERT_EQ(script.answers.count(-3), 1u);

    // A single object in "answers" is stored as a list of one, hence the index 0.
    const std::string frame = script.answers.at(100)[0].EncodeFrame(100, 999);
    EXPECT_TRUE(GameFrame::HasValidChecksum(frame));
    auto result = GameWireCodec::DecodeCmdResult(*GameFrame::ReadPayload(frame));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->cmd, 100);
    EXPECT_EQ(result->status, 2);
    EXPECT_EQ(result->msgTime, 5);  // given, so "now" (999) is not used

    // The script's own cmd 131 wins over the 0 passed here, while the missing msgTime is filled
    // with 999.
    const std::string pushed = script.onConnect[1].EncodeFrame(0, 999);
    auto common = GameWireCodec::DecodeCmdResult(*GameFrame::ReadPayload(pushed));
    ASSERT_TRUE(common);
    EXPECT_EQ(common->cmd, 131);
    EXPECT_EQ(common->msgTime, 999);
}

TEST(GameScript, MalformedScriptsAreRefused) {
    for (const char* bad :
         {"[]", "{", R"({"answers": {"x": {}}})", R"({"answers": []})",
          R"({"onConnect": [{"payloadBase64": "***"}]})", R"({"onConnect": [{"type": "9"}]})",
          R"({"onConnect": [{"common": {"a": 1}}]})", R"({"onConnect": [7]})"}) {
        EXPECT_THROW(GameScript::FromJson(bad), std::invalid_argument) << bad;
    }
}

}  // namespace
}  // namespace slg::devserver
