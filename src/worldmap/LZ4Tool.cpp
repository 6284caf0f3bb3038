// LZ4Tool: every payload is checked (sizes, block numbers, decoded length) before a table changes, so
// a refused payload leaves the fog and alliance tables exactly as they were.
#include "worldmap/LZ4Tool.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/codec/Lz4Block.h"
#include "platform/core/Singleton.h"
#include "platform/reflect/Reflect.h"
#include "platform/runtime/Log.h"

namespace slg {

namespace {
// The fog and alliance grids are 800 cells a side; a side above this is refused so a hostile value
// cannot make the tables allocate without bound (16 million cells).
constexpr int32_t kMaxGridSide = 4096;
constexpr int32_t kAllianceBytes = 640000;
constexpr char kStateOneByte = '1';

std::invalid_argument FogError(const std::string& message) {
    return std::invalid_argument("LZ4Tool: " + message);
}
}  // namespace

LZ4Tool& LZ4Tool::Instance() {
    return platform::Singleton<LZ4Tool>::Instance();
}

std::string LZ4Tool::CompressBuffer(std::string_view text) {
    return platform::Lz4Block::Compress(text);
}

std::string LZ4Tool::DecompressBuffer(std::string_view compressed) {
    return platform::Lz4Block::Decompress(compressed, kAllianceBytes);
}

std::string LZ4Tool::DecompressBuffer2(std::string_view compressed, int32_t size) {
    if (size < 1 || size > kMaxGridSide) {
        throw FogError("block side " + std::to_string(size) + " is outside 1.." +
                       std::to_string(kMaxGridSide));
    }
    return platform::Lz4Block::Decompress(compressed, static_cast<size_t>(size) * static_cast<size_t>(size));
}

void LZ4Tool::CheckLineNum(int32_t lineNum, const char* operation) const {
    if (scale < 1 || scale > kMaxGridSide) {
        throw FogError(std::string(operation) + ": grid side scale " + std::to_string(scale) +
                       " is outside 1.." + std::to_string(kMaxGridSide));
    }
    if (lineNum != scale) {
        throw FogError(std::string(operation) + ": lineNum " + std::to_string(lineNum) +
                       " differs from the grid side " + std::to_string(scale));
    }
}

void LZ4Tool::EnsureFogTables(int32_t lineNum) {
    const size_t cells = static_cast<size_t>(lineNum) * static_cast<size_t>(lineNum);
    if (fogInfos_.size() == cells) return;
    fogInfos_.assign(cells, 0);
    fogInfoPresent_.assign(cells, 0);
    changeTemp_.assign(cells, kNoChange);
    changeIdxs_.clear();
    changeInfos_.clear();
}

void LZ4Tool::MemsetFogData(int32_t state, int32_t lineNum) {
    CheckLineNum(lineNum, "MemsetFogData");
    EnsureFogTables(lineNum);
    changeInfos_.clear();
    changeIdxs_.clear();
    std::fill(changeTemp_.begin(), changeTemp_.end(), kNoChange);
    std::fill(fogInfos_.begin(), fogInfos_.end(), state);
    std::fill(fogInfoPresent_.begin(), fogInfoPresent_.end(), uint8_t{1});
}

void LZ4Tool::ProcessFogData(int32_t lineNum, std::string_view srcByte, int32_t idxLine, int32_t fogidx,
                             bool bEnd) {
    CheckLineNum(lineNum, "ProcessFogData");
    if (idxLine < 1 || idxLine > lineNum || lineNum % idxLine != 0) {
        throw FogError("ProcessFogData: block side idxLine " + std::to_string(idxLine) + " does not divide " +
                       std::to_string(lineNum));
    }
    const int32_t blocksPerRow = lineNum / idxLine;
    if (fogidx < 0 || fogidx >= blocksPerRow * blocksPerRow) {
        throw FogError("ProcessFogData: block number fogidx " + std::to_string(fogidx) + " is outside 0.." +
                       std::to_string(blocksPerRow * blocksPerRow - 1));
    }
    std::string cells;
    try {
        cells = platform::Lz4Block::Decompress(srcByte,
                                               static_cast<size_t>(idxLine) * static_cast<size_t>(idxLine));
    } catch (const std::invalid_argument& e) {
        throw FogError("ProcessFogData: block " + std::to_string(fogidx) + " is not " +
                       std::to_string(idxLine) + "x" + std::to_string(idxLine) + " cells (" + e.what() + ")");
    }
    EnsureFogTables(lineNum);
    RecordBlockChanges(cells, lineNum, idxLine, (fogidx % blocksPerRow) * idxLine,
                       (fogidx / blocksPerRow) * idxLine);
    if (bEnd) MergeMapFogChange();
}

void LZ4Tool::RecordBlockChanges(const std::string& cells, int32_t lineNum, int32_t idxLine, int32_t x0,
                                 int32_t y0) {
    // Column by column, then row by row within a column: the order the merge depends on.
    for (int32_t cx = 0; cx < idxLine; ++cx) {
        const size_t columnKey = static_cast<size_t>(x0 + cx);
        for (int32_t cy = 0; cy < idxLine; ++cy) {
            const size_t key = columnKey + static_cast<size_t>(y0 + cy) * static_cast<size_t>(lineNum);
            const int32_t state =
                cells[static_cast<size_t>(cx) + static_cast<size_t>(cy) * idxLine] == kStateOneByte;
            fogInfoPresent_[key] = 1;
            if (state == fogInfos_[key]) continue;
            changeTemp_[key] = static_cast<int8_t>(state);
            changeIdxs_.push_back(static_cast<int32_t>(key));
        }
    }
}

int32_t LZ4Tool::GrowSquare(int32_t x, int32_t y, int8_t state) const {
    const int32_t n = scale;
    const size_t side = static_cast<size_t>(n);
    int32_t size = 1;
    for (int32_t f = 2; x + f - 1 < n && y + f - 1 < n; ++f) {
        const int32_t edgeColumn = x + f - 1;
        const int32_t edgeRow = y + f - 1;
        bool accepted = true;
        for (int32_t row = y; row <= edgeRow && accepted; ++row) {
            accepted =
                changeTemp_[static_cast<size_t>(edgeColumn) + static_cast<size_t>(row) * side] == state;
        }
        for (int32_t column = x; column < edgeColumn && accepted; ++column) {
            accepted =
                changeTemp_[static_cast<size_t>(column) + static_cast<size_t>(edgeRow) * side] == state;
        }
        if (!accepted) break;
        size = f;
    }
    return size;
}

void LZ4Tool::MergeMapFogChange() {
    platform::Log::InfoF("[迷雾数据] 迷雾改变数据量 ===>{}", changeIdxs_.size());
    if (changeIdxs_.empty()) return;
    CheckLineNum(scale, "MergeMapFogChange");
    if (changeTemp_.size() != static_cast<size_t>(scale) * static_cast<size_t>(scale)) {
        throw FogError("MergeMapFogChange: the change table was recorded for another grid side");
    }
    const size_t side = static_cast<size_t>(scale);
    for (const int32_t key : changeIdxs_) {
        const int8_t state = changeTemp_[static_cast<size_t>(key)];
        if (state < 0) continue;
        const int32_t x = key % scale;
        const int32_t y = key / scale;
        const int32_t size = GrowSquare(x, y, state);
        changeInfos_.push_back({key, state, size});
        for (int32_t row = y; row < y + size; ++row) {
            int8_t* line = changeTemp_.data() + static_cast<size_t>(row) * side + static_cast<size_t>(x);
            std::memset(line, kMerged, static_cast<size_t>(size));
        }
    }
}

void LZ4Tool::ProcessAllianceData(int32_t Id, int32_t status, std::string_view srcByte) {
    CheckLineNum(scale, "ProcessAllianceData");
    const size_t n = static_cast<size_t>(scale);
    std::string cells;
    try {
        cells = platform::Lz4Block::Decompress(srcByte, n * n);
    } catch (const std::invalid_argument& e) {
        throw FogError("ProcessAllianceData: land " + std::to_string(Id) + " is not " +
                       std::to_string(n * n) + " cells (" + e.what() + ")");
    }
    if (allianceArea_.size() != n * n) {
        allianceArea_.assign(n * n, LandInfo{});
        alliancePresent_.assign(n * n, 0);
    }
    // Stored in reverse key order: the last byte is cell 0.
    const size_t last = n * n - 1;
    for (size_t key = 0; key <= last; ++key) {
        if (cells[last - key] != kStateOneByte) continue;
        allianceArea_[key] = {Id, status};
        alliancePresent_[key] = 1;
    }
}

bool LZ4Tool::HasAllianceArea(int32_t key) const {
    return key >= 0 && static_cast<size_t>(key) < alliancePresent_.size() &&
           alliancePresent_[static_cast<size_t>(key)];
}

LandInfo LZ4Tool::GetAllianceArea(int32_t key) const {
    return HasAllianceArea(key) ? allianceArea_[static_cast<size_t>(key)] : LandInfo{};
}

bool LZ4Tool::HasFogInfo(int32_t key) const {
    return key >= 0 && static_cast<size_t>(key) < fogInfoPresent_.size() &&
           fogInfoPresent_[static_cast<size_t>(key)];
}

int32_t LZ4Tool::GetFogInfo(int32_t key) const {
    return HasFogInfo(key) ? fogInfos_[static_cast<size_t>(key)] : 0;
}

void LZ4Tool::SetFogInfo(int32_t key, int32_t state) {
    CheckLineNum(scale, "SetFogInfo");
    EnsureFogTables(scale);
    if (key < 0 || static_cast<size_t>(key) >= fogInfos_.size()) {
        throw FogError("SetFogInfo: cell key " + std::to_string(key) + " is outside the grid");
    }
    fogInfos_[static_cast<size_t>(key)] = state;
    fogInfoPresent_[static_cast<size_t>(key)] = 1;
}

bool LZ4Tool::HasFogChangeTemp(int32_t key) const {
    return key >= 0 && static_cast<size_t>(key) < changeTemp_.size() &&
           changeTemp_[static_cast<size_t>(key)] != kNoChange;
}

int32_t LZ4Tool::GetFogChangeTemp(int32_t key) const {
    return HasFogChangeTemp(key) ? changeTemp_[static_cast<size_t>(key)] : 0;
}

std::string LZ4Tool::PackedFogChangeInfos() const {
    std::string packed(changeInfos_.size() * 3 * sizeof(int32_t), '\0');
    for (size_t i = 0; i < changeInfos_.size(); ++i) {
        const int32_t triple[3] = {changeInfos_[i].idx, changeInfos_[i].state, changeInfos_[i].size};
        std::memcpy(packed.data() + i * sizeof(triple), triple, sizeof(triple));
    }
    return packed;
}

void RegisterLZ4Tool() {
    using platform::Reflect;
    Reflect::Class<LandInfo>("LandInfo").Field("Id", &LandInfo::Id).Field("status", &LandInfo::status);
    Reflect::Class<FogChangeInfonfo>("FogChangeInfonfo")
        .Field("idx", &FogChangeInfonfo::idx)
        .Field("state", &FogChangeInfonfo::state)
        .Field("size", &FogChangeInfonfo::size);
    auto self = []() -> LZ4Tool& { return LZ4Tool::Instance(); };
    using Bytes = const std::string&;
    Reflect::Class<LZ4Tool>("LZ4Tool")
        .StaticProperty(
            "scale", [self] { return self().scale; }, [self](int32_t side) { self().scale = side; })
        .StaticProperty(
            "landInfo", [self] { return self().landInfo; },
            [self](const LandInfo& info) { self().landInfo = info; })
        .StaticProperty("MapFogChangeInfos", [self] { return self().MapFogChangeInfos(); })
        .StaticProperty("MapFogChangeTempIdxs", [self] { return self().MapFogChangeTempIdxs(); })
        .StaticMethod("CompressBuffer", [](Bytes text) { return LZ4Tool::CompressBuffer(text); })
        .StaticMethod("DecompressBuffer",
                      [](Bytes compressed) { return LZ4Tool::DecompressBuffer(compressed); })
        .StaticMethod(
            "DecompressBuffer2",
            [](Bytes compressed, int32_t size) { return LZ4Tool::DecompressBuffer2(compressed, size); })
        .StaticMethod(
            "ProcessAllianceData",
            [self](int32_t id, int32_t status, Bytes src) { self().ProcessAllianceData(id, status, src); })
        .StaticMethod("ProcessFogData",
                      [self](int32_t lineNum, Bytes src, int32_t idxLine, int32_t fogidx, bool bEnd) {
                          self().ProcessFogData(lineNum, src, idxLine, fogidx, bEnd);
                      })
        .StaticMethod("MemsetFogData",
                      [self](int32_t state, int32_t lineNum) { self().MemsetFogData(state, lineNum); })
        .StaticMethod("MergeMapFogChange", [self] { self().MergeMapFogChange(); })
        .StaticMethod("HasAllianceArea", [self](int32_t key) { return self().HasAllianceArea(key); })
        .StaticMethod("GetAllianceArea", [self](int32_t key) { return self().GetAllianceArea(key); })
        .StaticMethod("HasFogInfo", [self](int32_t key) { return self().HasFogInfo(key); })
        .StaticMethod("GetFogInfo", [self](int32_t key) { return self().GetFogInfo(key); })
        .StaticMethod("SetFogInfo", [self](int32_t key, int32_t state) { self().SetFogInfo(key, state); })
        .StaticMethod("HasFogChangeTemp", [self](int32_t key) { return self().HasFogChangeTemp(key); })
        .StaticMethod("GetFogChangeTemp", [self](int32_t key) { return self().GetFogChangeTemp(key); })
        .StaticMethod("GetFogChangeCount",
                      [self] { return static_cast<int32_t>(self().MapFogChangeInfos().size()); })
        .StaticMethod("GetFogChange",
                      [self](int32_t i) {
                          const auto& list = self().MapFogChangeInfos();
                          if (i < 0 || static_cast<size_t>(i) >= list.size()) {
                              throw std::out_of_range("LZ4Tool.GetFogChange: no square " + std::to_string(i));
                          }
                          return list[static_cast<size_t>(i)];
                      })
        .StaticMethod("PackedFogChangeInfos", [self] { return self().PackedFogChangeInfos(); });
}

}  // namespace slg
