// RandomMaze: reproducible random walkability grids and queries for the search tests and benchmarks.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "worldmap/MazeGrid.h"
#include "worldmap/Point.h"

namespace slg::test {

// A side by side grid whose cells are blocked with probability `density`.
inline MazeGrid RandomMaze(int side, double density, std::uint32_t seed) {
    MazeGrid grid(side);
    std::mt19937 random(seed);
    std::bernoulli_distribution blocked(density);
    for (int x = 0; x < side; ++x)
        for (int y = 0; y < side; ++y)
            if (blocked(random)) grid.SetCell(x, y, MazeGrid::kBlocked);
    return grid;
}

struct Query {
    Point start;
    Point end;
};

// `count` queries between walkable cells at most `reach` cells apart along each axis (0: anywhere).
inline std::vector<Query> RandomQueries(const MazeGrid& grid, int count, int reach, std::uint32_t seed) {
    std::vector<Query> queries;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> cell(0, grid.side() - 1);
    auto walkable = [&](int x, int y) { return grid.IsWalkable(x, y); };
    int attempts = 0;
    while (static_cast<int>(queries.size()) < count && ++attempts < count * 1000) {
        const int sx = cell(random), sy = cell(random);
        if (!walkable(sx, sy)) continue;
        int ex = cell(random), ey = cell(random);
        if (reach > 0) {
            std::uniform_int_distribution<int> near(-reach, reach);
            ex = sx + near(random);
            ey = sy + near(random);
        }
        if (!walkable(ex, ey)) continue;
        queries.push_back({Point(sx, sy), Point(ex, ey)});
    }
    return queries;
}

}  // namespace slg::test
