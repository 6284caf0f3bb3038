// FogChangeBits: the fog change table (`MapFogChangeTemp`) as column bitsets, and the square merge
// run on them a 64-row word at a time.
//
// Each grid column holds three bitsets over its rows: cells with an entry, and cells still waiting
// for a square with new state 1 or 0 (an entry waiting in neither set is -1, already in a square).
// The changed cells are recorded one block column at a time, so the change list is a sequence of
// column runs whose rows rise; each run is kept as its row mask. The merge visits the runs in that
// order and settles a whole word of a run at once: the squares of one and two cells follow from
// word operations (a two-cell square takes every other cell of a stretch of possible ones), and only
// a cell whose square reaches three cells is grown one edge at a time, after which the word is read
// again. The squares come out in exactly the order of the per-key rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "worldmap/FogChangeInfonfo.h"

namespace slg {

class FogChangeBits {
  public:
    // Sizes the table for a grid side and empties it.
    void Reset(int32_t side);
    // Empties the table and forgets the recorded runs, keeping the side.
    void Clear();
    int32_t side() const { return side_; }

    bool HasEntry(int32_t key) const;
    // 1 or 0 for a cell waiting for a square, -1 for one already in a square (requires an entry).
    int32_t Value(int32_t key) const;

    // Records a side x side block with corner (x0, y0), column by column: for block column cx,
    // `changed` and `state` hold (side + 63) / 64 words from cx times that, bit i being row y0 + i.
    // Changed cells take their new state; their keys are appended column by column, rows rising.
    void RecordBlock(int32_t x0, int32_t y0, int32_t side, const uint64_t* changed, const uint64_t* state,
                     std::vector<int32_t>& keys);

    // Turns every recorded key, in recording order, into squares appended to `squares`.
    void Merge(std::vector<FogChangeInfonfo>& squares);

  private:
    struct Run {
        int32_t x;
        int32_t firstWord;
        int32_t words;
        uint32_t maskOffset;  // into runMasks_
    };

    uint64_t* Pending(int state, int32_t x) { return (state ? pending1_ : pending0_).data() + ColumnAt(x); }
    std::size_t ColumnAt(int32_t x) const {
        return static_cast<std::size_t>(x) * static_cast<std::size_t>(wordsPerColumn_);
    }
    std::int32_t* RecordColumn(std::int32_t x, std::int32_t y0, std::int32_t rows,
                               const std::uint64_t* changed, const std::uint64_t* state, std::int32_t* keys);
    bool PendingBit(int state, int32_t x, int32_t y) const;
    bool PendingRange(int state, int32_t x, int32_t y, int32_t length) const;
    void ClearSquare(int state, int32_t x, int32_t y, int32_t size);
    int32_t GrowFromThree(int32_t x, int32_t y, int state) const;
    FogChangeInfonfo* MergeWord(int32_t x, int32_t word, uint64_t keys, FogChangeInfonfo* out);

    int32_t side_ = 0;
    // Words per column: the side's rows plus at least 64 zero rows, so a look two rows past the last
    // row reads zeros; three zero columns follow the last one for the same reason sideways.
    int32_t wordsPerColumn_ = 0;
    std::vector<uint64_t> entries_;
    std::vector<uint64_t> pending1_;
    std::vector<uint64_t> pending0_;
    std::vector<Run> runs_;
    std::vector<uint64_t> runMasks_;
};

}  // namespace slg
