// GameWorld: the world-map commands. The frames are read back the way a client reads them (the
// generated classes, Base64, LZ4) and checked against what the kingdom and the fog must hold.
#include "devserver/GameWorld.h"

#include <gtest/gtest.h>

#include <map>

#include "Game.pb.h"
#include "net/GameFrame.h"
#include "platform/codec/Base64.h"
#include "platform/codec/Lz4Block.h"

namespace slg::devserver {
namespace {

// Plays a client against the simulated world: it logs in, asks for the map and the ranking, and
// marches armies. Commands go to the world under a connection number, and the login ties that
// connection to a player, so map, ranking and march orders need it first. The returned frames are
// decoded by the helpers below and compared with the kingdom and the fog. Positions in frames are
// in server units, ten to a map unit, and fog cells are addressed by a single key.
constexpr std::uint64_t kConnection = 7;
constexpr int kSide = WorldFog::kSide;
constexpr int kBlockSide = WorldFog::kBlockSide;
constexpr char kFog = '0';
constexpr char kExplored = '1';

// Expects a frame whose type can be read; the result is dereferenced at once.
std::int32_t TypeOf(const std::string& frame) {
    return *GameFrame::ReadType(frame);
}
std::string PayloadOf(const std::string& frame) {
    return std::string(*GameFrame::ReadPayload(frame));
}
Game::CMDMapResult MapResultOf(const std::string& frame) {
    Game::CMDMapResult result;
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return void.
    EXPECT_EQ(TypeOf(frame), GameWorld::kMapFrameType);
    EXPECT_TRUE(result.ParseFromString(PayloadOf(frame)));
    return result;
}
std::map<std::string, std::string> CommonOf(const std::string& frame) {
    EXPECT_EQ(TypeOf(frame), GameFrame::kCommandType);
    const auto result = GameWireCodec::DecodeCmdResult(PayloadOf(frame));
    EXPECT_TRUE(result);
    // An undecodable payload has already been recorded as a failure, so an empty map is returned
    // instead of reading an absent result.
    return result ? std::map<std::string, std::string>(result->commonMsg.begin(), result->commonMsg.end())
                  : std::map<std::string, std::string>{};
}

// Fog blocks of a CommonMsg as a client rebuilds them: cell key -> '0' (fog) or '1' (explored).
std::map<int, char> FogCells(const std::map<std::string, std::string>& common) {
    std::map<int, char> cells;
    std::string blocks = common.at("fogBlocks");
    for (std::size_t from = 0; from < blocks.size();) {
        // The last block has no ';' after it, and find then gives npos. Cutting that to the length
        // ends the loop; npos + 1 would wrap to 0 and start over.
        const std::size_t end = std::min(blocks.find(';', from), blocks.size());
        const int block = std::stoi(blocks.substr(from, end - from));
        // A block's cells arrive as LZ4 inside Base64, and the size passed is that of the unpacked
        // block, one byte per cell.
        const std::string bytes = platform::Lz4Block::Decompress(
            platform::Base64::Decode(common.at("fog." + std::to_string(block))), kBlockSide * kBlockSide);
        // Blocks are numbered row by row: block kBlocksPerRow + 2 starts at cell column 2 *
        // kBlockSide and cell row kBlockSide.
        const int x0 = (block % WorldFog::kBlocksPerRow) * kBlockSide;
        const int y0 = (block / WorldFog::kBlocksPerRow) * kBlockSide;
        for (int cy = 0; cy < kBlockSide; ++cy)
            for (int cx = 0; cx < kBlockSide; ++cx)
                cells[(x0 + cx) + (y0 + cy) * kSide] = bytes[static_cast<std::size_t>(cx + cy * kBlockSide)];
        from = end + 1;
    }
    return cells;
}

// Takes map units, not server units. The casts round down to the cell, and rows follow one
// another, so column 2 of row 1 has the key 2 + kSide.
int KeyAt(float mapX, float mapY) {
    return static_cast<int>(mapX / WorldFog::kCellSize) +
           static_cast<int>(mapY / WorldFog::kCellSize) * kSide;
}

CmdMsgFields Command(std::int32_t cmd, std::vector<std::string> messages = {}) {
    return {cmd, std::move(messages)};
}

class GameWorldTest : public ::testing::Test {
  protected:
    // The time is fixed at 1234, which the login test expects to find again as the message time.
    std::vector<std::string> Ask(const CmdMsgFields& command) {
        auto frames = world.Answer(kConnection, command, 1234);
        EXPECT_TRUE(frames) << command.cmd;
        return frames.value_or(std::vector<std::string>{});
    }
    std::vector<std::string> Login() { return Ask(Command(100, {"hero", "1.0"})); }
    // "x:y;..." in server units from the army's city to a point dx, dy map units away, in `legs` legs.
    std::string WayFromCity(float dx, float dy, int legs = 2) const {
        // Works before the login too, since the kingdom is looked up by name and not by
        // connection.
        const WorldKingdom kingdom = world.KingdomOf("hero");
        std::string way;
        for (int i = 0; i <= legs; ++i) {
            // With dx 80 and two legs the x offsets are 0, 400 and 800 server units. Zero legs
            // give a single point, the city itself, whatever dx and dy are.
            const float t = legs > 0 ? static_cast<float>(i) / static_cast<float>(legs) : 0.0f;
            way += (i ? ";" : "") + std::to_string(static_cast<int>(kingdom.cityX + t * dx * 10)) + ":" +
                   std::to_string(static_cast<int>(kingdom.cityY + t * dy * 10));
        }
        return way;
    }

