// ScreenClipRegion: per-row spans of a convex quadrilateral by half-plane bounds.
#include "platform/ui/ScreenClipRegion.h"

#include <algorithm>
#include <cmath>

namespace slg::platform {

namespace {

// Far enough outside any render target, and safe to turn into an int.
constexpr float kUnbounded = 1e9f;

// The first pixel index whose centre (index + 0.5) is at or past `coordinate`.
int FirstCentreAtOrAfter(float coordinate) {
    return static_cast<int>(std::ceil(std::clamp(coordinate, -kUnbounded, kUnbounded) - 0.5f));
}

}  // namespace

ScreenClipRegion::ScreenClipRegion(const std::array<Vector2, 4>& corners) {
    float twiceArea = 0.0f;
    float yMin = corners[0].y, yMax = corners[0].y;
    for (size_t i = 0; i < corners.size(); ++i) {
        const Vector2& a = corners[i];
        const Vector2& b = corners[(i + 1) % corners.size()];
        twiceArea += a.x * b.y - b.x * a.y;
        yMin = std::min(yMin, a.y);
        yMax = std::max(yMax, a.y);
    }
    // A rectangle squeezed to a line or a point (nested masks that do not overlap) shows nothing.
    if (std::fabs(twiceArea) < 1e-6f || !std::isfinite(twiceArea)) return;
    const float side = twiceArea > 0.0f ? 1.0f : -1.0f;
    for (size_t i = 0; i < corners.size(); ++i) {
        const Vector2& a = corners[i];
        const Vector2 along = corners[(i + 1) % corners.size()] - a;
        // Going round counter-clockwise the inside lies to the left of each side.
        edges_[i] = {a, Vector2(-along.y, along.x) * side};
    }
    firstRow_ = FirstCentreAtOrAfter(yMin);
    lastRow_ = FirstCentreAtOrAfter(yMax) - 1;
    empty_ = lastRow_ < firstRow_;
}

bool ScreenClipRegion::NarrowSpan(int row, int& first, int& last) const {
    if (empty_ || row < firstRow_ || row > lastRow_) return false;
    const float centreY = static_cast<float>(row) + 0.5f;
    float low = -kUnbounded, high = kUnbounded;
    for (const Edge& edge : edges_) {
        // Inside: inward.x * (x - origin.x) + inward.y * (y - origin.y) >= 0.
        // A level side of a convex shape is its top or bottom, which the row range already holds.
        if (std::fabs(edge.inward.x) <= 1e-6f * std::fabs(edge.inward.y)) continue;
        const float vertical = edge.inward.y * (centreY - edge.origin.y);
        const float bound = edge.origin.x - vertical / edge.inward.x;
        if (edge.inward.x > 0.0f)
            low = std::max(low, bound);
        else
            high = std::min(high, bound);
    }
    first = std::max(first, FirstCentreAtOrAfter(low));
    last = std::min(last, FirstCentreAtOrAfter(high) - 1);
    return first <= last;
}

}  // namespace slg::platform
