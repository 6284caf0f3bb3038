// GameWireCodec: exact wire bytes of the messages the game server reads and writes.
#include "devserver/GameWireCodec.h"

#include <gtest/gtest.h>

namespace slg::devserver {
namespace {

std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

TEST(GameWireCodec, CmdMsgBytes) {
    EXPECT_EQ(GameWireCodec::EncodeCmdMsg({0, {}}), "");
    EXPECT_EQ(GameWireCodec::EncodeCmdMsg({115, {""}}), Bytes({0x08, 0x73, 0x12, 0x00}));
    EXPECT_EQ(GameWireCodec::EncodeCmdMsg({901, {"ab"}}), Bytes({0x08, 0x85, 0x07, 0x12, 0x02, 'a', 'b'}));
    // A negative enum value is sign-extended to ten bytes, as protobuf writes int32 fields.
    EXPECT_EQ(GameWireCodec::EncodeCmdMsg({-1, {}}).size(), 11u);
}

TEST(GameWireCodec, CmdMsgDecodesKnownFieldsAndSkipsUnknownOnes) {
    auto decoded = GameWireCodec::DecodeCmdMsg(Bytes({0x08, 0x73, 0x12, 0x00}));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->cmd, 115);
    EXPECT_EQ(decoded->messages, std::vector<std::string>{""});

    // Field 3 (varint 5) and field 4 (bytes "zz") are unknown here and skipped.
    auto withUnknown =
        GameWireCodec::DecodeCmdMsg(Bytes({0x18, 0x05, 0x08, 0x64, 0x22, 0x02, 'z', 'z', 0x12, 0x01, 'q'}));
    ASSERT_TRUE(withUnknown);
    EXPECT_EQ(withUnknown->cmd, 100);
    EXPECT_EQ(withUnknown->messages, std::vector<std::string>{"q"});

    auto negative = GameWireCodec::DecodeCmdMsg(GameWireCodec::EncodeCmdMsg({-7, {"x", "y"}}));
    ASSERT_TRUE(negative);
    EXPECT_EQ(negative->cmd, -7);
    EXPECT_EQ(negative->messages.size(), 2u);
}

TEST(GameWireCodec, MalformedBytesAreRefused) {
    for (const std::string& bad : {Bytes({0x12, 0x05, 'a'}),  // string longer than the input
                                   Bytes({0x08}),             // varint cut off
                                   Bytes({0x00}),             // field number 0
                                   Bytes({0x0F, 0x01})}) {    // wire type 7 does not exist
        EXPECT_FALSE(GameWireCodec::DecodeCmdMsg(bad).has_value());
        EXPECT_FALSE(GameWireCodec::DecodeCmdResult(bad).has_value());
    }
}

TEST(GameWireCodec, CmdResultWritesTheCommonMessageMapWithTagF201) {
    const std::string bytes = GameWireCodec::EncodeCmdResult({100, 0, 0, {{"k", "v"}}});
    EXPECT_EQ(bytes, Bytes({0x08, 0x64, 0xF2, 0x01, 0x06, 0x0A, 0x01, 'k', 0x12, 0x01, 'v'}));
    EXPECT_EQ(GameWireCodec::EncodeCmdResult({}), "");

    CmdResultFields full{131, -3, 1'700'000'000'123, {{"0", "a"}, {"", ""}, {"long", std::string(300, 'x')}}};
    auto decoded = GameWireCodec::DecodeCmdResult(GameWireCodec::EncodeCmdResult(full));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->cmd, 131);
    EXPECT_EQ(decoded->status, -3);
    EXPECT_EQ(decoded->msgTime, 1'700'000'000'123);
    EXPECT_EQ(decoded->commonMsg, full.commonMsg);
}

}  // namespace
}  // namespace slg::devserver
