// Bounds: an axis-aligned box given by its centre and half-size (extents).
#pragma once

#include <string>

#include "platform/core/Ray.h"
#include "platform/core/Vector3.h"

namespace slg::platform {

struct Bounds {
    Vector3 center;
    Vector3 extents;

    Bounds() = default;
    // size is the full edge length on each axis.
    Bounds(const Vector3& center_, const Vector3& size) : center(center_), extents(size * 0.5f) {}

    Vector3 size() const { return extents * 2.0f; }
    void SetSize(const Vector3& s) { extents = s * 0.5f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void SetMinMax(const Vector3& min, const Vector3& max);

    // Inclusive on every face.
    bool Contains(const Vector3& point) const;
    bool Intersects(const Bounds& other) const;
    // Grows the box to include the point or box.
    void Encapsulate(const Vector3& point);
    void Encapsulate(const Bounds& other);
    // Grows the size by amount on every axis.
    void Expand(float amount);
    void Expand(const Vector3& amount);
    // Slab test. On a hit, distance is where the ray enters (0 when it starts inside).
    bool IntersectRay(const Ray& ray, float& distance) const;
    bool IntersectRay(const Ray& ray) const;
    Vector3 ClosestPoint(const Vector3& point) const;
    float SqrDistance(const Vector3& point) const;

    bool operator==(const Bounds& o) const { return center == o.center && extents == o.extents; }
    std::string ToString() const;
};

}  // namespace slg::platform
