// FogSearch: picks the fog cell a city should explore next. Rays from the city's cell sweep eight
// 45-degree sectors; the cells they hit are grouped into square search blocks, blocks holding
// excluded cells are skipped, and fog in the city's own map area (or an area no route leads to) wins
// at once; otherwise the candidate with the widest angle or the nearest block is kept.
//
// Arithmetic is float throughout: the ray step and the ray rows depend on it, and double precision
// casts a different number of rays.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Vector2.h"
#include "worldmap/FogSearchTypes.h"

namespace slg {

class FogSearch {
  public:
    using Vector2 = platform::Vector2;

    int32_t FogSize = 400;
    int32_t FogPointSize = 3;
    int32_t FogCheckSize = 400;
    bool bInitAngle = false;
    float FogCurMaxAngle = -1;
    float FogCuMinAngle = -1;
    FogSearchResInfo fogSearchResInfo;
    std::map<int32_t, FogSearchAngleInfo> searchAngleInfos;
    Vector2 TempPos{0, 0};

    void Init(int32_t size);
    void SetFogInfoBySize(int32_t x, int32_t y, int32_t size, int32_t fogState);
    Vector2 GetSurrroundFog(const Vector2& cityFogPos, int32_t searchSize, const std::string& _excludePos,
                            float _excludeAngle, bool bCheckSync);
    Vector2 RayToFindFog(const Vector2& start, float angle) const;
    bool JudgeInCheckSize(int32_t x, int32_t y) const {
        return x >= 0 && y >= 0 && x < FogSize && y < FogSize;
    }
    static float GetAngle(float x0, float y0, float x, float y);
    void GetExcludeInfo(const Vector2& cityFogPos, const std::string& _excludePos);
    bool CheckPos(const Vector2& cityFogPos, const Vector2& rayEndPos, bool bCheckArea, int32_t searchSize,
                  float angle, int32_t& minLen, bool bCheckSync);
    bool CheckExplore(const Vector2& start, int32_t size) const;
    int32_t CheckArea(const Vector2& pos);
    void ClearFogSearchData() { searchAngleInfos.clear(); }

    // Reads for the scripts; a key outside the grid has no state (throws std::out_of_range).
    int32_t GetFogState(int32_t key) const;
    bool IsExcluded(int32_t key) const;

  private:
    // Fog-free tiles let a ray jump over explored ground: the grid is cut into kTileSide-cell tiles,
    // and each tile knows how many tiles away (Chebyshev) the nearest tile holding fog is. Rebuilt
    // on the first ray after the fog changed.
    static constexpr int32_t kTileShift = 3;
    static constexpr int32_t kTileSide = 1 << kTileShift;
    void RebuildTiles() const;
    bool TileHasFog(int32_t tileColumn, int32_t tileRow) const;
    // How many cells round (column, row) are surely free of fog (every cell within that Chebyshev
    // distance); 0 when its tile holds fog.
    int32_t FogFreeRadius(int32_t column, int32_t row) const {
        const int32_t tc = column >> kTileShift, tr = row >> kTileShift;
        const int32_t distance = tileDistance_[static_cast<size_t>(tc + tr * tilesPerRow_)];
        if (distance == 0) return 0;
        // The tiles less than `distance` tiles away hold no fog: a square of cells round the tile.
        const int32_t reach = distance - 1;
        const int32_t low = -reach * kTileSide, high = (reach + 1) * kTileSide - 1;
        const int32_t inColumn = column - tc * kTileSide, inRow = row - tr * kTileSide;
        return std::min({inColumn - low, high - inColumn, inRow - low, high - inRow});
    }

    // The fog state array as the grid needs it; throws when the grid was never set up.
    const int32_t* States() const;
    void RecordCandidate(const Vector2& rayEndPos, int32_t areaLen, float angle, float dis);
    float StartAngle(const Vector2& cityFogPos, const std::string& excludePos, float excludeAngle);

    std::vector<int32_t> fogStates_;              // per cell key: 0 fog, else explored
    std::vector<uint64_t> fogBits_;               // per cell key: 1 while the cell is fog
    mutable std::vector<uint16_t> tileDistance_;  // per tile: tiles to the nearest tile with fog
    mutable int32_t tilesPerRow_ = 0;
    mutable bool tilesDirty_ = true;
    std::vector<uint8_t> excludePos_;    // per cell key: excluded by the caller
    std::vector<int32_t> excludedKeys_;  // the keys set in excludePos_, for clearing
    // Per search block: the block's result, valid when its stamp is the current search's.
    std::vector<FogSearchInfo> blockResults_;
    std::vector<uint32_t> blockStamps_;
    uint32_t searchStamp_ = 0;
};

void RegisterFogSearch();

}  // namespace slg
