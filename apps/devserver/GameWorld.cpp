// GameWorld: world-map commands, per-player kingdoms and fog, and the traffic digest.
#include "devserver/GameWorld.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

#include "Game.pb.h"
#include "devserver/WorldGenerator.h"
#include "net/GameFrame.h"
#include "platform/codec/Base64.h"
#include "platform/codec/Lz4Block.h"

namespace slg::devserver {

namespace {

// Answers four world commands from a kingdom and fog state kept per connection. Answer takes the
// mutex, counts and digests the command, then passes the session to the method that builds the
// reply. Those methods return Outgoing entries whose payload is a function of the message time,
// and Send runs each one twice: with time 0 for the digest and with the real time for the client.
// A login has to come first on a connection, because it creates the session the other commands
// read; Forget drops it.
constexpr std::int32_t kLogin = 100;
constexpr std::int32_t kRankInfo = 150;
constexpr std::int32_t kMapInfo = 901;
constexpr std::int32_t kMapArmyGo = 951;
// City, army and way positions are in server units while the fog works in map units, so a position
// is divided by this before it reaches WorldFog: 1500 becomes 150.
constexpr float kServerUnitsPerMapUnit = 10.0f;
// How far from the army a way may start (server units): a client rounds its map position.
constexpr float kStartTolerance = 100.0f;
// Blocks round the city's block sent at login: 3 by 3 blocks of 120 map units.
constexpr int kLoginBlockRing = 1;

// Reads the name as unsigned char, since a signed byte above 127 would sign-extend and alter the
// upper bits of the hash. The result picks the player's kingdom, so changing this function changes
// the world that existing names get.
std::uint64_t NameHash(const std::string& name) {
    std::uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

// The whole text has to be one decimal number: "12a" stops before the end, "" and "+5" fail to
// parse, and a value beyond 64 bits reports an error. "-5" is accepted, so callers check the range
// themselves.
std::optional<std::int64_t> Integer(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// "x:y;x:y;..." in server units; none when any point is malformed.
std::optional<std::vector<std::pair<std::int32_t, std::int32_t>>> ParseWay(std::string_view text) {
    std::vector<std::pair<std::int32_t, std::int32_t>> way;
    // An empty text gives an empty way rather than none, and one trailing ";" is tolerated,
    // because the loop simply ends when nothing is left. "1:2;;3:4" fails, as the empty point has
    // no colon.
    while (!text.empty()) {
        const std::size_t end = text.find(';');
        const std::string_view point = text.substr(0, end);
        const std::size_t colon = point.find(':');
        if (colon == std::string_view::npos) return std::nullopt;
        const auto x = Integer(point.substr(0, colon));
        const auto y = Integer(point.substr(colon + 1));
        // The range is tested on the 64-bit values, before the casts below narrow them. Both edges
        // of the map, 0 and kMapSize, are allowed.
        if (!x || !y || *x < 0 || *y < 0 || *x > WorldKingdom::kMapSize || *y > WorldKingdom::kMapSize)
            return std::nullopt;
        way.emplace_back(static_cast<std::int32_t>(*x), static_cast<std::int32_t>(*y));
        // The last point has no ";" after it. Without this break, end + 1 would wrap to 0, nothing
        // would be removed and the loop would not end.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return way;
}

// The set iterates in ascending order, so equal sets give equal text, which the traffic digest
// relies on: {7, 3} becomes "3;7".
std::string JoinBlocks(const std::set<int>& blocks) {
    std::string text;
    for (int block : blocks) text += (text.empty() ? "" : ";") + std::to_string(block);
    return text;
}

// The land's bitmap: one byte per cell, "1" inside, stored in reverse cell order.
std::string LandBitmap(const WorldLand& land) {
    constexpr int side = WorldFog::kSide;
    std::string bitmap(static_cast<std::size_t>(side) * side, '0');
    // Limits the scan to the square around the circle, cut off at the edges of the grid. With
    // cells of 3 units, a centre at 100 and a radius of 30, the columns run from 23 to 43.
    const int minX = std::max(0, static_cast<int>((land.centreX - land.radius) / WorldFog::kCellSize));
    const int maxX = std::min(side - 1, static_cast<int>((land.centreX + land.radius) / WorldFog::kCellSize));
    const int minY = std::max(0, static_cast<int>((land.centreY - land.radius) / WorldFog::kCellSize));
    const int maxY = std::min(side - 1, static_cast<int>((land.centreY + land.radius) / WorldFog::kCellSize));
    for (int y = minY; y <= maxY; ++y) {
        for (int x = minX; x <= maxX; ++x) {
            // A cell belongs to the land when its midpoint lies within the circle, hence the half
            // cell added here; a midpoint exactly on the edge counts as inside.
            const float dx = (static_cast<float>(x) + 0.5f) * WorldFog::kCellSize - land.centreX;
            const float dy = (static_cast<float>(y) + 0.5f) * WorldFog::kCellSize - land.centreY;
            if (dx * dx + dy * dy > land.radius * land.radius) continue;
            const std::size_t key = static_cast<std::size_t>(x + y * side);
            // Cell 0 lands in the last byte. With a side of 800, x = 5 and y = 2 give key 1605 and
            // index 639999 - 1605 = 638394.
            bitmap[bitmap.size() - 1 - key] = '1';
        }
    }
    return bitmap;
}

// The caller chooses the blocks: MapFrames passes those known to the client, ArmyGo those a march
// changed. The grid sizes are repeated each time, so a fog message can be read without an earlier
// one.
void AddFogBlocks(CmdResultFields& result, const WorldFog& fog, const std::set<int>& blocks) {
    result.commonMsg.emplace_back("fogLine", std::to_string(WorldFog::kSide));
    result.commonMsg.emplace_back("fogSide", std::to_string(WorldFog::kBlockSide));
    result.commonMsg.emplace_back("fogBlocks", JoinBlocks(blocks));
    for (int block : blocks) {
        result.commonMsg.emplace_back(fmt::format("fog.{}", block),
                                      platform::Base64::Encode(fog.EncodeBlock(block)));
    }
}

void FillMapInfo(const WorldKingdom& kingdom, Game::MapInfo& info) {
    for (const auto& unit : kingdom.units) {
        auto* out = info.add_mapunits();
        out->set_id(unit.id);
        out->set_x(unit.x);
        out->set_y(unit.y);
        out->set_utype(static_cast<Game::MapUnitType>(unit.type));
        out->set_level(unit.level);
        out->set_name(unit.name);
        out->set_status(unit.status);
    }
    // Armies go out without a number. The client orders one by its position in this list, and
    // ArmyGo indexes the same vector, so the order here must stay that of kingdom.armies.
    for (const auto& army : kingdom.armies) {
        auto* out = info.add_maparmies();
        out->set_x(army.x);
        out->set_y(army.y);
        out->set_level(army.level);
        out->set_name(army.name);
        for (const auto& [id, count] : army.soldiers) {
            auto* soldier = out->add_soldiers();
            soldier->set_id(id);
            soldier->set_count(count);
        }
    }
}

}  // namespace

// Returns a complete frame, header included, and touches no member state, so it needs no lock.
// Login takes the payload back out of it.
std::string GameWorld::EchoFrame(const CmdMsgFields& message, std::int64_t nowMillis) {
    CmdResultFields echo;
    echo.cmd = message.cmd;
    echo.msgTime = nowMillis;
    for (std::size_t i = 0; i < message.messages.size(); ++i) {
        echo.commonMsg.emplace_back(std::to_string(i), message.messages[i]);
    }
    return GameFrame::Encode(GameFrame::kCommandType, GameWireCodec::EncodeCmdResult(echo));
}

// Reads nothing but the seed, so it takes no lock. That matters because Login calls it while
// Answer holds the mutex, which is not recursive.
WorldKingdom GameWorld::KingdomOf(const std::string& playerName) const {
    return WorldGenerator(seed_ ^ NameHash(playerName)).Generate(playerName);
}

std::optional<std::vector<std::string>> GameWorld::Answer(std::uint64_t connection,
                                                          const CmdMsgFields& message,
                                                          std::int64_t nowMillis) {
    // Held until the reply is encoded: the session pointer stays valid, and the digest takes in a
    // command and its frames without another connection's in between.
    std::lock_guard lock(mutex_);
    // Other commands leave before the counter and the digest are touched. A new world command has
    // to be added both here and in the switch, whose default branch serves kRankInfo.
    if (message.cmd != kLogin && message.cmd != kMapInfo && message.cmd != kMapArmyGo &&
        message.cmd != kRankInfo) {
        return std::nullopt;
    }
    ++commandsAnswered_;
    // The command enters the digest before its frames, and also when it is about to be refused.
    Digest(std::to_string(message.cmd));
    for (const auto& text : message.messages) Digest(text);

    auto found = sessions_.find(connection);
    Session* session = found == sessions_.end() ? nullptr : &found->second;
    switch (message.cmd) {
        case kLogin:
            return Send(Login(connection, message), nowMillis);
        case kMapInfo:
            // MapFrames takes a reference, so the missing session is caught here; ArmyGo and
            // Ranking get the pointer and check it themselves.
            if (!session) return Send({Status(message.cmd, kStatusNotLoggedIn, true)}, nowMillis);
            return Send(MapFrames(*session), nowMillis);
        case kMapArmyGo:
            return Send(ArmyGo(session, message), nowMillis);
        default:
            return Send(Ranking(session, message), nowMillis);
    }
}

// Does nothing for a connection without a session. Later commands under that number get
// kStatusNotLoggedIn until a new login.
void GameWorld::Forget(std::uint64_t connection) {
    std::lock_guard lock(mutex_);
    sessions_.erase(connection);
}

std::vector<GameWorld::Outgoing> GameWorld::Login(std::uint64_t connection, const CmdMsgFields& message) {
    Session session;
    // The first text is the player's name; a login without texts gets the kingdom of "player".
    const std::string name = message.messages.empty() ? std::string("player") : message.messages.front();
    session.kingdom = KingdomOf(name);
    const float cityX = session.kingdom.cityX / kServerUnitsPerMapUnit;
    const float cityY = session.kingdom.cityY / kServerUnitsPerMapUnit;
    session.fog.LiftDisc(cityX, cityY, kCityClearRadius);
    session.knownBlocks = WorldFog::BlocksAround(cityX, cityY, kLoginBlockRing);
    // A second login on the same connection replaces the session, so armies return to their
    // generated places and lifted fog is lost. From here on use `stored`, since the local session
    // has been moved from.
    Session& stored = sessions_[connection] = std::move(session);

    std::vector<Outgoing> frames;
    // EchoFrame returns a framed message and Send frames every payload, so the outer frame is
    // stripped here to avoid wrapping it twice.
    frames.push_back({GameFrame::kCommandType, [message](std::int64_t now) {
                          return std::string(*GameFrame::ReadPayload(EchoFrame(message, now)));
                      }});
    auto map = MapFrames(stored);
    frames.insert(frames.end(), map.begin(), map.end());
    return frames;
}

std::vector<GameWorld::Outgoing> GameWorld::MapFrames(const Session& session) const {
    // Payloads are made now: the session may change before the next answer.
    Game::CMDMapResult map;
    map.set_cmd(static_cast<Game::Command>(kMapInfo));
    map.mutable_playerpos()->set_id(session.kingdom.playerId);
    map.mutable_playerpos()->set_x(session.kingdom.cityX);
    map.mutable_playerpos()->set_y(session.kingdom.cityY);
    FillMapInfo(session.kingdom, *map.mutable_mapinfo());

    CmdResultFields fog;
    fog.cmd = kMapInfo;
    // Sends the present state of the blocks gathered so far, those from login plus those later
    // marches changed.
    AddFogBlocks(fog, session.fog, session.knownBlocks);
    std::string lands;
    for (const auto& land : session.kingdom.lands) {
        lands += (lands.empty() ? "" : ";") + std::to_string(land.id);
        fog.commonMsg.emplace_back(fmt::format("land.{}", land.id),
                                   platform::Base64::Encode(platform::Lz4Block::Compress(LandBitmap(land))));
        fog.commonMsg.emplace_back(fmt::format("landStatus.{}", land.id), std::to_string(land.status));
        fog.commonMsg.emplace_back(fmt::format("landName.{}", land.id), land.name);
    }
    // Lists the ids, so a reader knows which "land.<id>" keys to look up.
    fog.commonMsg.emplace_back("lands", lands);

    // Each payload owns its copy of the message and overwrites the time on every call. That is why
    // Send can run it with 0 first and the real time next, without the first call leaving a trace.
    return {{kMapFrameType,
             [map](std::int64_t now) mutable {
                 map.set_msgtime(now);
                 return map.SerializeAsString();
             }},
            {GameFrame::kCommandType, [fog](std::int64_t now) mutable {
                 fog.msgTime = now;
                 return GameWireCodec::EncodeCmdResult(fog);
             }}};
}

// mapFrame selects the frame type, so a refusal arrives in the type a successful answer would
// begin with: map frames for map and army commands, a command frame for the ranking.
GameWorld::Outgoing GameWorld::Status(std::int32_t cmd, std::int32_t status, bool mapFrame) {
    if (mapFrame) {
        return {kMapFrameType, [cmd, status](std::int64_t now) {
                    Game::CMDMapResult result;
                    result.set_cmd(static_cast<Game::Command>(cmd));
                    result.set_status(status);
                    result.set_msgtime(now);
                    return result.SerializeAsString();
                }};
    }
    return {GameFrame::kCommandType, [cmd, status](std::int64_t now) {
                CmdResultFields result;
                result.cmd = cmd;
                result.status = status;
                result.msgTime = now;
                return GameWireCodec::EncodeCmdResult(result);
            }};
}

std::vector<GameWorld::Outgoing> GameWorld::ArmyGo(Session* session, const CmdMsgFields& message) {
    if (!session) return {Status(message.cmd, kStatusNotLoggedIn, true)};
    const auto number = message.messages.empty() ? std::nullopt : Integer(message.messages[0]);
    auto& armies = session->kingdom.armies;
    // Compared in 64 bits before the cast to an index. Army "1" is element 0, and with no armies
    // every number is refused.
    if (!number || *number < 1 || *number > static_cast<std::int64_t>(armies.size()))
        return {Status(message.cmd, kStatusNoSuchArmy, true)};
    WorldArmy& army = armies[static_cast<std::size_t>(*number - 1)];
    const auto way = message.messages.size() < 2 ? std::nullopt : ParseWay(message.messages[1]);
    // The count is checked before front() is read. The tolerance applies to each axis separately:
    // for an army at x = 1000 a start at 1100 passes and 1101 is refused. Every check stands
    // before the first change, so a refused order leaves army and fog as they were.
    if (!way || way->size() < 2 || way->size() > static_cast<std::size_t>(kMaxWayPoints) ||
        std::abs(static_cast<float>(way->front().first) - army.x) > kStartTolerance ||
        std::abs(static_cast<float>(way->front().second) - army.y) > kStartTolerance) {
        return {Status(message.cmd, kStatusBadWay, true)};
    }

    Game::CMDMapResult answer;
    answer.set_cmd(static_cast<Game::Command>(kMapArmyGo));
    auto* mapWay = answer.mutable_mapway();
    mapWay->mutable_startpoint()->set_id(*number);
    mapWay->mutable_startpoint()->set_x(static_cast<float>(way->front().first));
    mapWay->mutable_startpoint()->set_y(static_cast<float>(way->front().second));
    mapWay->mutable_endpoint()->set_id(*number);
    mapWay->mutable_endpoint()->set_x(static_cast<float>(way->back().first));
    mapWay->mutable_endpoint()->set_y(static_cast<float>(way->back().second));
    // The way is kept in two scales: server units for the client's waypoints, map units for
    // lifting the fog.
    std::vector<std::pair<float, float>> mapUnits;
    for (const auto& [x, y] : *way) {
        auto* point = mapWay->add_waypoints();
        point->set_x(x);
        point->set_y(y);
        mapUnits.emplace_back(static_cast<float>(x) / kServerUnitsPerMapUnit,
                              static_cast<float>(y) / kServerUnitsPerMapUnit);
    }
    // The army stands at the end of the way at once, with no travel time on the server. The next
    // order must start near this point, and a later map answer shows the army here.
    army.x = static_cast<float>(way->back().first);
    army.y = static_cast<float>(way->back().second);

    // The answer carries just the blocks this march changed, while knownBlocks collects them so
    // that the next map answer includes them too.
    const std::set<int> changed = session->fog.LiftAlong(mapUnits, kMarchClearRadius);
    session->knownBlocks.insert(changed.begin(), changed.end());
    CmdResultFields fog;
    fog.cmd = kMapArmyGo;
    fog.commonMsg.emplace_back("army", std::to_string(*number));
    AddFogBlocks(fog, session->fog, changed);

    return {{kMapFrameType,
             [answer](std::int64_t now) mutable {
                 answer.set_msgtime(now);
                 return answer.SerializeAsString();
             }},
            {GameFrame::kCommandType, [fog](std::int64_t now) mutable {
                 fog.msgTime = now;
                 return GameWireCodec::EncodeCmdResult(fog);
             }}};
}

std::vector<GameWorld::Outgoing> GameWorld::Ranking(Session* session, const CmdMsgFields& message) const {
    if (!session) return {Status(message.cmd, kStatusNotLoggedIn, false)};
    Game::CMDResult result;
    result.set_cmd(static_cast<Game::Command>(kRankInfo));
    auto* info = result.mutable_rankinfo();
    const auto rankId = message.messages.empty() ? std::nullopt : Integer(message.messages[0]);
    // The requested id is echoed back and does not select the rows; a missing or malformed id
    // becomes 1.
    info->set_rankid(static_cast<std::int32_t>(rankId.value_or(1)));
    info->set_time(session->kingdom.rankTime);
    info->set_myrank(session->kingdom.myRank);
    for (const auto& row : session->kingdom.ranking) {
        auto* cell = info->add_rankdata();
        cell->set_rank(row.rank);
        cell->set_title(row.title);
        cell->set_content(row.content);
        cell->set_value(row.value);
    }
    return {{GameFrame::kCommandType, [result](std::int64_t now) mutable {
                 result.set_msgtime(now);
                 return result.SerializeAsString();
             }}};
}

// Changes the digest and the frame counter, so the caller must hold the mutex, as Answer does.
std::vector<std::string> GameWorld::Send(const std::vector<Outgoing>& frames, std::int64_t nowMillis) {
    std::vector<std::string> encoded;
    for (const auto& frame : frames) {
        // Uses time 0, so two runs at different times get the same digest. The frame type and
        // header go in along with the payload.
        Digest(GameFrame::Encode(frame.type, frame.payload(0)));
        encoded.push_back(GameFrame::Encode(frame.type, frame.payload(nowMillis)));
        ++framesSent_;
    }
    return encoded;
}

// The text "901" is fed in as "3:901". The result depends on the order of calls, and the mutex
// must be held.
void GameWorld::Digest(std::string_view bytes) {
    // Length first, so that ("ab","c") and ("a","bc") differ.
    for (unsigned char c : std::to_string(bytes.size()) + ":") digest_ = (digest_ ^ c) * 1099511628211ull;
    for (unsigned char c : bytes) digest_ = (digest_ ^ c) * 1099511628211ull;
}

std::string GameWorld::TrafficDigest() const {
    std::lock_guard lock(mutex_);
    // Padded to sixteen hex digits, so digests can be compared as plain text.
    return fmt::format("{:016x}", digest_);
}

// Counts frames, not commands: a successful login adds three, the echo, the map and the fog.
std::size_t GameWorld::FramesSent() const {
    std::lock_guard lock(mutex_);
    return framesSent_;
}

// Refused world commands count as well, since the counter rises before the session is checked.
std::size_t GameWorld::CommandsAnswered() const {
    std::lock_guard lock(mutex_);
    return commandsAnswered_;
}

}  // namespace slg::devserver
