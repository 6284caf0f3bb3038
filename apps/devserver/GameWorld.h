// GameWorld: the world-map commands of the game server, answered from a seeded kingdom per player.
//
//   CMD_Login (100)      the usual echo, then the player's map (a CMDMapResult of frame type 33 with
//                        PlayerPos and MapInfo: map units and armies) and the fog and territory around
//                        the city (a CMDResult of type 32, Cmd CMD_MapInfo, whose CommonMsg carries the
//                        payloads, below)
//   CMD_MapInfo (901)    the same map and fog frames again
//   CMD_MapArmyGo (951)  Message {army number (1-based, the order of MapArmies), way "x:y;x:y;..." in
//                        server units from the army's position}: a CMDMapResult with the MapWay, then
//                        the fog lifted along the way (a CMDResult, Cmd CMD_MapArmyGo, "army" and the
//                        changed blocks)
//   CMD_RankInfo (150)   Message {rank id}: a CMDResult with RankInfo (twenty rows and MyRank)
//
// Fog and territory in CommonMsg, Base64 because CommonMsg holds texts: "fogLine" (800), "fogSide"
// (40), "fogBlocks" (block numbers joined by ";"), "fog.<n>" (block n, LZ4: "0" fog, "1" explored,
// WorldFog.h); "lands" (land ids joined
// by ";"), "land.<id>" (the land's 640000-byte bitmap in reverse cell order, LZ4), "landStatus.<id>",
// "landName.<id>".
//
// Statuses: 0 done; 1 not logged in; 2 no such army; 3 a way that is malformed, leaves the map, has
// fewer than 2 or more than 101 points, or does not start at the army.
//
// Every kingdom comes from the seed and the player's name alone, so two runs with the same seed and
// the same commands send the same frames; TrafficDigest() proves it (MsgTime left out).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "devserver/GameWireCodec.h"
#include "devserver/WorldFog.h"
#include "devserver/WorldKingdom.h"

namespace slg::devserver {

class GameWorld {
  public:
    static constexpr std::int32_t kMapFrameType = 33;  // E_PTCL_MapCMD
    static constexpr std::int32_t kStatusNotLoggedIn = 1;
    static constexpr std::int32_t kStatusNoSuchArmy = 2;
    static constexpr std::int32_t kStatusBadWay = 3;
    static constexpr float kCityClearRadius = 45.0f;   // map units of lifted fog round the city
    static constexpr float kMarchClearRadius = 12.0f;  // map units of lifted fog either side of a way
    static constexpr int kMaxWayPoints = 101;

    explicit GameWorld(std::uint64_t seed) : seed_(seed) {}

    // The frames answering a world command, or none for a command the world leaves alone.
    std::optional<std::vector<std::string>> Answer(std::uint64_t connection, const CmdMsgFields& message,
                                                   std::int64_t nowMillis);
    void Forget(std::uint64_t connection);

    // A digest of every world command received and every world frame sent (MsgTime as 0), in order.
    std::string TrafficDigest() const;
    std::size_t FramesSent() const;
    std::size_t CommandsAnswered() const;
    // The kingdom a player of this name gets (what a login makes).
    WorldKingdom KingdomOf(const std::string& playerName) const;

    // The echo every other command gets: CMDResult with the command's texts under "0", "1", ...
    static std::string EchoFrame(const CmdMsgFields& message, std::int64_t nowMillis);

  private:
    struct Session {
        WorldKingdom kingdom;
        WorldFog fog;
        std::set<int> knownBlocks;  // blocks the client has been sent
    };
    // A frame whose payload is made for a given MsgTime.
    struct Outgoing {
        std::int32_t type;
        std::function<std::string(std::int64_t)> payload;
    };

    std::vector<Outgoing> Login(std::uint64_t connection, const CmdMsgFields& message);
    std::vector<Outgoing> MapFrames(const Session& session) const;
    std::vector<Outgoing> ArmyGo(Session* session, const CmdMsgFields& message);
    std::vector<Outgoing> Ranking(Session* session, const CmdMsgFields& message) const;
    static Outgoing Status(std::int32_t cmd, std::int32_t status, bool mapFrame);
    std::vector<std::string> Send(const std::vector<Outgoing>& frames, std::int64_t nowMillis);
    void Digest(std::string_view bytes);

    std::uint64_t seed_;
    mutable std::mutex mutex_;
    std::map<std::uint64_t, Session> sessions_;
    std::uint64_t digest_ = 1469598103934665603ull;  // FNV-1a 64
    std::size_t framesSent_ = 0;
    std::size_t commandsAnswered_ = 0;
};

}  // namespace slg::devserver
