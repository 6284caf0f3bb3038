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
// The byte count of an 800 by 800 grid, used only by DecompressBuffer. ProcessAllianceData derives
// its count from scale instead, so changing scale does not change this one.
constexpr int32_t kAllianceBytes = 640000;
// Must stay equal to the 0x31 bytes in StateOneBytes. The fog reader uses that function for groups
// of eight cells and this constant for the leftovers, so a change to one alone would make cells of
// the same block decode differently.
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
    // Both factors are widened before the multiplication, and the check above bounds the product
    // to 4096 * 4096 = 16,777,216 bytes.
    return platform::Lz4Block::Decompress(compressed, static_cast<size_t>(size) * static_cast<size_t>(size));
}

// The scale field is public and scripts can set it to any value, so its range is checked here, at
// the point of use, and not when it is assigned. Once both checks pass, lineNum lies in the same
// range, and callers can square it or divide by it.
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

// Sizes the tables on first use and again when the grid side changes. A new size drops the
// baseline, the presence marks, the recorded changes and the merged squares together, because
// their cell keys (x + y * side) mean other cells under another side. With an unchanged size
// nothing is touched, so blocks of one refresh accumulate.
void LZ4Tool::EnsureFogTables(int32_t lineNum) {
    const size_t cells = static_cast<size_t>(lineNum) * static_cast<size_t>(lineNum);
    if (fogInfos_.size() == cells) return;
    fogInfos_.assign(cells, 0);
    fogInfoPresent_.assign(cells, 0);
    allFogInfosPresent_ = false;
    uniformBaseline_.reset();
    changeTemp_.Reset(lineNum);
    changeIdxs_.clear();
    changeInfos_.clear();
}

// Starts a fresh comparison: blocks processed afterwards are compared with this state, and changes
// left from earlier blocks are dropped. It costs no pass over the baseline table, whatever the
// grid size.
void LZ4Tool::MemsetFogData(int32_t state, int32_t lineNum) {
    CheckLineNum(lineNum, "MemsetFogData");
    EnsureFogTables(lineNum);
    changeInfos_.clear();
    changeIdxs_.clear();
    changeTemp_.Clear();
    // The baseline stays one value for every cell until a script sets a single cell, so the per-cell
    // table is only written then.
    uniformBaseline_ = state;
    // Lets HasFogInfo answer true for every key inside the grid without writing the presence
    // bytes.
    allFogInfosPresent_ = true;
}

// Handles one square block of the grid. The sizes, the block number and the decoded length are all
// checked before EnsureFogTables, since that call may already discard the old tables. Blocks only
// add to the change table; the merge into squares waits for the call with bEnd set, so that call
// has to come last.
void LZ4Tool::ProcessFogData(int32_t lineNum, std::string_view srcByte, int32_t idxLine, int32_t fogidx,
                             bool bEnd) {
    CheckLineNum(lineNum, "ProcessFogData");
    // The lower bound is tested first, which keeps a zero idxLine from reaching the modulo.
    if (idxLine < 1 || idxLine > lineNum || lineNum % idxLine != 0) {
        throw FogError("ProcessFogData: block side idxLine " + std::to_string(idxLine) + " does not divide " +
                       std::to_string(lineNum));
    }
    // Blocks are numbered row by row. With lineNum 800 and idxLine 100 there are 8 per row, so the
    // valid numbers are 0 to 63, and block 10 starts at column (10 % 8) * 100 = 200 and row (10 /
    // 8) * 100 = 100.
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

// Turns the decoded block into per-column row bitsets, compares each column with the baseline and
// hands both sets to the change table. The baseline itself is not updated here, so a cell's new
// state is read from the change table and not from GetFogInfo.
void LZ4Tool::RecordBlockChanges(const std::string& cells, int32_t lineNum, int32_t idxLine, int32_t x0,
                                 int32_t y0) {
    ReadBlockStates(cells, idxLine);
    const size_t words = (static_cast<size_t>(idxLine) + 63) / 64;
    // Old contents may remain after the resize, which is harmless because FindColumnChanges
    // overwrites every word of each column.
    blockChanged_.resize(words * static_cast<size_t>(idxLine));
    for (int32_t cx = 0; cx < idxLine; ++cx) {
        const size_t column = static_cast<size_t>(cx) * words;
        FindColumnChanges(lineNum, idxLine, x0 + cx, y0, blockStates_.data() + column,
                          blockChanged_.data() + column);
    }
    // Column by column (the order the merge depends on), rows rising within a column.
    changeTemp_.RecordBlock(x0, y0, idxLine, blockChanged_.data(), blockStates_.data(), changeIdxs_);
    // Marks the whole block as present, one grid row at a time, including cells that did not
    // change. The marks are redundant while the flag already covers every cell.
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
    // The high bit of each byte ends up set unless the byte is zero. A diff of 0x00 gives 0x7f,
    // high bit clear; 0x01 gives 0x80. A diff of 0x80 has empty low bits and gives 0x7f, so the
    // final OR with diff is what marks it as nonzero.
    const uint64_t nonZero = ((diff & kLow7) + kLow7) | diff;
    return (~nonZero >> 7) & 0x0101010101010101ull;
}
}  // namespace