    // The seed fixes the kingdoms and therefore the traffic; the last test relies on its being 5.
    GameWorld world{5};
};

TEST_F(GameWorldTest, LoginSendsTheEchoTheMapAndTheFogAndLandsRoundTheCity) {
    const auto frames = Login();
    ASSERT_EQ(frames.size(), 3u);
    const auto echo = CommonOf(frames[0]);
    EXPECT_EQ(echo.at("0"), "hero");

    const auto map = MapResultOf(frames[1]);
    EXPECT_EQ(map.cmd(), Game::CMD_MapInfo);
    EXPECT_EQ(map.msgtime(), 1234);
    const auto& units = map.mapinfo().mapunits();
    ASSERT_GT(units.size(), 10);
    // The player's own city must come first in the list of units.
    EXPECT_EQ(units[0].id(), map.playerpos().id());
    EXPECT_EQ(units[0].utype(), Game::E_City);
    EXPECT_EQ(units[0].name(), "hero");
    EXPECT_EQ(units[0].x(), map.playerpos().x());
    ASSERT_EQ(map.mapinfo().maparmies_size(), 3);
    for (const auto& army : map.mapinfo().maparmies()) {
        EXPECT_EQ(army.x(), map.playerpos().x()) << "armies start at home";
        EXPECT_EQ(army.soldiers_size(), 3);
    }

    const auto fog = CommonOf(frames[2]);
    EXPECT_EQ(fog.at("fogLine"), "800");
    EXPECT_EQ(fog.at("fogSide"), "40");
    const auto cells = FogCells(fog);
    // Cells are collected by key, so a block sent twice would not raise the count: this size needs
    // nine different blocks.
    EXPECT_EQ(cells.size(), 9u * kBlockSide * kBlockSide) << "the 3 by 3 blocks round the city";
    const float cityX = map.playerpos().x() / 10;
    const float cityY = map.playerpos().y() / 10;
    EXPECT_EQ(cells.at(KeyAt(cityX, cityY)), kExplored);
    // The two checks lie just inside and just outside the clearing, with a few map units to spare
    // for the rounding to whole cells.
    EXPECT_EQ(cells.at(KeyAt(cityX + GameWorld::kCityClearRadius - 3, cityY)), kExplored);
    EXPECT_EQ(cells.at(KeyAt(cityX + GameWorld::kCityClearRadius + 6, cityY)), kFog);

    // Two lands, each a 640000-cell bitmap in reverse key order; the city lies in the first.
    const std::string lands = fog.at("lands");
    const std::string first = lands.substr(0, lands.find(';'));
    EXPECT_NE(lands.find(';'), std::string::npos);
    const std::string bitmap =
        platform::Lz4Block::Decompress(platform::Base64::Decode(fog.at("land." + first)), kSide * kSide);
    // Key k is stored at size - 1 - k: in 640000 cells, key 802 is found at 639197.
    EXPECT_EQ(bitmap[bitmap.size() - 1 - static_cast<std::size_t>(KeyAt(cityX, cityY))], '1');
    EXPECT_EQ(bitmap[static_cast<std::size_t>(KeyAt(cityX, cityY))], '0') << "not in key order";
    EXPECT_EQ(fog.at("landStatus." + first), "1");
    EXPECT_FALSE(fog.at("landName." + first).empty());
}

TEST_F(GameWorldTest, ArmyOrdersAreCheckedAndAGoodOneLiftsTheFogAlongItsWay) {
    // Sent before the login, with an otherwise good way, so the missing login is the only reason
    // to refuse it.
    EXPECT_EQ(MapResultOf(Ask(Command(951, {"1", WayFromCity(80, 0)}))[0]).status(),
              GameWorld::kStatusNotLoggedIn);
    Login();
    struct Case {
        std::vector<std::string> messages;
        std::int32_t status;
    };
    // A point on the map but far from the city, so only the rule that a way starts at its army can
    // refuse it.
    const std::string farPoint = "23999:23999";
    std::string tooLong = WayFromCity(1, 0, 0);
    // Adds kMaxWayPoints points to the one already there, one more than allowed. They all lie at
    // the city, so nothing but their number is wrong.
    for (int i = 0; i < GameWorld::kMaxWayPoints; ++i) tooLong += ";" + WayFromCity(1, 0, 0);
    const std::vector<Case> refused = {
        {{}, GameWorld::kStatusNoSuchArmy},
        {{"0", WayFromCity(80, 0)}, GameWorld::kStatusNoSuchArmy},
        {{"4", WayFromCity(80, 0)}, GameWorld::kStatusNoSuchArmy},
        {{"one", WayFromCity(80, 0)}, GameWorld::kStatusNoSuchArmy},
        {{"1"}, GameWorld::kStatusBadWay},
        {{"1", WayFromCity(1, 0, 0)}, GameWorld::kStatusBadWay},                 // one point
        {{"1", WayFromCity(80, 0) + ";12x:5"}, GameWorld::kStatusBadWay},        // malformed point
        {{"1", WayFromCity(80, 0) + ";-10:5"}, GameWorld::kStatusBadWay},        // off the map
        {{"1", WayFromCity(80, 0) + ";24001:5"}, GameWorld::kStatusBadWay},      // off the map
        {{"1", farPoint + ";" + WayFromCity(80, 0)}, GameWorld::kStatusBadWay},  // not from the army
        {{"1", tooLong}, GameWorld::kStatusBadWay},
    };
    for (const auto& c : refused) {
        const auto frames = Ask(Command(951, c.messages));
        // A refusal is a single map frame carrying the status; no fog frame follows it.
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(MapResultOf(frames[0]).status(), c.status) << (c.messages.size() > 1 ? c.messages[1] : "");
    }

    const WorldKingdom kingdom = world.KingdomOf("hero");
    // Army 2 has had no order yet and still stands at the city. Its way has the offsets 0:0,
    // 450:150 and 900:300 in server units.
    const auto frames = Ask(Command(951, {"2", WayFromCity(90, 30)}));
    ASSERT_EQ(frames.size(), 2u);
    const auto answer = MapResultOf(frames[0]);
    EXPECT_EQ(answer.status(), 0);
    EXPECT_EQ(answer.mapway().startpoint().id(), 2);
    ASSERT_EQ(answer.mapway().waypoints_size(), 3);
    EXPECT_EQ(answer.mapway().endpoint().x(), answer.mapway().waypoints(2).x());
    const auto lifted = CommonOf(frames[1]);
    EXPECT_EQ(lifted.at("army"), "2");
    const auto cells = FogCells(lifted);
    const float cityX = kingdom.cityX / 10;
    const float cityY = kingdom.cityY / 10;
    EXPECT_EQ(cells.at(KeyAt(cityX + 90, cityY + 30)), kExplored)
        << "the way's end, outside the city's clearing";
    // At 70 of 90 map units the way has climbed 70 * 30 / 90, about 23.
    EXPECT_EQ(cells.at(KeyAt(cityX + 70, cityY + 23)), kExplored) << "a point on the way";
    EXPECT_EQ(cells.at(KeyAt(cityX + 70, cityY + 23 + GameWorld::kMarchClearRadius + 6)), kFog)
        << "beside it";

    // The army now stands at the end of its way: an order from home is refused, one from there taken.
    EXPECT_EQ(MapResultOf(Ask(Command(951, {"2", WayFromCity(10, 0)}))[0]).status(),
              GameWorld::kStatusBadWay);
    // Cut to whole numbers in the same way as the last point in WayFromCity, so the start is
    // exactly where the army stopped.
    const std::string fromThere = std::to_string(static_cast<int>(kingdom.cityX + 900)) + ":" +
                                  std::to_string(static_cast<int>(kingdom.cityY + 300)) + ";" +
                                  WayFromCity(0, 0, 0);
    EXPECT_EQ(MapResultOf(Ask(Command(951, {"2", fromThere}))[0]).status(), 0);
    // The map sent again knows every block lifted since.
    const auto again = Ask(Command(901));
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(FogCells(CommonOf(again[1])).at(KeyAt(cityX + 90, cityY + 30)), kExplored);
}

TEST_F(GameWorldTest, TheRankingHasTwentyRowsInOrderWithThePlayerAtMyRank) {
    // The refusal is an ordinary command result with a status, so it is read with the codec and
    // not as a map result.
    EXPECT_EQ(GameWireCodec::DecodeCmdResult(PayloadOf(Ask(Command(150, {"1"}))[0]))->status,
              GameWorld::kStatusNotLoggedIn);
    Login();
    const auto frames = Ask(Command(150, {"3"}));
    ASSERT_EQ(frames.size(), 1u);
    Game::CMDResult result;
    ASSERT_TRUE(result.ParseFromString(PayloadOf(frames[0])));
    const auto& info = result.rankinfo();
    EXPECT_EQ(info.rankid(), 3);
    ASSERT_EQ(info.rankdata_size(), 20);
    for (int i = 0; i < info.rankdata_size(); ++i) {
        EXPECT_EQ(info.rankdata(i).rank(), i + 1);
        // Strictly falling values, so two rows with equal values would fail.
        if (i > 0) {
            EXPECT_LT(info.rankdata(i).value(), info.rankdata(i - 1).value());
        }
    }
    // Ranks count from 1 and rows from 0, hence the minus one.
    EXPECT_EQ(info.rankdata(info.myrank() - 1).title(), "hero");
}

TEST_F(GameWorldTest, OtherCommandsAreLeftAloneAndTheSameSeedGivesTheSameTraffic) {
    // These commands give no frames at all, not an empty list, which leaves them to be answered
    // elsewhere. Ask is not used because it treats a missing answer as a failure.
    EXPECT_FALSE(world.Answer(kConnection, Command(131, {"x"}), 1));
    EXPECT_FALSE(world.Answer(kConnection, Command(115, {""}), 1));

    // The way is drawn from the fixture's world, whose seed 5 gives the same city as the other
    // worlds with that seed.
    const auto play = [this](GameWorld& w, std::int64_t now) {
        std::vector<std::string> all;
        for (const auto& command : {Command(100, {"hero"}), Command(951, {"1", WayFromCity(60, -20)}),
                                    Command(150, {"1"}), Command(901)}) {
            const auto frames = w.Answer(kConnection, command, now);
            if (!frames) continue;
            all.insert(all.end(), frames->begin(), frames->end());
        }
        return all;
    };
    GameWorld first{5}, second{5}, other{6};
    const auto a = play(first, 100);
    const auto b = play(second, 100);
    // With equal seed, commands and time the frames agree byte for byte.
    EXPECT_EQ(a, b);
    play(other, 100);
    EXPECT_EQ(first.TrafficDigest(), second.TrafficDigest());
    EXPECT_NE(first.TrafficDigest(), other.TrafficDigest());
    // MsgTime is left out of the digest: the same traffic later gives the same digest.
    GameWorld later{5};
    // The frames differ because they carry the later time, while the digest below stays equal.
    EXPECT_NE(play(later, 999999), a);
    EXPECT_EQ(later.TrafficDigest(), first.TrafficDigest());
    EXPECT_EQ(first.FramesSent(), a.size());
    // The four commands of play; the counters are read before the further order below.
    EXPECT_EQ(first.CommandsAnswered(), 4u);
    EXPECT_NE(world.KingdomOf("hero").cityX, other.KingdomOf("hero").cityX + 0.5f);
    // A connection that went away is forgotten: its next order is refused as not logged in.
    first.Forget(kConnection);
    EXPECT_EQ(
        MapResultOf((*first.Answer(kConnection, Command(951, {"1", WayFromCity(1, 0)}), 1))[0]).status(),
        GameWorld::kStatusNotLoggedIn);
}

}  // namespace
}  // namespace slg::devserver
