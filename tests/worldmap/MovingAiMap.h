// MovingAiMap: the grid-map benchmark files (a header "type", "height H", "width W", "map", then H rows
// of W characters; '.' and 'G' passable) read into a square walkability grid of side max(W, H), row r
// column c becoming cell [c, r]; the padding is blocked. Header-only for the tests and the benchmarks.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "worldmap/MazeGrid.h"

// The source tree: the tests and the benchmarks each get its path under their own name.
#if defined(SLG_TEST_SOURCE_DIR)
#define SLG_BENCH_MAPS_SOURCE_ROOT SLG_TEST_SOURCE_DIR
#else
#define SLG_BENCH_MAPS_SOURCE_ROOT SLG_SOURCE_DIR
#endif

namespace slg::test {

// Where the shared benchmark maps are: the folder SLG_BENCH_MAPS names, else "shared/bench-maps"
// beside the source tree or one level further up (work trees live a level deeper).
inline std::filesystem::path BenchMapsFolder() {
    if (const char* configured = std::getenv("SLG_BENCH_MAPS")) return configured;
    const std::filesystem::path source(SLG_BENCH_MAPS_SOURCE_ROOT);
    for (const char* candidate : {"../shared/bench-maps", "../../shared/bench-maps"})
        if (std::filesystem::is_directory(source / candidate)) return source / candidate;
    return source / "../shared/bench-maps";
}

inline std::vector<std::filesystem::path> BenchMapFiles() {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(BenchMapsFolder(), error))
        if (entry.path().extension() == ".map") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// None when the file is missing or not in the format.
inline std::optional<MazeGrid> ReadMovingAiMap(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string word;
    int height = -1, width = -1;
    while (in >> word && word != "map") {
        if (word == "height")
            in >> height;
        else if (word == "width")
            in >> width;
    }
    if (!in || height <= 0 || width <= 0) return std::nullopt;
    MazeGrid grid(std::max(width, height));
    for (int x = 0; x < grid.side(); ++x)
        for (int y = 0; y < grid.side(); ++y) grid.SetCell(x, y, MazeGrid::kBlocked);
    std::string row;
    std::getline(in, row);
    for (int r = 0; r < height && std::getline(in, row); ++r)
        for (int c = 0; c < width && c < static_cast<int>(row.size()); ++c)
            if (row[c] == '.' || row[c] == 'G') grid.SetCell(c, r, MazeGrid::kWalkable);
    return grid;
}

}  // namespace slg::test
