// LZ4Tool: every payload is checked (sizes, block numbers, decoded length) before a table changes, so
// a refused payload leaves the fog and alliance tables exactly as they were.
#include "worldmap/LZ4Tool.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/base/Log.h"
#include "platform/codec/Lz4Block.h"
#include "platform/core/Singleton.h"
#include "platform/reflect/Reflect.h"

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
    allFogInfosPresent_ = false;
    uniformBaseline_.reset();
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
    // The baseline stays one value for every cell until a script sets a single cell, so the per-cell
    // table is only written then.
    uniformBaseline_ = state;
    allFogInfosPresent_ = true;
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
    if (uniformBaseline_) {
        RecordUniformBlockChanges(cells, lineNum, idxLine, x0, y0, *uniformBaseline_);
    } else {
        RecordBlockChangesAgainstCells(cells, lineNum, idxLine, x0, y0);
    }
    if (!allFogInfosPresent_) {
        const size_t side = static_cast<size_t>(lineNum), line = static_cast<size_t>(idxLine);
        for (size_t cy = 0; cy < line; ++cy) {
            std::memset(
                fogInfoPresent_.data() + (static_cast<size_t>(y0) + cy) * side + static_cast<size_t>(x0), 1,
                line);
        }
    }
}

namespace {
// Eight cells at a time: 0x01 in each byte that is "1", 0x00 elsewhere (exact, no carries between
// bytes).
uint64_t StateOneBytes(uint64_t bytes) {
    constexpr uint64_t kOnes = 0x3131313131313131ull;
    constexpr uint64_t kLow7 = 0x7f7f7f7f7f7f7f7full;
    const uint64_t diff = bytes ^ kOnes;  // zero bytes where the cell is "1"
    const uint64_t nonZero = ((diff & kLow7) + kLow7) | diff;
    return (~nonZero >> 7) & 0x0101010101010101ull;
}
}  // namespace

void LZ4Tool::RecordUniformBlockChanges(const std::string& cells, int32_t lineNum, int32_t idxLine,
                                        int32_t x0, int32_t y0, int32_t baseline) {
    const size_t side = static_cast<size_t>(lineNum);
    const size_t line = static_cast<size_t>(idxLine);
    const char* bytes = cells.data();
    // A cell changed when its new state (0 or 1) differs from the baseline: a baseline of 0 or 1
    // flips with the state, any other baseline differs from every state.
    const bool baselineIsState = baseline == 0 || baseline == 1;
    const uint64_t flip = baseline == 1 ? 0x0101010101010101ull : 0;
    const uint64_t always = baselineIsState ? 0 : 0x0101010101010101ull;
    // Pass 1, row by row (the grid's memory order), eight cells per step: the new states of the
    // changed cells into the change table.
    for (size_t cy = 0; cy < line; ++cy) {
        int8_t* temp = changeTemp_.data() + (static_cast<size_t>(y0) + cy) * side + static_cast<size_t>(x0);
        const char* row = bytes + cy * line;
        size_t cx = 0;
        for (; cx + 8 <= line; cx += 8) {
            uint64_t word, old;
            std::memcpy(&word, row + cx, 8);
            std::memcpy(&old, temp + cx, 8);
            const uint64_t state = StateOneBytes(word);
            const uint64_t changed = (state ^ flip) | always;
            const uint64_t mask = changed * 0xff;
            const uint64_t next = (old & ~mask) | (state & mask);
            std::memcpy(temp + cx, &next, 8);
        }
        for (; cx < line; ++cx) {
            const int32_t state = row[cx] == kStateOneByte;
            if (state != baseline) temp[cx] = static_cast<int8_t>(state);
        }
    }
    // Pass 2, column by column and row by row within a column (the order the merge depends on),
    // straight from the decoded bytes (the block is small enough to stay in the first-level cache):
    // every key is written and kept when its cell changed.
    const size_t first = changeIdxs_.size();
    changeIdxs_.resize(first + line * line);
    int32_t* out = changeIdxs_.data() + first;
    size_t kept = 0;
    const auto flipState = static_cast<uint8_t>(baseline == 1);
    const auto alwaysChanged = static_cast<uint8_t>(!baselineIsState);
    for (size_t cx = 0; cx < line; ++cx) {
        auto key = static_cast<int32_t>(static_cast<size_t>(x0) + cx + static_cast<size_t>(y0) * side);
        const char* byte = bytes + cx;
        for (size_t cy = 0; cy < line; ++cy, key += lineNum, byte += line) {
            out[kept] = key;
            kept += static_cast<uint8_t>((*byte == kStateOneByte) ^ flipState) | alwaysChanged;
        }
    }
    changeIdxs_.resize(first + kept);
}

