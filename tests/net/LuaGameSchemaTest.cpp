// Tests of the "Game" schema through the Lua "protobuf.c" module, against the generated C++ classes.
#include "support/LuaTestState.h"

#include "net/proto/DescriptorSet.h"
#include "platform/lua/LuaModules.h"

#include "Game.pb.h"
#include "Model.pb.h"

#include <google/protobuf/util/json_util.h>

#include <gtest/gtest.h>

#include <string>

namespace slg::test {
namespace {

// Runs the message schema through a Lua state and checks that Lua and the generated C++ classes
// agree on bytes, numbers and JSON. SetUp registers the embedded descriptor set and stores the
// module in pb, which has to be a global because the tests run several separate chunks that use
// it. Data crosses over as strings: Lua returns its results, and C++ places its own in the globals
// bytes and json.
class LuaGameSchemaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::RegisterProtoDescriptorSet(lua.L(), proto::GameDescriptorSet());
        lua.Run("pb = require 'protobuf.c'");
    }

    LuaTestState lua;
};

TEST_F(LuaGameSchemaTest, ResultWithMapsEncodedInLuaDecodesInCppAndBack) {
    // Carries values that are easily damaged on the way: the account Id is 2^53 + 1, which a
    // double cannot hold, and math.maxinteger is the top of int64. Cmd is given by name and must
    // arrive as its number.
    const std::string bytes = lua.RunForString(R"(
        return pb.encode('Game.CMDResult', {
            Cmd = 'CMD_HeroInfo', Status = 1, MsgTime = 1700000000123,
            Account = {Id = 9007199254740993, Nick = '玩家'},
            Items = {[7] = {Id = 7, Count = math.maxinteger}, [8] = {Id = 8, CountChange = -2}},
            Heroes = {[3] = {Id = 3, Aweaken = true, Skills = {[1] = {Id = 1, Level = 4}}}},
            CommonMsg = {server = 's1', ['键'] = '值'},
            PlayerInfo = {MoreInfo = {[5] = -1}, Leaders = {[1] = 2}},
            VipInfo = {GoldBox = {3, 1, 2}},
        })
    )");
    Game::CMDResult result;
    ASSERT_TRUE(result.ParseFromString(bytes));
    EXPECT_EQ(result.cmd(), Game::CMD_HeroInfo);
    EXPECT_EQ(result.msgtime(), 1700000000123);
    EXPECT_EQ(result.account().id(), 9007199254740993);
    EXPECT_EQ(result.account().nick(), "玩家");
    ASSERT_EQ(result.items().size(), 2u);
    EXPECT_EQ(result.items().at(7).count(), INT64_MAX);
    EXPECT_EQ(result.items().at(8).countchange(), -2);
    EXPECT_TRUE(result.heroes().at(3).aweaken());
    EXPECT_EQ(result.heroes().at(3).skills().at(1).level(), 4);
    EXPECT_EQ(result.commonmsg().at("键"), "值");
    EXPECT_EQ(result.commonmsg().at("server"), "s1");
    EXPECT_EQ(result.playerinfo().moreinfo().at(5), -1);
    EXPECT_EQ(result.vipinfo().goldbox_size(), 3);
    EXPECT_EQ(result.vipinfo().goldbox(0), 3);

    // Back the other way: the C++ side changes it, Lua reads the change.
    (*result.mutable_items())[9].set_count(INT64_MIN);
    // 115 has no name in the enum, so Lua has to see it as a plain number.
    result.set_cmd(static_cast<Game::Command>(115));
    lua.SetGlobalBytes("bytes", result.SerializeAsString());
    // Lua lists count from 1: GoldBox {3, 1, 2} has 2 at index 3, while goldbox(0) in C++ is 3.
    // ArmyInfo was not set and must read as nil.
    EXPECT_TRUE(lua.RunForBool(R"(
        local r = assert(pb.decode('Game.CMDResult', bytes))
        return r.Cmd == 115 and r.Items[9].Count == math.mininteger and r.Items[7].Count == math.maxinteger
            and r.Heroes[3].Skills[1].Level == 4 and r.CommonMsg['键'] == '值' and r.Account.Nick == '玩家'
            and r.VipInfo.GoldBox[3] == 2 and r.PlayerInfo.Leaders[1] == 2 and r.ArmyInfo == nil
    )"));
}

TEST_F(LuaGameSchemaTest, CommandMessagesFromLuaMatchTheWireForm) {
    // The length 4 is given because the last byte is zero, and a string made from the bare literal
    // would end before it.
    EXPECT_EQ(lua.RunForString("return pb.encode('Game.CMDMsg', {Cmd = 115, Message = {''}})"),
              std::string("\x08\x73\x12\x00", 4));
    // CMD_TEST is 0, the proto3 default, and an empty list has no elements, so neither field is
    // written.
    EXPECT_EQ(lua.RunForString("return pb.encode('Game.CMDMsg', {Cmd = 'CMD_TEST', Message = {}})"), "");
    EXPECT_EQ(lua.RunForString("return pb.encode('Game.CMDResult', {CommonMsg = {k = 'v'}})").substr(0, 2),
              "\xF2\x01");
    EXPECT_EQ(lua.RunForString("return pb.encode('Game.CMDMsg', {Cmd = 'CMD_MapInfo'})"),
              lua.RunForString("return pb.encode('Game.CMDMsg', {Cmd = 901})"));
}

TEST_F(LuaGameSchemaTest, JsonFormMatchesTheRuntimeAndReadsBack) {
    Game::Login login;
    login.set_username("u");
    login.set_lt(Game::B);
    (*login.mutable_addinfo())["a"] = 1;
    login.add_logindate(20240101);
    google::protobuf::util::JsonPrintOptions options;
    // The JSON is compared as text, so the Lua side has to print the way these options do: fields
    // at their default value included, and names as in the .proto instead of lowerCamelCase.
    options.always_print_primitive_fields = true;
    options.preserve_proto_field_names = true;
    std::string expected;
    ASSERT_TRUE(google::protobuf::util::MessageToJsonString(login, &expected, options).ok());

    lua.SetGlobalBytes("bytes", login.SerializeAsString());
    EXPECT_EQ(lua.RunForString("return pb.tojson('Game.Login', bytes)"), expected);
    // A decoded table must give the same text as the raw bytes.
    EXPECT_EQ(lua.RunForString("return pb.tojson('Game.Login', pb.decode('Game.Login', bytes))"), expected);

    lua.SetGlobalBytes("json", expected);
    Game::Login back;
    ASSERT_TRUE(back.ParseFromString(
        lua.RunForString("return pb.encode('Game.Login', pb.fromjson('Game.Login', json))")));
    // The map holds one entry, so entry order cannot make equal messages differ in bytes.
    EXPECT_EQ(back.SerializeAsString(), login.SerializeAsString());
}

}  // namespace
}  // namespace slg::test
