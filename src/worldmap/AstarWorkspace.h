// AstarWorkspace: the per-cell search state one thread reuses for every search it runs, so a search
// costs what it visits rather than the grid's size. Cell states are stamped with the search's
// generation: a cell whose mark belongs to an older search counts as never seen, so nothing is cleared
// between searches. Memory is 16 bytes per cell of the largest grid the thread has searched, plus the
// heap, whatever the number of searches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace slg {

class AstarWorkspace {
  public:
    struct Node {
        std::uint32_t mark;   // openMark or closedMark of the current search; anything else: unseen
        std::int32_t g;       // cost from the start
        std::uint32_t seq;    // when the cell joined the open set: the tie-break among equal F
        std::int32_t parent;  // cell index reached from; -1 for the start
    };
    // Ordered by key = F << 32 | seq: the smallest F, among equals the one added earliest.
    struct Entry {
        std::uint64_t key;
        std::int32_t cell;
    };

    // Starts a search over `cells` cells: grows the arrays when needed and moves to new marks.
    void Begin(std::size_t cells);
    std::size_t Bytes() const { return nodes.capacity() * sizeof(Node) + heap.capacity() * sizeof(Entry); }

    // The workspace of the calling thread.
    static AstarWorkspace& ForThisThread();

    std::vector<Node> nodes;
    std::vector<Entry> heap;
    std::uint32_t openMark = 0;
    std::uint32_t closedMark = 1;
};

}  // namespace slg
