// AreaGrids: square areas laid out in a grid with a pass between each pair of side neighbours, for
// the area and fog search tests and benchmarks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "worldmap/AreaConnectCheck.h"
#include "worldmap/PolygonAreaLookup.h"

namespace slg::test {

// side x side areas of `extent` map units each, ids 1.. row by row, named "area_<id>"; passes stand
// on the shared border's midpoint. Installs them into the area check and builds its graph.
inline void InstallAreaGrid(AreaConnectCheck& check, int side, float extent) {
    auto lookup = std::make_shared<PolygonAreaLookup>();
    std::vector<AreaPass> passes;
    const auto id = [side](int column, int row) { return 1 + column + row * side; };
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            const float x0 = column * extent, z0 = row * extent;
            lookup->AddPolygon("area_" + std::to_string(id(column, row)),
                               {{x0, z0}, {x0 + extent, z0}, {x0 + extent, z0 + extent}, {x0, z0 + extent}});
            if (column + 1 < side) {
                passes.push_back({static_cast<int>(passes.size()), id(column, row), id(column + 1, row),
                                  x0 + extent, z0 + extent / 2});
            }
            if (row + 1 < side) {
                passes.push_back({static_cast<int>(passes.size()), id(column, row), id(column, row + 1),
                                  x0 + extent / 2, z0 + extent});
            }
        }
    }
    check.areaLookup = lookup;
    check.SetAreaPasses(passes);
    check.InitAreaConnectCheck();
}

}  // namespace slg::test
