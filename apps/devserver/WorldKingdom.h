// WorldKingdom: what the game server knows of one player's part of the world: the player's city, the
// map units around it, the player's armies, the alliance lands and the ranking. Positions are server
// positions (map units times 10); the map is 24000 by 24000 of them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace slg::devserver {

struct WorldUnit {
    std::int64_t id = 0;
    float x = 0.0f;
    float y = 0.0f;
    std::int32_t type = 0;  // MapUnitType: 1 city, 2 monster, 3 farm, 5 rock, 6 gold
    std::int32_t level = 1;
    std::string name;
    std::int32_t status = 0;
};

struct WorldArmy {
    float x = 0.0f;
    float y = 0.0f;
    std::int32_t level = 1;
    std::string name;
    std::vector<std::pair<std::int32_t, std::int32_t>> soldiers;  // soldier id, count
};

// An alliance land: the cells within `radius` map units of its centre.
struct WorldLand {
    std::int32_t id = 0;
    std::int32_t status = 0;
    std::string name;
    float centreX = 0.0f;  // map units
    float centreY = 0.0f;
    float radius = 0.0f;
};

struct WorldRankRow {
    std::int32_t rank = 0;
    std::string title;    // player name
    std::string content;  // alliance name
    std::int64_t value = 0;
};

struct WorldKingdom {
    static constexpr float kMapSize = 24000.0f;  // server units per side

    std::int64_t playerId = 0;
    float cityX = 0.0f;  // server units
    float cityY = 0.0f;
    std::vector<WorldUnit> units;  // the player's city first
    std::vector<WorldArmy> armies;
    std::vector<WorldLand> lands;  // the player's alliance first
    std::vector<WorldRankRow> ranking;
    std::int32_t myRank = 0;
    std::int64_t rankTime = 0;  // when the ranking was drawn up (fixed per seed)
};

}  // namespace slg::devserver