// Each column takes a whole number of 64-bit words, with row cy at bit cy % 64 of word cy / 64.
// For idxLine 100 that is 2 words per column, so row 70 of column 3 is bit 6 of word 3 * 2 + 1 =
// 7. Any byte other than "1" counts as state 0.
void LZ4Tool::ReadBlockStates(const std::string& cells, int32_t idxLine) {
    const size_t line = static_cast<size_t>(idxLine);
    const size_t words = (line + 63) / 64;
    // The words must start at zero because the loops below only OR bits in. It also keeps the bits
    // past the last row clear, which FindColumnChanges relies on when the baseline is 0.
    blockStates_.assign(line * words, 0);
    uint64_t* columns = blockStates_.data();
    const char* bytes = cells.data();
    const auto isOne = [bytes, line](size_t cx, size_t cy) {
        return static_cast<uint64_t>(bytes[cx + cy * line] == kStateOneByte);
    };
    size_t cy = 0;
    // Full groups of eight rows go first. For idxLine 20 this loop covers rows 0 to 15, its inner
    // leftover loop takes columns 16 to 19 of those rows, and the last loop takes rows 16 to 19.
    for (; cy + 8 <= line; cy += 8) {
        // Eight rows of eight cells: row i's 0/1 bytes shifted by i give, in byte c, column c's
        // eight rows as bits (a transposition without carries).
        const size_t word = cy / 64, shift = cy % 64;
        size_t cx = 0;
        for (; cx + 8 <= line; cx += 8) {
            uint64_t eightColumns = 0;
            for (size_t i = 0; i < 8; ++i) {
                uint64_t row;
                // The copy allows a row to start at an unaligned address. Taking column c from
                // bits 8 * c below relies on the first byte in memory being the lowest byte of the
                // word.
                std::memcpy(&row, bytes + (cy + i) * line + cx, 8);
                eightColumns |= StateOneBytes(row) << i;
            }
            for (size_t c = 0; c < 8; ++c) {
                // Since cy is a multiple of 8, shift is at most 56 and the eight bits never spill
                // into the next word.
                columns[(cx + c) * words + word] |= ((eightColumns >> (8 * c)) & 0xff) << shift;
            }
        }
        for (; cx < line; ++cx) {
            uint64_t eightRows = 0;
            for (size_t i = 0; i < 8; ++i) eightRows |= isOne(cx, cy + i) << i;
            columns[cx * words + word] |= eightRows << shift;
        }
    }
    for (; cy < line; ++cy) {
        for (size_t cx = 0; cx < line; ++cx) columns[cx * words + cy / 64] |= isOne(cx, cy) << (cy % 64);
    }
}