void LZ4Tool::RecordBlockChangesAgainstCells(const std::string& cells, int32_t lineNum, int32_t idxLine,
                                             int32_t x0, int32_t y0) {
    const size_t side = static_cast<size_t>(lineNum);
    const size_t line = static_cast<size_t>(idxLine);
    // Pass 1, row by row: new states into the change table and a block-local change mask.
    blockChanged_.resize(line * line);
    const char* bytes = cells.data();
    for (size_t cy = 0; cy < line; ++cy) {
        const size_t rowKey = (static_cast<size_t>(y0) + cy) * side + static_cast<size_t>(x0);
        int8_t* temp = changeTemp_.data() + rowKey;
        const char* byte = bytes + cy * line;
        uint8_t* changedRow = blockChanged_.data() + cy * line;
        const int32_t* baseline = fogInfos_.data() + rowKey;
        for (size_t cx = 0; cx < line; ++cx) {
            const int32_t state = byte[cx] == kStateOneByte;
            const bool changed = state != baseline[cx];
            temp[cx] = changed ? static_cast<int8_t>(state) : temp[cx];
            changedRow[cx] = changed;
        }
    }
    // Pass 2, column by column over the small mask.
    const size_t first = changeIdxs_.size();
    changeIdxs_.resize(first + line * line);
    int32_t* out = changeIdxs_.data() + first;
    size_t kept = 0;
    for (size_t cx = 0; cx < line; ++cx) {
        size_t key = static_cast<size_t>(x0) + cx + static_cast<size_t>(y0) * side;
        const uint8_t* changed = blockChanged_.data() + cx;
        for (size_t cy = 0; cy < line; ++cy, key += side, changed += line) {
            out[kept] = static_cast<int32_t>(key);
            kept += *changed;
        }
    }
    changeIdxs_.resize(first + kept);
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
    int8_t* temp = changeTemp_.data();
    // Squares are written to a scratch list whether or not their cell still counts and kept only
    // when it does (no branch per cell); the list keeps its size between refreshes.
    if (squares_.size() < changeIdxs_.size()) squares_.resize(changeIdxs_.size());
    FogChangeInfonfo* out = squares_.data();
    size_t kept = 0;
    // Row = key * ceil(2^40 / side) >> 40, exact for keys below 2^24 and sides up to 4096; it saves a
    // hardware division per changed cell.
    const uint64_t reciprocal = ((uint64_t{1} << 40) + side - 1) / side;
    for (const int32_t key : changeIdxs_) {
        const size_t at = static_cast<size_t>(key);
        const int8_t state = temp[at];
        const int32_t y = static_cast<int32_t>((static_cast<uint64_t>(key) * reciprocal) >> 40);
        const int32_t x = key - y * scale;
        const bool counts = state >= 0;
        // Squares of one or two cells a side are settled without branches (bitwise, not short-cut,
        // tests); a cell off the grid's edge is read as the corner itself and its result discarded.
        const size_t room2 = static_cast<size_t>((x + 1 < scale) & (y + 1 < scale));
        const size_t right = at + room2;
        const size_t below = at + room2 * side;
        const size_t diagonal = below + room2;
        const bool grows = static_cast<bool>(room2 & counts & (temp[right] == state) &
                                             (temp[below] == state) & (temp[diagonal] == state));
        const size_t room3 = static_cast<size_t>((x + 2 < scale) & (y + 2 < scale));
        const size_t r2 = at + 2 * room3;
        const size_t b2 = at + 2 * side * room3;
        const bool grows3 = static_cast<bool>(
            grows & room3 & (temp[r2] == state) & (temp[r2 + room3 * side] == state) &
            (temp[r2 + room3 * 2 * side] == state) & (temp[b2] == state) & (temp[b2 + room3] == state));
        if (grows3) {
            const int32_t size = GrowSquare(x, y, state);
            out[kept++] = {key, state, size};
            for (int32_t row = y; row < y + size; ++row) {
                std::memset(temp + static_cast<size_t>(row) * side + static_cast<size_t>(x), kMerged,
                            static_cast<size_t>(size));
            }
            continue;
        }
        out[kept] = {key, state, 1 + static_cast<int32_t>(grows)};
        kept += static_cast<size_t>(counts);
        // kMerged over the other three cells of a 2x2 square, their own values otherwise.
        const auto keepMask = static_cast<int8_t>(static_cast<int8_t>(grows) - 1);  // 0 or all ones
        const auto cover = static_cast<int8_t>(kMerged & ~keepMask);
        temp[right] = static_cast<int8_t>((temp[right] & keepMask) | cover);
        temp[below] = static_cast<int8_t>((temp[below] & keepMask) | cover);
        temp[diagonal] = static_cast<int8_t>((temp[diagonal] & keepMask) | cover);
        const auto countsMask = static_cast<int8_t>(-static_cast<int8_t>(counts));
        temp[at] = static_cast<int8_t>((kMerged & countsMask) | (state & ~countsMask));
    }
    changeInfos_.insert(changeInfos_.end(), out, out + kept);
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
    if (key < 0 || static_cast<size_t>(key) >= fogInfoPresent_.size()) return false;
    return allFogInfosPresent_ || fogInfoPresent_[static_cast<size_t>(key)];
}

int32_t LZ4Tool::GetFogInfo(int32_t key) const {
    if (!HasFogInfo(key)) return 0;
    return uniformBaseline_ ? *uniformBaseline_ : fogInfos_[static_cast<size_t>(key)];
}

void LZ4Tool::SetFogInfo(int32_t key, int32_t state) {
    CheckLineNum(scale, "SetFogInfo");
    EnsureFogTables(scale);
    if (key < 0 || static_cast<size_t>(key) >= fogInfos_.size()) {
        throw FogError("SetFogInfo: cell key " + std::to_string(key) + " is outside the grid");
    }
    if (uniformBaseline_) {
        std::fill(fogInfos_.begin(), fogInfos_.end(), *uniformBaseline_);
        uniformBaseline_.reset();
    }
    if (allFogInfosPresent_) std::fill(fogInfoPresent_.begin(), fogInfoPresent_.end(), uint8_t{1});
    allFogInfosPresent_ = false;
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
