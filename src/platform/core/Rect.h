// Rect: an axis-aligned 2D rectangle given by its minimum corner and size (y grows upward).
#pragma once

#include <string>

#include "platform/core/Vector2.h"

namespace slg::platform {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    constexpr Rect(const Vector2& position, const Vector2& size)
        : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    Vector2 position() const { return {x, y}; }
    void SetPosition(const Vector2& p) {
        x = p.x;
        y = p.y;
    }
    Vector2 size() const { return {width, height}; }
    void SetSize(const Vector2& s) {
        width = s.x;
        height = s.y;
    }
    Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }
    void SetCenter(const Vector2& c) {
        x = c.x - width / 2.0f;
        y = c.y - height / 2.0f;
    }
    Vector2 min() const { return {xMin(), yMin()}; }
    Vector2 max() const { return {xMax(), yMax()}; }

    // The edges as stored: with a negative width xMax is left of xMin, as in the engine.
    float xMin() const { return x; }
    float xMax() const { return x + width; }
    float yMin() const { return y; }
    float yMax() const { return y + height; }
    // Moving one edge keeps the opposite edge where it is.
    void SetXMin(float v) {
        float oldMax = x + width;
        x = v;
        width = oldMax - x;
    }
    void SetXMax(float v) { width = v - x; }
    void SetYMin(float v) {
        float oldMax = y + height;
        y = v;
        height = oldMax - y;
    }
    void SetYMax(float v) { height = v - y; }

    // Inside when xMin <= p.x < xMax and yMin <= p.y < yMax. With allowInverse a rectangle of negative
    // width or height is measured from its other edge.
    bool Contains(const Vector2& p, bool allowInverse = false) const;
    bool Overlaps(const Rect& other) const;
    // Point at normalised coordinates (0,0 = min corner, 1,1 = max corner).
    Vector2 NormalizedToPoint(const Vector2& normalized) const;
    Vector2 PointToNormalized(const Vector2& point) const;

    bool operator==(const Rect& o) const = default;
    std::string ToString() const;

    static const Rect zero;
};

}  // namespace slg::platform
