// InvokeTagSort: introspective sort of the one-shot queue.
#include "luahost/InvokeTagSort.h"

#include <utility>

namespace slg {

namespace {
constexpr int kSizeThreshold = 16;

// Counts how often n can be halved before it reaches zero, which is its number of binary digits:
// 16 gives 5, and 0 gives 0.
int FloorLog2(int n) {
    int result = 0;
    while (n >= 1) {
        ++result;
        n /= 2;
    }
    return result;
}
}  // namespace

void InvokeTagSort::Sort(std::vector<InvokeTag>& tags) {
    if (tags.size() < 2) return;
    const int length = static_cast<int>(tags.size());
    // The depth limit grows with the logarithm of the length: 20 tags allow 10 partition levels
    // before heap sort takes over.
    IntroSort(tags, 0, length - 1, 2 * FloorLog2(length));
}

void InvokeTagSort::SwapIfGreater(Tags& keys, int a, int b) {
    if (a != b && InvokeTag::Compare(keys[a], keys[b]) > 0) std::swap(keys[a], keys[b]);
}

void InvokeTagSort::IntroSort(Tags& keys, int lo, int hi, int depthLimit) {
    while (hi > lo) {
        const int partitionSize = hi - lo + 1;
        if (partitionSize <= kSizeThreshold) {
            if (partitionSize == 2) {
                SwapIfGreater(keys, lo, hi);
                return;
            }
            if (partitionSize == 3) {
                SwapIfGreater(keys, lo, hi - 1);
                SwapIfGreater(keys, lo, hi);
                SwapIfGreater(keys, hi - 1, hi);
                return;
            }
            InsertionSort(keys, lo, hi);
            return;
        }
        if (depthLimit == 0) {
            HeapSort(keys, lo, hi);
            return;
        }
        --depthLimit;
        const int p = PickPivotAndPartition(keys, lo, hi);
        // The pivot at p is already in its final place, so neither side includes it. Only the
        // right side recurses; the left one continues in this loop with the same reduced limit.
        IntroSort(keys, p + 1, hi, depthLimit);
        hi = p - 1;
    }
}

int InvokeTagSort::PickPivotAndPartition(Tags& keys, int lo, int hi) {
    const int middle = lo + ((hi - lo) >> 1);
    SwapIfGreater(keys, lo, middle);
    SwapIfGreater(keys, lo, hi);
    SwapIfGreater(keys, middle, hi);
    // A copy, because the swap on the next line moves the element out of the middle slot.
    const InvokeTag pivot = keys[middle];
    std::swap(keys[middle], keys[hi - 1]);
    int left = lo;
    int right = hi - 1;
    while (left < right) {
        // Both scans step before they compare, so they start at lo + 1 and hi - 2: the ends were
        // ordered against the pivot above, and hi - 1 holds the pivot itself.
        while (left < hi - 1 && InvokeTag::Compare(keys[++left], pivot) < 0) {
        }
        while (right > lo && InvokeTag::Compare(pivot, keys[--right]) < 0) {
        }
        if (left >= right) break;
        std::swap(keys[left], keys[right]);
    }
    std::swap(keys[left], keys[hi - 1]);
    return left;
}

void InvokeTagSort::InsertionSort(Tags& keys, int lo, int hi) {
    for (int i = lo; i < hi; ++i) {
        int j = i;
        InvokeTag t = keys[i + 1];
        // The strict comparison stops at an equal tag, so this pass alone does not reorder equals.
        while (j >= lo && InvokeTag::Compare(t, keys[j]) < 0) {
            keys[j + 1] = std::move(keys[j]);
            --j;
        }
        keys[j + 1] = std::move(t);
    }
}

void InvokeTagSort::HeapSort(Tags& keys, int lo, int hi) {
    const int n = hi - lo + 1;
    // The heap counts from 1: node i sits at keys[lo + i - 1] with children 2i and 2i + 1. Nodes
    // above n / 2 are leaves, so building starts there.
    for (int i = n >> 1; i >= 1; --i) DownHeap(keys, i, n, lo);
    for (int i = n; i > 1; --i) {
        std::swap(keys[lo], keys[lo + i - 1]);
        DownHeap(keys, 1, i - 1, lo);
    }
}

void InvokeTagSort::DownHeap(Tags& keys, int i, int n, int lo) {
    InvokeTag d = keys[lo + i - 1];
    while (i <= n >> 1) {
        int child = 2 * i;
        if (child < n && InvokeTag::Compare(keys[lo + child - 1], keys[lo + child]) < 0) ++child;
        if (!(InvokeTag::Compare(d, keys[lo + child - 1]) < 0)) break;
        keys[lo + i - 1] = std::move(keys[lo + child - 1]);
        i = child;
    }
    keys[lo + i - 1] = std::move(d);
}

}  // namespace slg
