// WorldGenerator: makes a player's kingdom from a seed and the player's name, the same one every time:
// the city in the open land of the map's lower quarter, rival cities, monsters and resources around
// it, three armies at home, two alliance lands and a ranking of twenty players.
#pragma once

#include <cstdint>
#include <string>

#include "devserver/WorldKingdom.h"

namespace slg::devserver {

class WorldGenerator {
  public:
    explicit WorldGenerator(std::uint64_t seed) : state_(seed) {}

    WorldKingdom Generate(const std::string& playerName);

  private:
    // SplitMix64: tiny, and the same numbers on every platform and standard library.
    std::uint64_t Next();
    // Uniform in [low, high).
    float Uniform(float low, float high);
    std::int32_t Between(std::int32_t low, std::int32_t high);  // inclusive

    void PlaceUnits(WorldKingdom& kingdom, const std::string& playerName);
    void RaiseArmies(WorldKingdom& kingdom);
    void DrawLands(WorldKingdom& kingdom);
    void DrawRanking(WorldKingdom& kingdom, const std::string& playerName);

    std::uint64_t state_;
};

}  // namespace slg::devserver
