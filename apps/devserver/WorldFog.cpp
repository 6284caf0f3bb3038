// WorldFog: the server's fog grid and its blocks.
#include "devserver/WorldFog.h"

#include <algorithm>
#include <cmath>

#include "platform/codec/Lz4Block.h"

namespace slg::devserver {

namespace {

// Squared distance from a point to the segment a-b.
float SegmentDistanceSquared(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax;
    const float dy = by - ay;
    const float length = dx * dx + dy * dy;
    // t is where the point projects onto the leg, 0 at a and 1 at b. A leg of length zero would
    // divide by zero, so it counts as the point a.
    float t = length > 0.0f ? ((px - ax) * dx + (py - ay) * dy) / length : 0.0f;
    // Beyond an end, the distance to that end counts. For the leg (0,0)-(10,0) and the point
    // (13,4), t falls from 1.3 to 1 and the result is 9 + 16 = 25.
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = ax + t * dx - px;
    const float ey = ay + t * dy - py;
    return ex * ex + ey * ey;
}

// Points off the map land in the border cells: 7.5 gives cell 2, -4 gives 0 and 2400 gives 799
// instead of 800.
int CellOf(float mapUnits) {
    return std::clamp(static_cast<int>(std::floor(mapUnits / WorldFog::kCellSize)), 0, WorldFog::kSide - 1);
}

}  // namespace

namespace {
constexpr char kFogged = '0';
constexpr char kExplored = '1';
}  // namespace

WorldFog::WorldFog() : cells_(static_cast<std::size_t>(kSide) * kSide, kFogged) {}

// The box only narrows the search and must cover the whole shape; `inside` decides for each cell
// by its centre. Clamping may pull border cells into the box of a shape lying off the map, and
// `inside` turns those down again.
template <typename Inside>
std::set<int> WorldFog::LiftWhere(float minX, float minY, float maxX, float maxY, Inside&& inside) {
    std::set<int> changed;
    for (int y = CellOf(minY); y <= CellOf(maxY); ++y) {
        for (int x = CellOf(minX); x <= CellOf(maxX); ++x) {
            char& cell = cells_[static_cast<std::size_t>(x + y * kSide)];
            // Explored cells are passed over before the costlier test and do not count as changed,
            // so lifting the same area twice gives an empty set the second time.
            if (cell == kExplored) continue;
            const float centreX = (static_cast<float>(x) + 0.5f) * kCellSize;
            const float centreY = (static_cast<float>(y) + 0.5f) * kCellSize;
            if (!inside(centreX, centreY)) continue;
            cell = kExplored;
            // Cell (85, 41) lies in block column 2 and block row 1, hence block 2 + 1 * 20 = 22.
            changed.insert(x / kBlockSide + (y / kBlockSide) * kBlocksPerRow);
        }
    }
    return changed;
}

std::set<int> WorldFog::LiftDisc(float x, float y, float radius) {
    return LiftWhere(x - radius, y - radius, x + radius, y + radius, [&](float cx, float cy) {
        return (cx - x) * (cx - x) + (cy - y) * (cy - y) <= radius * radius;
    });
}

std::set<int> WorldFog::LiftAlong(const std::vector<std::pair<float, float>>& way, float radius) {
    std::set<int> changed;
    // A way of no points or one point has no leg and lifts nothing. Writing i + 1 on the left
    // avoids the unsigned wrap of size() - 1 on an empty way.
    for (std::size_t i = 0; i + 1 < way.size(); ++i) {
        // Plain copies: a lambda cannot capture structured bindings everywhere (Clang 14).
        const float ax = way[i].first;
        const float ay = way[i].second;
        const float bx = way[i + 1].first;
        const float by = way[i + 1].second;
        auto leg = LiftWhere(std::min(ax, bx) - radius, std::min(ay, by) - radius, std::max(ax, bx) + radius,
                             std::max(ay, by) + radius, [&](float cx, float cy) {
                                 return SegmentDistanceSquared(cx, cy, ax, ay, bx, by) <= radius * radius;
                             });
        // Neighbouring legs often touch the same block; the set keeps it once.
        changed.insert(leg.begin(), leg.end());
    }
    return changed;
}

std::set<int> WorldFog::BlocksAround(float x, float y, int ring) {
    const int blockX = CellOf(x) / kBlockSide;
    const int blockY = CellOf(y) / kBlockSide;
    std::set<int> blocks;
    // Cut off at the grid's edges, so a column never runs over into the next row's numbers: ring 1
    // around block 0 gives 0, 1, 20 and 21.
    for (int by = std::max(0, blockY - ring); by <= std::min(kBlocksPerRow - 1, blockY + ring); ++by) {
        for (int bx = std::max(0, blockX - ring); bx <= std::min(kBlocksPerRow - 1, blockX + ring); ++bx) {
            blocks.insert(bx + by * kBlocksPerRow);
        }
    }
    return blocks;
}

std::string WorldFog::BlockBytes(int block) const {
    // Expects a block from 0 to 399. Block 45 is column 5, row 2, so its first cell is (200, 80).
    const int x0 = (block % kBlocksPerRow) * kBlockSide;
    const int y0 = (block / kBlocksPerRow) * kBlockSide;
    std::string bytes(static_cast<std::size_t>(kBlockSide) * kBlockSide, kFogged);
    for (int cy = 0; cy < kBlockSide; ++cy) {
        for (int cx = 0; cx < kBlockSide; ++cx) {
            bytes[static_cast<std::size_t>(cx + cy * kBlockSide)] =
                cells_[static_cast<std::size_t>((x0 + cx) + (y0 + cy) * kSide)];
        }
    }
    return bytes;
}

std::string WorldFog::EncodeBlock(int block) const {
    return platform::Lz4Block::Compress(BlockBytes(block));
}

// Both coordinates must lie in 0 to 799: an x of 800 would read the first cell of the next row.
bool WorldFog::Fogged(int cellX, int cellY) const {
    return cells_[static_cast<std::size_t>(cellX + cellY * kSide)] == kFogged;
}

}  // namespace slg::devserver
