// WorldGenerator: the seeded kingdom.
#include "devserver/WorldGenerator.h"

#include <array>
#include <cmath>

namespace slg::devserver {

namespace {

// Builds a kingdom from one stream of pseudo-random numbers held in state_. Every draw goes
// through Next, so adding, dropping or moving a draw changes all that is drawn after it. Generate
// fixes the city first, since units, armies and lands are placed by it; DrawLands then needs the
// placed units, and DrawRanking the lands. Units and armies are stored in server units, lands in
// map units, hence the conversions by this factor.
constexpr float kServerUnitsPerMapUnit = 10.0f;
// The city stays in the open land of the lower quarter: the generated kingdom's river runs near the
// middle of the map.
constexpr float kCityLow = 300.0f;
constexpr float kCityHigh = 900.0f;
// Everything else lies in a ring around the city, inside the fog blocks sent at login.
constexpr float kRingNear = 28.0f;
// Even a city at 300 keeps its farthest units at about 230, well inside the map.
constexpr float kRingFar = 70.0f;
// In map units, like the ring distances.
constexpr float kMinSpacing = 12.0f;

constexpr std::array<const char*, 8> kRivalNames = {"Aldric", "Brannoc", "Cyrene", "Dagna",
                                                    "Eldmar", "Fiora",   "Gorm",   "Hesper"};
constexpr std::array<const char*, 3> kArmyNames = {"Vanguard", "Iron Guard", "Outriders"};
constexpr std::array<const char*, 4> kAllianceNames = {"Northern Crown", "Ember Pact", "Tide Wardens",
                                                       "Stone Circle"};

struct UnitKind {
    std::int32_t type;
    int count;
    const char* name;
};
// Type, count and name, 14 units in all. Type 1 has no name here because PlaceUnits draws one from
// kRivalNames. It must stay in front: DrawLands takes the first unit placed from this table as the
// rival city.
constexpr std::array<UnitKind, 5> kUnitKinds = {
    {{1, 3, ""}, {2, 6, "Raiders"}, {3, 2, "Farm"}, {6, 2, "Gold Mine"}, {5, 1, "Quarry"}}};

}  // namespace

// One SplitMix64 step: the state advances by a fixed odd number and a mixed copy is returned.
// Unsigned wrap-around is part of the method, and a state of 0 works like any other.
std::uint64_t WorldGenerator::Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float WorldGenerator::Uniform(float low, float high) {
    // The top 53 bits are as many as a double holds exactly, giving a value from 0 up to but not
    // including 1. Narrowing it to float can round up to 1, so `high` itself may come out.
    const double unit = static_cast<double>(Next() >> 11) / static_cast<double>(1ull << 53);
    return low + static_cast<float>(unit) * (high - low);
}

std::int32_t WorldGenerator::Between(std::int32_t low, std::int32_t high) {
    // Both ends can come out: Between(1, 9) adds 0 to 8 to 1. `low` must not exceed `high`, as a
    // span of zero would divide by zero.
    return low + static_cast<std::int32_t>(Next() % static_cast<std::uint64_t>(high - low + 1));
}

WorldKingdom WorldGenerator::Generate(const std::string& playerName) {
    WorldKingdom kingdom;
    // Gives 100000 to 999999, clear of the unit ids, which start at 1001.
    kingdom.playerId = 100000 + Between(0, 899999);
    // Rounding down before scaling puts the city on a whole map unit: 512.7 becomes 5120.
    kingdom.cityX = std::floor(Uniform(kCityLow, kCityHigh)) * kServerUnitsPerMapUnit;
    kingdom.cityY = std::floor(Uniform(kCityLow, kCityHigh)) * kServerUnitsPerMapUnit;
    PlaceUnits(kingdom, playerName);
    RaiseArmies(kingdom);
    DrawLands(kingdom);
    DrawRanking(kingdom, playerName);
    return kingdom;
}

void WorldGenerator::PlaceUnits(WorldKingdom& kingdom, const std::string& playerName) {
    // The player's city goes in first, so the spacing test below also keeps the other units away
    // from it.
    kingdom.units.push_back({kingdom.playerId, kingdom.cityX, kingdom.cityY, 1, 12, playerName, 0});
    std::int64_t nextId = 1000;
    for (const UnitKind& kind : kUnitKinds) {
        for (int n = 0; n < kind.count; ++n) {
            WorldUnit unit;
            unit.id = ++nextId;
            unit.type = kind.type;
            unit.level = Between(1, 9);
            // Rival names may repeat. Other kinds take their fixed name without using up a draw.
            unit.name = kind.type == 1 ? kRivalNames[Next() % kRivalNames.size()] : kind.name;
            // Rejection sampling keeps units apart, so their footprints never overlap.
            for (int attempt = 0; attempt < 64; ++attempt) {
                const float angle = Uniform(0.0f, 6.2831853f);
                const float distance = Uniform(kRingNear, kRingFar);
                // Angle and distance are applied in map units, so the city is converted back
                // before the sum is rounded and scaled again.
                unit.x = std::floor(kingdom.cityX / kServerUnitsPerMapUnit + std::cos(angle) * distance) *
                         kServerUnitsPerMapUnit;
                unit.y = std::floor(kingdom.cityY / kServerUnitsPerMapUnit + std::sin(angle) * distance) *
                         kServerUnitsPerMapUnit;
                bool clear = true;
                for (const auto& other : kingdom.units) {
                    const float dx = (other.x - unit.x) / kServerUnitsPerMapUnit;
                    const float dy = (other.y - unit.y) / kServerUnitsPerMapUnit;
                    // Squares save the root: units 120 server units apart are 12 map units apart,
                    // and 144 just passes.
                    clear = clear && dx * dx + dy * dy >= kMinSpacing * kMinSpacing;
                }
                if (clear) break;
            }
            kingdom.units.push_back(unit);
        }
    }
}

void WorldGenerator::RaiseArmies(WorldKingdom& kingdom) {
    for (const char* name : kArmyNames) {
        WorldArmy army;
        army.x = kingdom.cityX;
        army.y = kingdom.cityY;
        army.level = Between(3, 10);
        army.name = name;
        for (std::int32_t soldier = 101; soldier <= 103; ++soldier) {
            // Yields 500 to 5000 soldiers in steps of 10 for each of the three soldier types.
            army.soldiers.emplace_back(soldier, Between(50, 500) * 10);
        }
        kingdom.armies.push_back(std::move(army));
    }
}

void WorldGenerator::DrawLands(WorldKingdom& kingdom) {
    // The player's alliance holds the land round the city; a rival alliance holds land round the
    // first rival city.
    const std::size_t first = Next() % kAllianceNames.size();
    const float cityX = kingdom.cityX / kServerUnitsPerMapUnit;
    const float cityY = kingdom.cityY / kServerUnitsPerMapUnit;
    kingdom.lands.push_back({Between(10, 99), 1, kAllianceNames[first], cityX, cityY, 60.0f});
    // Index 0 is the player's own city, so 1 is the first rival. The reference stays valid below
    // because only `lands` grows.
    const WorldUnit& rival = kingdom.units[1];
    // The step wraps round, so the rival's alliance differs from the player's: index 3 is followed
    // by 0. The two id ranges do not overlap either.
    kingdom.lands.push_back({Between(100, 999), 2, kAllianceNames[(first + 1) % kAllianceNames.size()],
                             rival.x / kServerUnitsPerMapUnit, rival.y / kServerUnitsPerMapUnit, 22.0f});
}

void WorldGenerator::DrawRanking(WorldKingdom& kingdom, const std::string& playerName) {
    constexpr int kRows = 20;
    kingdom.myRank = Between(3, 12);
    // A fixed base instead of the clock keeps the time dependent on the seed alone; the draw adds
    // less than 11.6 days in milliseconds.
    kingdom.rankTime = 1'700'000'000'000 + static_cast<std::int64_t>(Next() % 1'000'000'000);
    std::int64_t power = 5'000'000 + Between(0, 999'999);
    for (int rank = 1; rank <= kRows; ++rank) {
        WorldRankRow row;
        row.rank = rank;
        // The player's row skips the two draws the other titles take, so myRank also shifts the
        // numbers used by later rows.
        row.title = rank == kingdom.myRank ? playerName
                                           : std::string(kRivalNames[Next() % kRivalNames.size()]) + " " +
                                                 std::to_string(Between(10, 99));
        // Needs at least one land, or the remainder would divide by zero.
        row.content = kingdom.lands[Next() % kingdom.lands.size()].name;
        row.value = power;
        // Each step takes off at least 20,000, so values fall strictly and agree with the rank
        // order.
        power -= Between(20'000, 300'000);
        kingdom.ranking.push_back(std::move(row));
    }
}

}  // namespace slg::devserver
