// Tests of the message schema as generated classes: wire bytes, enums, maps and the descriptor set.
#include "net/proto/DescriptorSet.h"

#include "Game.pb.h"
#include "Model.pb.h"

#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/util/message_differencer.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace slg::test {
namespace {

namespace pb = google::protobuf;

// Holds the generated protobuf classes to fixed facts: exact wire bytes of small messages, a round
// trip through maps and unknown fields, a table of enum numbers, and the embedded descriptor set.
// The first tests work on message objects. The later ones ask the generated descriptor pool, which
// the linked classes fill, so the table and the embedded set are both compared with what the
// program was built from.
std::string Bytes(std::initializer_list<unsigned char> bytes) {
    return std::string(bytes.begin(), bytes.end());
}

TEST(GameSchemaTest, CommandMessagesEncodeToTheExpectedBytes) {
    Game::CMDMsg empty;
    // proto3 leaves out fields at their default: Cmd is 0 (CMD_TEST) and Message has no elements,
    // so nothing is written.
    EXPECT_EQ(empty.SerializeAsString(), "");

    // The heartbeat: code 115 has no name in Command but passes as a plain varint.
    Game::CMDMsg heartbeat;
    heartbeat.set_cmd(static_cast<Game::Command>(115));
    // An empty string still counts as an element of a repeated field and is written as tag 12 and
    // length 00; a plain proto3 string field would be left out.
    heartbeat.add_message("");
    EXPECT_EQ(heartbeat.SerializeAsString(), Bytes({0x08, 0x73, 0x12, 0x00}));

    Game::CMDMsg parsed;
    ASSERT_TRUE(parsed.ParseFromString(Bytes({0x08, 0x73, 0x12, 0x00})));
    // proto3 enums are open: the parser keeps an unlisted number in the field itself instead of
    // moving it to the unknown fields.
    EXPECT_EQ(static_cast<int>(parsed.cmd()), 115);
}

TEST(GameSchemaTest, FieldThirtyUsesTheTwoByteTag) {
    // Field numbers from 16 up no longer fit a one-byte tag: the low seven bits of 242 are 0x72,
    // written as F2 with the continuation bit, and 242 >> 7 = 1 follows. A map entry is a small
    // message with the key as field 1 and the value as field 2, six bytes here.
    Game::CMDResult result;
    (*result.mutable_commonmsg())["k"] = "v";
    // Tag (30 << 3 | 2) = 242 as a varint: F2 01; then the entry: key "k", value "v".
    EXPECT_EQ(result.SerializeAsString(), Bytes({0xF2, 0x01, 0x06, 0x0A, 0x01, 'k', 0x12, 0x01, 'v'}));
}

TEST(GameSchemaTest, ResultWithMapsRoundTripsAndKeepsUnknownFields) {
    // Each map below gets a single entry, so the order of map entries on the wire, which protobuf
    // does not promise, cannot upset the byte comparison further down.
    Game::CMDResult result;
    result.set_cmd(Game::CMD_HeroInfo);
    result.set_msgtime(1700000000123);
    Game::Item& item = (*result.mutable_items())[7];
    item.set_id(7);
    // This is 2^53 + 1, the first whole number a double cannot hold; a detour through floating
    // point would turn it into 9007199254740992.
    item.set_count(9007199254740993);
    Game::Hero& hero = (*result.mutable_heroes())[3];
    hero.set_level_exp(-5);
    hero.set_aweaken(true);
    (*hero.mutable_skills())[1].set_level(4);
    (*result.mutable_leaderarmyinfo())[2].mutable_leader()->set_leader1(11);
    (*result.mutable_commonmsg())["名字"] = "值";
    result.mutable_playerinfo()->mutable_moreinfo()->insert({5, -1});

    // An unknown field (number 99, varint 42) appended by a newer server.
    const std::string wire = result.SerializeAsString() + Bytes({0x98, 0x06, 0x2A});
    Game::CMDResult decoded;
    // The extra tag is 99 << 3 | 0 = 792: the low seven bits 0x18 with the continuation bit give
    // 98, then 792 >> 7 = 6. Parsing must succeed and keep these bytes, not reject them.
    ASSERT_TRUE(decoded.ParseFromString(wire));
    EXPECT_EQ(decoded.items().at(7).count(), 9007199254740993);
    EXPECT_EQ(decoded.heroes().at(3).skills().at(1).level(), 4);
    EXPECT_EQ(decoded.leaderarmyinfo().at(2).leader().leader1(), 11);
    EXPECT_EQ(decoded.commonmsg().at("名字"), "值");
    // Written back unchanged, the unknown field included (after the known ones).
    EXPECT_EQ(decoded.SerializeAsString(), wire);

    // The differencer compares unknown fields too, and result has none; without this step field 99
    // alone would make the two messages unequal.
    decoded.GetReflection()->MutableUnknownFields(&decoded)->Clear();
    EXPECT_TRUE(pb::util::MessageDifferencer::Equals(decoded, result));
}

// One row of the table: a value looked up by name in its enum, and the number it must carry.
// enumName is the full name the pool searches by, so an enum nested in a message includes that
// message, as in Game.BuildingState.EStateType.
struct EnumCase {
    const char* enumName;
    const char* valueName;
    int number;
};

// The codes the server and the client agree on; a typo here breaks the protocol silently.
const EnumCase kEnumValues[] = {
    {"Game.BuildingState.EStateType", "E_STATE_CONSTRUCT", 0},
    {"Game.BuildingState.EStateType", "E_STATE_UPGRADE", 1},
    {"Game.BuildingState.EStateType", "E_STATE_RESOURCE", 2},
    {"Game.BuildingState.EStateType", "E_STATE_TRAIN", 3},
    {"Game.BuildingState.EStateType", "E_STATE_CURE", 4},
    {"Game.BuildingState.EStateType", "E_STATE_POST", 5},
    {"Game.EPtclType", "E_PTCL_NONE", 0},
    {"Game.EPtclType", "E_PTCL_STATE", 9},
    {"Game.EPtclType", "E_PTCL_SPEED", 10},
    {"Game.EPtclType", "E_PTCL_FINISH", 13},
    {"Game.EPtclType", "E_PTCL_CMD", 32},
    {"Game.EPtclType", "E_PTCL_MapCMD", 33},
    {"Game.ESpeedType", "E_SPEED_NONE", 0},
    {"Game.ESpeedType", "E_SPEED_BUILDING", 10},
    {"Game.ESpeedType", "E_SPEED_TRAIN", 11},
    {"Game.ESpeedType", "E_SPEED_STUDY", 12},
    {"Game.ESpeedType", "E_SPEED_CURE", 13},
    {"Game.ESpeedType", "E_SPEED_COMMON", 14},
    {"Game.MapUnitType", "E_NONE", 0},
    {"Game.MapUnitType", "E_City", 1},
    {"Game.MapUnitType", "E_Monster", 2},
    {"Game.MapUnitType", "E_Farm", 3},
    {"Game.MapUnitType", "E_Tree", 4},
    {"Game.MapUnitType", "E_Rock", 5},
    {"Game.MapUnitType", "E_Gold", 6},
    {"Game.E_LD_KEY", "K_UserData", 0},
    {"Game.E_LoginType", "A", 0},
    {"Game.E_LoginType", "B", 1},
    {"Game.E_LoginType", "C", 2},
    {"Game.Command", "CMD_TEST", 0},
    {"Game.Command", "CMD_Login", 100},
    {"Game.Command", "CMD_KickOff", 110},
    {"Game.Command", "CMD_VIPGetBox", 120},
    {"Game.Command", "CMD_VipBuyPoint", 121},
    {"Game.Command", "CMD_PlayerInfo", 131},
    {"Game.Command", "CMD_PlayerInfoMore", 132},
    {"Game.Command", "CMD_Achievement", 133},
    {"Game.Command", "CMD_AchieveGift", 134},
    {"Game.Command", "CMD_AchieveLevelGift", 135},
    {"Game.Command", "CMD_PlayerLeader", 136},
    {"Game.Command", "CMD_RankInfo", 150},
    {"Game.Command", "CMD_PlayerInfoModify", 160},
    {"Game.Command", "CMD_ItemUse", 201},
    {"Game.Command", "CMD_ItemExchange", 202},
    {"Game.Command", "CMD_HeroInfo", 301},
    {"Game.Command", "CMD_HeroLevelUp", 302},
    {"Game.Command", "CMD_HeroStarUp", 303},
    {"Game.Command", "CMD_HeroCombine", 304},
    {"Game.Command", "CMD_HeroSkillLevelup", 305},
    {"Game.Command", "CMD_HeroAwake", 306},
    {"Game.Command", "CMD_BuildingInfo", 401},
    {"Game.Command", "CMD_BuildingTrain", 402},
    {"Game.Command", "CMD_BuildingJoinArmy", 403},
    {"Game.Command", "CMD_BuildingSoldierDismiss", 404},
    {"Game.Command", "CMD_BuildingCreate", 405},
    {"Game.Command", "CMD_BuildingLevelUp", 406},
    {"Game.Command", "CMD_BuildingMove", 407},
    {"Game.Command", "CMD_BuildingLevelSpeedUp", 408},
    {"Game.Command", "CMD_BuildingFuncSpeedUp", 409},
    {"Game.Command", "CMD_BuildingLevelUpCancel", 410},
    {"Game.Command", "CMD_BuildingFuncCancel", 411},
    {"Game.Command", "CMD_BuildingHarvest", 420},
    {"Game.Command", "CMD_P_BuildingFinish", 458},
    {"Game.Command", "CMD_P_BuildingTrainFinish", 459},
    {"Game.Command", "CMD_ArmyInfo", 501},
    {"Game.Command", "CMD_MarketBuy", 601},
    {"Game.Command", "CMD_MarketRefresh", 602},
    {"Game.Command", "CMD_PubGacha", 603},
    {"Game.Command", "CMD_ShopInfo", 604},
    {"Game.Command", "CMD_ShopBuy", 605},
    {"Game.Command", "CMD_P_MarketStatus", 653},
    {"Game.Command", "CMD_P_PubStatus", 654},
    {"Game.Command", "CMD_TotemAdvance", 701},
    {"Game.Command", "CMD_TotemExplore", 702},
    {"Game.Command", "CMD_TotemExploreTimes", 703},
    {"Game.Command", "CMD_TotemExploreDailyReset", 704},
    {"Game.Command", "CMD_ChatSend", 801},
    {"Game.Command", "CMD_ChatChannelCreate", 802},
    {"Game.Command", "CMD_ChatChannelRename", 803},
    {"Game.Command", "CMD_ChatChannelDismiss", 804},
    {"Game.Command", "CMD_FriendAdd", 810},
    {"Game.Command", "CMD_FriendDelete", 811},
    {"Game.Command", "CMD_FriendAddAgree", 812},
    {"Game.Command", "CMD_ChatGetPlayerInfo", 820},
    {"Game.Command", "CMD_P_ChatMessage", 851},
    {"Game.Command", "CMD_P_FriendInfo", 852},
    {"Game.Command", "CMD_MapInfo", 901},
    {"Game.Command", "CMD_MapArmyGo", 951},
};

// Checks both directions. Each row must be found with its number, and the rows of an enum must add
// up to its value_count, so a value added to the schema without a row fails as surely as a row
// without a value. The three rows A, B and C of Game.E_LoginType, for instance, need a value_count
// of 3.
TEST(GameSchemaTest, EnumerationsHoldExactlyTheListedValues) {
    const pb::DescriptorPool& pool = *pb::DescriptorPool::generated_pool();
    std::map<std::string, int> valuesPerEnum;
    for (const EnumCase& c : kEnumValues) {
        const pb::EnumDescriptor* type = pool.FindEnumTypeByName(c.enumName);
        // Stops the test here, since the next line goes through the pointer; the same holds for
        // value below.
        ASSERT_NE(type, nullptr) << c.enumName;
        const pb::EnumValueDescriptor* value = type->FindValueByName(c.valueName);
        ASSERT_NE(value, nullptr) << c.valueName;
        EXPECT_EQ(value->number(), c.number) << c.valueName;
        // A row entered twice is counted twice and makes the totals below differ.
        ++valuesPerEnum[c.enumName];
    }
    for (const auto& [name, count] : valuesPerEnum) {
        EXPECT_EQ(pool.FindEnumTypeByName(name)->value_count(), count) << name << " has values not listed";
    }
    EXPECT_EQ(Game::CMD_MapInfo, 901);
    EXPECT_EQ(Game::E_PTCL_CMD, 32);
}

TEST(GameSchemaTest, EmbeddedDescriptorSetMatchesTheGeneratedClasses) {
    pb::FileDescriptorSet set;
    ASSERT_TRUE(set.ParseFromString(std::string(proto::GameDescriptorSet())));
    ASSERT_EQ(set.file_size(), 2);
    for (const pb::FileDescriptorProto& file : set.file()) {
        // The registered names carry no folder: scripts and the local store refer to them so.
        const pb::FileDescriptor* generated =
            pb::DescriptorPool::generated_pool()->FindFileByName(file.name());
        ASSERT_NE(generated, nullptr) << file.name();
        EXPECT_EQ(file.package(), "Game");
        EXPECT_EQ(file.syntax(), "proto3");
        pb::FileDescriptorProto fromClasses;
        generated->CopyTo(&fromClasses);
        pb::FileDescriptorProto embedded = file;
        for (auto* message : {&fromClasses, &embedded}) {
            // Positions and comments from the .proto text are not part of the definitions, and
            // CopyTo does not supply them, so they are dropped on both sides.
            message->clear_source_code_info();
        }
        // json_name is only in the compiler's output; compare the definitions without it.
        pb::util::MessageDifferencer differencer;
        // The field to ignore is given by its descriptor within FieldDescriptorProto, so it is
        // skipped for each field definition at whatever depth it is nested.
        differencer.IgnoreField(pb::FieldDescriptorProto::descriptor()->FindFieldByName("json_name"));
        std::string differences;
        // Must be set before Compare, which writes the differences into the string as it runs;
        // they become the failure text.
        differencer.ReportDifferencesToString(&differences);
        EXPECT_TRUE(differencer.Compare(fromClasses, embedded)) << differences;
    }
    EXPECT_EQ(set.file(0).name(), "Game.proto");
    EXPECT_EQ(set.file(1).name(), "Model.proto");
}

}  // namespace
}  // namespace slg::test
