#include "worldmap/FogChangeBits.h"

#include <algorithm>
#include <bit>

namespace slg {

namespace {
constexpr uint64_t kEvenBits = 0x5555555555555555ull;
constexpr int32_t kPaddingColumns = 3;

// Bit y of the result is row y + 1 (or y + 2) of the column word `low` followed by `high`.
uint64_t RowsUp1(uint64_t low, uint64_t high) {
    return (low >> 1) | (high << 63);
}
uint64_t RowsUp2(uint64_t low, uint64_t high) {
    return (low >> 2) | (high << 62);
}
// Bits below `bit` (0 .. 63).
uint64_t BitsBelow(int bit) {
    return (uint64_t{1} << bit) - 1;
}
// Every other bit of each stretch of consecutive set bits, starting with the stretch's lowest.
uint64_t AlternateFromStretchStart(uint64_t stretches) {
    const uint64_t starts = stretches & ~(stretches << 1);
    // Adding a stretch's lowest bit clears the whole stretch (the carry stops at the clear bit above it).
    const uint64_t evenStarted = stretches & ~(stretches + (starts & kEvenBits));
    const uint64_t oddStarted = stretches & ~evenStarted;
    return (evenStarted & kEvenBits) | (oddStarted & ~kEvenBits);
}
}  // namespace

void FogChangeBits::Reset(int32_t side) {
    side_ = side;
    wordsPerColumn_ = side / 64 + 2;
    const size_t words = static_cast<size_t>(side + kPaddingColumns) * static_cast<size_t>(wordsPerColumn_);
    entries_.assign(words, 0);
    pending1_.assign(words, 0);
    pending0_.assign(words, 0);
    runs_.clear();
    runMasks_.clear();
}

void FogChangeBits::Clear() {
    std::fill(entries_.begin(), entries_.end(), 0);
    std::fill(pending1_.begin(), pending1_.end(), 0);
    std::fill(pending0_.begin(), pending0_.end(), 0);
    runs_.clear();
    runMasks_.clear();
}

bool FogChangeBits::HasEntry(int32_t key) const {
    if (key < 0 || side_ == 0 || key >= side_ * side_) return false;
    const int32_t x = key % side_, y = key / side_;
    return (entries_[ColumnAt(x) + static_cast<size_t>(y >> 6)] >> (y & 63)) & 1;
}

int32_t FogChangeBits::Value(int32_t key) const {
    const int32_t x = key % side_, y = key / side_;
    if (PendingBit(1, x, y)) return 1;
    if (PendingBit(0, x, y)) return 0;
    return -1;
}

bool FogChangeBits::PendingBit(int state, int32_t x, int32_t y) const {
    const auto& bits = state ? pending1_ : pending0_;
    return (bits[ColumnAt(x) + static_cast<size_t>(y >> 6)] >> (y & 63)) & 1;
}

bool FogChangeBits::PendingRange(int state, int32_t x, int32_t y, int32_t length) const {
    const uint64_t* column = (state ? pending1_ : pending0_).data() + ColumnAt(x);
    for (int32_t row = y; row < y + length;) {
        const int bit = row & 63;
        const int take = std::min(64 - bit, y + length - row);
        const uint64_t mask = (take == 64 ? ~uint64_t{0} : BitsBelow(take)) << bit;
        if ((column[row >> 6] & mask) != mask) return false;
        row += take;
    }
    return true;
}

void FogChangeBits::ClearSquare(int state, int32_t x, int32_t y, int32_t size) {
    for (int32_t column = x; column < x + size; ++column) {
        uint64_t* bits = Pending(state, column);
        for (int32_t row = y; row < y + size;) {
            const int bit = row & 63;
            const int take = std::min(64 - bit, y + size - row);
            const uint64_t mask = (take == 64 ? ~uint64_t{0} : BitsBelow(take)) << bit;
            bits[row >> 6] &= ~mask;
            row += take;
        }
    }
}

// The 3x3 square at (x, y) is known to qualify; each further size needs its new column and row.
int32_t FogChangeBits::GrowFromThree(int32_t x, int32_t y, int state) const {
    int32_t size = 3;
    while (x + size < side_ && y + size < side_) {
        const int32_t edge = size;  // offset of the new column and row
        if (!PendingRange(state, x + edge, y, size + 1)) break;
        bool rowHolds = true;
        for (int32_t column = x; column < x + edge && rowHolds; ++column)
            rowHolds = PendingBit(state, column, y + edge);
        if (!rowHolds) break;
        ++size;
    }
    return size;
}

namespace {
// Set bits of a word, without relying on a population-count instruction.
int CountBits(uint64_t word) {
    word -= (word >> 1) & 0x5555555555555555ull;
    word = (word & 0x3333333333333333ull) + ((word >> 2) & 0x3333333333333333ull);
    word = (word + (word >> 4)) & 0x0f0f0f0f0f0f0f0full;
    return static_cast<int>((word * 0x0101010101010101ull) >> 56);
}
}  // namespace

void FogChangeBits::RecordBlock(int32_t x0, int32_t y0, int32_t side, const uint64_t* changed,
                                const uint64_t* state, std::vector<int32_t>& keys) {
    const auto localWords = static_cast<size_t>((side + 63) / 64);
    size_t count = 0;
    for (size_t i = 0; i < localWords * static_cast<size_t>(side); ++i)
        count += static_cast<size_t>(CountBits(changed[i]));
    const size_t first = keys.size();
    keys.resize(first + count);
    int32_t* out = keys.data() + first;
    for (int32_t cx = 0; cx < side; ++cx) {
        const size_t column = static_cast<size_t>(cx) * localWords;
        out = RecordColumn(x0 + cx, y0, side, changed + column, state + column, out);
    }
}

int32_t* FogChangeBits::RecordColumn(int32_t x, int32_t y0, int32_t rows, const uint64_t* changed,
                                     const uint64_t* state, int32_t* keys) {
    const int32_t firstWord = y0 >> 6;
    const int shift = y0 & 63;
    const int32_t words = ((y0 + rows - 1) >> 6) - firstWord + 1;
    const int32_t localWords = (rows + 63) / 64;
    const size_t at = ColumnAt(x) + static_cast<size_t>(firstWord);
    uint64_t* entry = entries_.data() + at;
    uint64_t* one = pending1_.data() + at;
    uint64_t* zero = pending0_.data() + at;
    const auto maskOffset = static_cast<uint32_t>(runMasks_.size());
    runs_.push_back({x, firstWord, words, maskOffset});
    const int32_t side = side_;
    for (int32_t i = 0; i < words; ++i) {
        // Local words i - 1 and i, shifted to the grid's word boundaries.
        const uint64_t lowChanged = i > 0 && shift ? changed[i - 1] >> (64 - shift) : 0;
        const uint64_t lowState = i > 0 && shift ? state[i - 1] >> (64 - shift) : 0;
        const uint64_t ch = (i < localWords ? changed[i] << shift : 0) | lowChanged;
        const uint64_t st = ((i < localWords ? state[i] << shift : 0) | lowState) & ch;
        entry[i] |= ch;
        one[i] = (one[i] & ~ch) | st;
        zero[i] = (zero[i] & ~ch) | (ch & ~st);
        runMasks_.push_back(ch);
        const int32_t rowKey = x + (firstWord + i) * 64 * side;
        for (uint64_t m = ch; m; m &= m - 1) *keys++ = rowKey + std::countr_zero(m) * side;
    }
    return keys;
}

void FogChangeBits::Merge(std::vector<FogChangeInfonfo>& squares) {
    for (const Run& run : runs_) {
        const uint64_t* masks = runMasks_.data() + run.maskOffset;
        // At most one square per listed cell of the run: the list grows by that much (a small,
        // cached fill) and the squares are written through a plain pointer, then it is cut back.
        size_t most = 0;
        for (int32_t i = 0; i < run.words; ++i) most += static_cast<size_t>(CountBits(masks[i]));
        if (most == 0) continue;
        const size_t first = squares.size();
        squares.resize(first + most);
        FogChangeInfonfo* out = squares.data() + first;
        for (int32_t i = 0; i < run.words; ++i) {
            if (masks[i]) out = MergeWord(run.x, run.firstWord + i, masks[i], out);
        }
        squares.resize(static_cast<size_t>(out - squares.data()));
    }
}

// The listed cells `keys` of one word of column x, lowest row first. Below the first cell whose
// square reaches three cells, every square is one or two cells: a cell starts a square unless the
// two-cell square of the row below took it, and it takes two cells when its 2x2 square is all
// waiting with its state.
FogChangeInfonfo* FogChangeBits::MergeWord(int32_t x, int32_t word, uint64_t keys, FogChangeInfonfo* out) {
    uint64_t* a1 = Pending(1, x) + word;
    uint64_t* a0 = Pending(0, x) + word;
    uint64_t* b1 = Pending(1, x + 1) + word;
    uint64_t* b0 = Pending(0, x + 1) + word;
    const uint64_t* c1 = Pending(1, x + 2) + word;
    const uint64_t* c0 = Pending(0, x + 2) + word;
    const int32_t rowBase = word * 64;
    const int32_t side = side_;
    while (true) {
        const uint64_t candidates = keys & (a1[0] | a0[0]);
        if (!candidates) return out;
        const uint64_t a1Up = RowsUp1(a1[0], a1[1]), a0Up = RowsUp1(a0[0], a0[1]);
        const uint64_t b1Up = RowsUp1(b1[0], b1[1]), b0Up = RowsUp1(b0[0], b0[1]);
        const uint64_t pair1 = a1[0] & a1Up & b1[0] & b1Up;
        const uint64_t pair0 = a0[0] & a0Up & b0[0] & b0Up;
        const uint64_t pairs = AlternateFromStretchStart(candidates & (pair1 | pair0));
        const uint64_t three1 = pair1 & RowsUp2(a1[0], a1[1]) & RowsUp2(b1[0], b1[1]) & c1[0] &
                                RowsUp1(c1[0], c1[1]) & RowsUp2(c1[0], c1[1]);
        const uint64_t three0 = pair0 & RowsUp2(a0[0], a0[1]) & RowsUp2(b0[0], b0[1]) & c0[0] &
                                RowsUp1(c0[0], c0[1]) & RowsUp2(c0[0], c0[1]);
        const uint64_t grows = pairs & (three1 | three0);
        const int growRow = grows ? std::countr_zero(grows) : 64;
        const uint64_t below = growRow == 64 ? ~uint64_t{0} : BitsBelow(growRow);
        const uint64_t twos = pairs & below;
        const uint64_t taken = twos << 1;  // the second row of each two-cell square
        const uint64_t starts = candidates & below & ~taken;
        const uint64_t ones = a1[0];
        for (uint64_t m = starts; m; m &= m - 1) {
            const int bit = std::countr_zero(m);
            *out++ = {x + (rowBase + bit) * side, static_cast<int32_t>((ones >> bit) & 1),
                      1 + static_cast<int32_t>((twos >> bit) & 1)};
        }
        const uint64_t columnX = starts | taken, columnX1 = twos | taken;
        a1[0] &= ~columnX;
        a0[0] &= ~columnX;
        b1[0] &= ~columnX1;
        b0[0] &= ~columnX1;
        const uint64_t carried = twos >> 63;  // a two-cell square on the word's last row
        a1[1] &= ~carried;
        a0[1] &= ~carried;
        b1[1] &= ~carried;
        b0[1] &= ~carried;
        if (growRow == 64) return out;
        const int32_t y = rowBase + growRow;
        const int state = static_cast<int>((ones >> growRow) & 1);
        const int32_t size = GrowFromThree(x, y, state);
        *out++ = {x + y * side, state, size};
        ClearSquare(state, x, y, size);
        keys &= growRow == 63 ? 0 : ~BitsBelow(growRow + 1);
    }
}

}  // namespace slg