void LZ4Tool::FindColumnChanges(int32_t lineNum, int32_t idxLine, int32_t x, int32_t y0,
                                const uint64_t* states, uint64_t* changed) {
    const size_t words = (static_cast<size_t>(idxLine) + 63) / 64;
    const int tailRows = idxLine % 64;
    // Covers the rows that exist in the last word: for idxLine 100 the low 36 bits. A side that is
    // a multiple of 64 needs its own case, because the formula would give an empty mask and lose
    // the last 64 rows.
    const uint64_t lastWordRows = tailRows ? (uint64_t{1} << tailRows) - 1 : ~uint64_t{0};
    if (uniformBaseline_) {
        // A baseline of 0 or 1 differs from the opposite state only; any other from every state.
        const int32_t baseline = *uniformBaseline_;
        for (size_t w = 0; w < words; ++w) {
            const uint64_t rows = w + 1 == words ? lastWordRows : ~uint64_t{0};
            // Inverting the states for baseline 1 also sets the bits past the block's end, so the
            // row mask has to remove them. With a baseline of 2, for instance, no 0 or 1 state can
            // match and all existing rows are reported.
            changed[w] = baseline == 0 ? states[w] : baseline == 1 ? ~states[w] & rows : rows;
        }
        return;
    }
    std::fill(changed, changed + words, 0);
    const int32_t* baseline =
        fogInfos_.data() + static_cast<size_t>(x) + static_cast<size_t>(y0) * static_cast<size_t>(lineNum);
    // Walks down one grid column, so the baseline pointer advances by a full grid row each step.
    // With side 800, x 200 and y0 100 it starts at key 80200 and the next row is 81000.
    for (int32_t cy = 0; cy < idxLine; ++cy, baseline += lineNum) {
        const auto state = static_cast<int32_t>((states[cy / 64] >> (cy % 64)) & 1);
        changed[cy / 64] |= static_cast<uint64_t>(state != *baseline) << (cy % 64);
    }
}

void LZ4Tool::MergeMapFogChange() {
    platform::Log::InfoF("[迷雾数据] 迷雾改变数据量 ===>{}", changeIdxs_.size());
    // With nothing recorded, the squares of an earlier merge stay in place; MemsetFogData is what
    // clears them.
    if (changeIdxs_.empty()) return;
    CheckLineNum(scale, "MergeMapFogChange");
    // Scripts can change scale between recording and merging, and the recorded keys are only valid
    // for the side they were recorded with.
    if (changeTemp_.side() != scale) {
        throw FogError("MergeMapFogChange: the change table was recorded for another grid side");
    }
    changeTemp_.Merge(changeInfos_);
}

// Overlays one land on the shared table: only cells holding "1" are written, so other cells keep
// their earlier owner, and where two lands overlap the later call wins. A change of scale empties
// the table first.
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
    // The side is at least 1 after CheckLineNum, so last cannot wrap below zero.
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

// Returns 0 both for a missing entry and for a stored state of 0; HasFogInfo tells them apart. The
// uniform value takes precedence because the per-cell table is stale while it is set.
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
    // One cell is about to differ, so the shared value is written out to every cell before it is
    // dropped. Otherwise the other cells would fall back to old table contents.
    if (uniformBaseline_) {
        std::fill(fogInfos_.begin(), fogInfos_.end(), *uniformBaseline_);
        uniformBaseline_.reset();
    }
    // The same step for presence: the bytes must be filled before the flag goes off, or all cells
    // but this one could lose their entry.
    if (allFogInfosPresent_) std::fill(fogInfoPresent_.begin(), fogInfoPresent_.end(), uint8_t{1});
    allFogInfosPresent_ = false;
    fogInfos_[static_cast<size_t>(key)] = state;
    fogInfoPresent_[static_cast<size_t>(key)] = 1;
}

bool LZ4Tool::HasFogChangeTemp(int32_t key) const {
    return changeTemp_.HasEntry(key);
}

int32_t LZ4Tool::GetFogChangeTemp(int32_t key) const {
    return HasFogChangeTemp(key) ? changeTemp_.Value(key) : 0;
}

// Each square takes 12 bytes in the machine's own byte order, so the third one starts at offset
// 24. Copying through a plain array keeps the format independent of the struct's field order and
// padding.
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
    // The instance is looked up on every script call, not at registration.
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
                          // The index is checked here because the vector's own subscript does no
                          // checking; an empty list refuses every index.
                          if (i < 0 || static_cast<size_t>(i) >= list.size()) {
                              throw std::out_of_range("LZ4Tool.GetFogChange: no square " + std::to_string(i));
                          }
                          return list[static_cast<size_t>(i)];
                      })
        .StaticMethod("PackedFogChangeInfos", [self] { return self().PackedFogChangeInfos(); });
}

}  // namespace slg
