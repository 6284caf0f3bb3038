// FenwickTree: prefix sums over a list of non-negative weights with O(log n) update, prefix and search,
// so a list of thousands of items of different lengths can place a cell or find the item at a distance
// without summing every item before it. Sums are kept in double: float running sums drift over long
// lists.
#pragma once

#include <cstddef>
#include <vector>

namespace slg {

class FenwickTree {
  public:
    // n weights, all `value`.
    void Assign(size_t n, double value);
    // Rebuilds from the given weights in O(n).
    void Build(const std::vector<double>& weights);
    size_t size() const { return weights_.size(); }
    double weight(size_t i) const { return weights_[i]; }
    void Set(size_t i, double value);
    // Sum of the weights before index i (i <= size).
    double Prefix(size_t i) const;
    // The smallest j in 1..size with Prefix(j) >= target, or size + 1 when there is none. Needs
    // non-negative weights.
    size_t LowerBound(double target) const;

  private:
    std::vector<double> weights_;
    std::vector<double> tree_;  // 1-based
};

}  // namespace slg
