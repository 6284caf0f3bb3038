// Bounds: containment, growth and the ray slab test.
#include "platform/core/Bounds.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace slg::platform {

// Keeps an axis-aligned box as centre and half-size and answers containment, overlap, ray and
// distance queries on it. The corners are not stored: the queries derive them through min() and
// max(), and growing to include something rebuilds the box here from new corners. Corners (0,0,0)
// and (4,2,2) give extents (2,1,1) and centre (2,1,1). lo must not exceed hi on any axis, or
// Contains is false for every point.
void Bounds::SetMinMax(const Vector3& lo, const Vector3& hi) {
    extents = (hi - lo) * 0.5f;
    center = lo + extents;
}

bool Bounds::Contains(const Vector3& p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& o) const {
    Vector3 lo = min(), hi = max(), olo = o.min(), ohi = o.max();
    return lo.x <= ohi.x && hi.x >= olo.x && lo.y <= ohi.y && hi.y >= olo.y && lo.z <= ohi.z && hi.z >= olo.z;
}

void Bounds::Encapsulate(const Vector3& p) {
    SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p));
}

void Bounds::Encapsulate(const Bounds& o) {
    // Two opposite corners are enough, because they carry the other box's extremes on all three
    // axes.
    Encapsulate(o.center - o.extents);
    Encapsulate(o.center + o.extents);
}

void Bounds::Expand(float amount) {
    // Half goes to each side: an amount of 2 moves every face by 1.
    extents += Vector3{amount, amount, amount} * 0.5f;
}

void Bounds::Expand(const Vector3& amount) {
    extents += amount * 0.5f;
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    float tMin = -std::numeric_limits<float>::infinity();
    float tMax = std::numeric_limits<float>::infinity();
    Vector3 lo = min(), hi = max();
    for (int axis = 0; axis < 3; ++axis) {
        float origin = ray.origin[axis];
        float dir = ray.direction[axis];
        // A ray parallel to this slab can't be divided by dir; it misses if it starts outside the
        // slab, and otherwise the axis sets no limit.
        if (std::fabs(dir) < 1e-12f) {
            if (origin < lo[axis] || origin > hi[axis]) return false;
            continue;
        }
        float t1 = (lo[axis] - origin) / dir;
        float t2 = (hi[axis] - origin) / dir;
        if (t1 > t2) std::swap(t1, t2);
        // The ray is inside the box only while inside all slabs, so keep the latest entry and
        // earliest exit. From x = -3 along +x, a box spanning -1..1 gives 2 and 4, so distance is
        // 2, in multiples of ray.direction.
        tMin = std::fmax(tMin, t1);
        tMax = std::fmin(tMax, t2);
        if (tMin > tMax) return false;
    }
    // The exit lies behind the origin, so the whole box does. distance is left unwritten on every
    // miss.
    if (tMax < 0.0f) return false;
    distance = tMin > 0.0f ? tMin : 0.0f;
    return true;
}

bool Bounds::IntersectRay(const Ray& ray) const {
    float ignored = 0.0f;
    return IntersectRay(ray, ignored);
}

Vector3 Bounds::ClosestPoint(const Vector3& p) const {
    return Vector3::Max(min(), Vector3::Min(max(), p));
}

float Bounds::SqrDistance(const Vector3& p) const {
    return (ClosestPoint(p) - p).sqrMagnitude();
}

std::string Bounds::ToString() const {
    return fmt::format("Center: {}, Extents: {}", center.ToString(), extents.ToString());
}

}  // namespace slg::platform
