// InvokeTagSort: the unstable in-place sort of the one-shot queue: an introspective sort (three-
// element networks and insertion sort for short runs, median-of-three quicksort partitions, heap
// sort past the depth limit), the algorithm of the engine's list sort. Tags that compare equal keep
// no particular order. The comparison is not transitive for near-equal tags, so every loop is bounded
// by its range rather than by the comparison.
#pragma once

#include <vector>

#include "luahost/InvokeTag.h"

namespace slg {

class InvokeTagSort {
  public:
    static void Sort(std::vector<InvokeTag>& tags);

  private:
    using Tags = std::vector<InvokeTag>;
    static void IntroSort(Tags& keys, int lo, int hi, int depthLimit);
    static int PickPivotAndPartition(Tags& keys, int lo, int hi);
    static void InsertionSort(Tags& keys, int lo, int hi);
    static void HeapSort(Tags& keys, int lo, int hi);
    static void DownHeap(Tags& keys, int i, int n, int lo);
    static void SwapIfGreater(Tags& keys, int a, int b);
};

}  // namespace slg
