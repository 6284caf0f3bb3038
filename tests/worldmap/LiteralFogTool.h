// LiteralFogTool: the fog block processing and the square merge written plainly from their rules,
// with hash maps for the tables, as the reference the dense implementation must match.
#pragma once

#include <lz4.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "worldmap/FogChangeInfonfo.h"

namespace slg::test {

// Turns compressed fog blocks into a short list of changed squares. ProcessFogData unpacks one
// block, compares it with MapFogInfos and notes the cells that differ; the call with bEnd set runs
// MergeMapFogChange, which joins them into MapFogChangeInfos. MapFogInfos serves only as the base
// and does not take over the new states. Blocks are keyed by lineNum but merged by scale, so the
// two must be equal.
struct LiteralFogTool {
    int scale = 800;
    std::unordered_map<int, int> MapFogInfos;
    std::unordered_map<int, int> MapFogChangeTemp;
    std::vector<int> MapFogChangeTempIdxs;
    std::vector<FogChangeInfonfo> MapFogChangeInfos;

    void MemsetFogData(int state, int lineNum) {
        MapFogChangeInfos.clear();
        MapFogChangeTemp.clear();
        MapFogChangeTempIdxs.clear();
        for (int key = 0; key < lineNum * lineNum; ++key) MapFogInfos[key] = state;
    }

    void ProcessFogData(int lineNum, std::string_view srcByte, int idxLine, int fogidx, bool bEnd) {
        std::string bytes(static_cast<size_t>(idxLine * idxLine), '\0');
        const int written = LZ4_decompress_safe(
            srcByte.data(), bytes.data(), static_cast<int>(srcByte.size()), static_cast<int>(bytes.size()));
        // A negative result, LZ4's sign of malformed data, fails here as well as a short one,
        // before any cell of the block is noted.
        if (written != idxLine * idxLine) throw std::invalid_argument("bad block");
        const int blocksPerRow = lineNum / idxLine;
        // Blocks are numbered row by row: with lineNum 800 and idxLine 100, block 10 starts at
        // (200, 100).
        const int x0 = (fogidx % blocksPerRow) * idxLine;
        const int y0 = (fogidx / blocksPerRow) * idxLine;
        for (int cx = 0; cx < idxLine; ++cx) {
            for (int cy = 0; cy < idxLine; ++cy) {
                const int key = (x0 + cx) + (y0 + cy) * lineNum;
                const int s = bytes[static_cast<size_t>(cx + cy * idxLine)] == '1' ? 1 : 0;
                if (!MapFogInfos.contains(key)) MapFogInfos[key] = 0;
                const int g = MapFogInfos[key];
                if (s != g) {
                    MapFogChangeTemp[key] = s;
                    MapFogChangeTempIdxs.push_back(key);
                }
            }
        }
        if (bEnd) MergeMapFogChange();
    }

    void MergeMapFogChange() {
        const int n = scale;
        for (const int k : MapFogChangeTempIdxs) {
            const int s = MapFogChangeTemp[k];
            // Already covered by an earlier square.
            if (s < 0) continue;
            const int x = k % n;
            const int y = k / n;
            int size = 0;
            // Grows the square toward +x and +y from the cell. The smaller square has passed
            // already, so only the new right column and last row are compared.
            for (int f = 1; f <= n; ++f) {
                bool accepted = true;
                for (int i = x; i < x + f && accepted; ++i) {
                    for (int j = y; j < y + f && accepted; ++j) {
                        if (i < 0 || i >= n || j < 0 || j >= n) {
                            accepted = false;
                            break;
                        }
                        const bool onNewEdge = i == x + f - 1 || j == y + f - 1;
                        if (!onNewEdge) continue;
                        const auto it = MapFogChangeTemp.find(i + j * n);
                        accepted = it != MapFogChangeTemp.end() && it->second == s;
                    }
                }
                if (!accepted) break;
                size = f;
            }
            MapFogChangeInfos.push_back({k, s, size});
            // -1 matches no state, so later squares can neither start in these cells nor grow over
            // them.
            for (int i = x; i < x + size; ++i) {
                for (int j = y; j < y + size; ++j) MapFogChangeTemp[i + j * n] = -1;
            }
        }
    }
};

}  // namespace slg::test
