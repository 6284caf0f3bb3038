// Rect: containment, overlap and normalised coordinates.
#include "platform/core/Rect.h"

#include <fmt/format.h>

#include "platform/core/Mathf.h"

namespace slg::platform {

// Answers point and overlap tests on the stored edges and converts between points and normalised
// coordinates, interpolating each axis separately.
const Rect Rect::zero{0.0f, 0.0f, 0.0f, 0.0f};

bool Rect::Contains(const Vector2& p, bool allowInverse) const {
    if (!allowInverse) return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
    // The starting edge stays inclusive when the size is negative: x = 10 with width = -4 accepts
    // 6 < p.x <= 10.
    bool insideX = width < 0.0f ? (p.x <= x && p.x > x + width) : (p.x >= x && p.x < x + width);
    bool insideY = height < 0.0f ? (p.y <= y && p.y > y + height) : (p.y >= y && p.y < y + height);
    return insideX && insideY;
}

bool Rect::Overlaps(const Rect& o) const {
    // Strict comparisons mean that rectangles which only share an edge do not overlap.
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
}

Vector2 Rect::NormalizedToPoint(const Vector2& n) const {
    return {Mathf::Lerp(x, x + width, n.x), Mathf::Lerp(y, y + height, n.y)};
}

Vector2 Rect::PointToNormalized(const Vector2& p) const {
    return {Mathf::InverseLerp(x, x + width, p.x), Mathf::InverseLerp(y, y + height, p.y)};
}

std::string Rect::ToString() const {
    return fmt::format("(x:{:.2f}, y:{:.2f}, width:{:.2f}, height:{:.2f})", x, y, width, height);
}

}  // namespace slg::platform
