// WorldFog: one player's fog of war as the game server keeps it: 800 by 800 cells of 3 map units, the
// byte "0" for a fogged cell and "1" for an explored one (the client's cell states 0 and 1), cut into square
// blocks of 40 cells numbered row by row (20 a row). A block goes to the client as an LZ4 block of its 1600
// bytes, the cell at block column cx and row cy at position cx + cy * 40.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace slg::devserver {

class WorldFog {
  public:
    static constexpr int kSide = 800;
    static constexpr int kBlockSide = 40;
    static constexpr int kBlocksPerRow = kSide / kBlockSide;
    static constexpr float kCellSize = 3.0f;  // map units

    WorldFog();

    // Lifts every cell whose centre lies within `radius` map units of the point (map units); gives the
    // blocks that changed.
    std::set<int> LiftDisc(float x, float y, float radius);
    // Lifts the cells within `radius` map units of each leg of the way (map units).
    std::set<int> LiftAlong(const std::vector<std::pair<float, float>>& way, float radius);

    // The blocks within `ring` blocks of the block holding the point (map units), inside the grid.
    static std::set<int> BlocksAround(float x, float y, int ring);
    // The block's 1600 bytes, LZ4-compressed.
    std::string EncodeBlock(int block) const;
    // The block's bytes as they are.
    std::string BlockBytes(int block) const;
    bool Fogged(int cellX, int cellY) const;

  private:
    template <typename Inside>
    std::set<int> LiftWhere(float minX, float minY, float maxX, float maxY, Inside&& inside);

    std::string cells_;  // key x + y * kSide
};

}  // namespace slg::devserver
