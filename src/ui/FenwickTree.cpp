// FenwickTree: the binary indexed tree.
#include "ui/FenwickTree.h"

namespace slg {

void FenwickTree::Assign(size_t n, double value) {
    Build(std::vector<double>(n, value));
}

void FenwickTree::Build(const std::vector<double>& weights) {
    weights_ = weights;
    tree_.assign(weights_.size() + 1, 0.0);
    for (size_t i = 1; i <= weights_.size(); ++i) {
        tree_[i] += weights_[i - 1];
        // The term i & (~i + 1) isolates the lowest set bit, so node 6 (binary 110) passes its
        // total to node 8. A node is already complete when it is passed on, because its children
        // have smaller indices.
        const size_t parent = i + (i & (~i + 1));
        if (parent <= weights_.size()) tree_[parent] += tree_[i];
    }
}

void FenwickTree::Set(size_t i, double value) {
    const double delta = value - weights_[i];
    weights_[i] = value;
    for (size_t k = i + 1; k < tree_.size(); k += k & (~k + 1)) tree_[k] += delta;
}

double FenwickTree::Prefix(size_t i) const {
    double sum = 0.0;
    for (size_t k = i; k > 0; k -= k & (~k + 1)) sum += tree_[k];
    return sum;
}

// Walks down by halving powers of two, skipping a block only while the sum stays below the target.
// With weights 2, 3, 4 and target 5, block 2 (sum 5) is refused, block 1 (sum 2) is taken, and the
// result is 2.
size_t FenwickTree::LowerBound(double target) const {
    const size_t n = weights_.size();
    if (n == 0) return 1;
    size_t step = 1;
    while (step * 2 <= n) step *= 2;
    // pos: the largest index whose prefix is below the target.
    size_t pos = 0;
    double sum = 0.0;
    for (; step > 0; step /= 2) {
        const size_t next = pos + step;
        if (next <= n && sum + tree_[next] < target) {
            pos = next;
            sum += tree_[next];
        }
    }
    return pos + 1;
}

}  // namespace slg
