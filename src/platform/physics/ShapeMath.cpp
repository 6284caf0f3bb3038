// ShapeMath: slab tests, quadratic solutions and Voronoi-region closest points.
#include "platform/physics/ShapeMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace slg::platform {

namespace {

// Computes where rays and moving spheres first meet boxes, spheres and triangles, along with the
// closest-point helpers those tests rest on. Sphere casts are reduced to ray casts against a shape
// grown by the radius: faces are pushed outwards and edges become capsules solved by RayCapsule.
// Starts strictly inside a shape, or overlapping it for a sphere cast, report no hit. Ray
// directions must have unit length, because the quadratics leave out the squared length and the
// results are used as distances. The functions keep no state and write their results to output
// parameters.
constexpr float kParallel = 1e-9f;
constexpr float kInf = std::numeric_limits<float>::infinity();

// Accepts a candidate only in front of the start, within range and strictly nearer than the best
// so far, so on a tie the earlier one stays.
bool Better(float candidate, float best, float maxDistance) {
    return candidate >= 0.0f && candidate <= maxDistance && candidate < best;
}

}  // namespace

// Splits the matrix into unit axes and lengths, so that scale ends up in the half extents. A size
// of 2 under a scale of 3 gives a half extent of 2 * 0.5 * 3 = 3. On a false return, out may
// already be partly written.
bool OrientedBox::FromMatrix(const Matrix4x4& m, const Vector3& center, const Vector3& size,
                             OrientedBox& out) {
    out.center = m.MultiplyPoint3x4(center);
    std::array<float, 3> lengths{};
    int flat = -1;
    int flatCount = 0;
    const Vector3 units[3] = {Vector3::right, Vector3::up, Vector3::forward};
    for (int i = 0; i < 3; ++i) {
        const Vector3 column = m.MultiplyVector(units[i]);
        lengths[static_cast<size_t>(i)] = column.magnitude();
        if (lengths[static_cast<size_t>(i)] < 1e-12f) {
            flat = i;
            ++flatCount;
            continue;
        }
        out.axes[static_cast<size_t>(i)] = column / lengths[static_cast<size_t>(i)];
    }
    // With two or more axes collapsed, no cross product can recover the missing directions, so
    // there is no box to build.
    if (flatCount > 1) return false;
    if (flat >= 0) {
        // A transform scaled to zero on one axis still leaves a flat box that rays can hit.
        const auto& ax = out.axes;
        const size_t f = static_cast<size_t>(flat);
        // Taking the other two axes in cyclic order keeps the frame right-handed, for example y
        // from z cross x. The half extent on this axis still comes out as practically zero.
        out.axes[f] = Vector3::Cross(ax[(f + 1) % 3], ax[(f + 2) % 3]).normalized();
    }
    for (int i = 0; i < 3; ++i)
        out.halfExtents[i] = std::fabs(size[i]) * 0.5f * lengths[static_cast<size_t>(i)];
    return true;
}

// The dot products invert ToWorld only while the axes are unit length and at right angles to each
// other.
Vector3 OrientedBox::ToLocal(const Vector3& world) const {
    const Vector3 d = world - center;
    return {Vector3::Dot(d, axes[0]), Vector3::Dot(d, axes[1]), Vector3::Dot(d, axes[2])};
}

Vector3 OrientedBox::ToWorld(const Vector3& local) const {
    return center + axes[0] * local.x + axes[1] * local.y + axes[2] * local.z;
}

std::array<Vector3, 8> OrientedBox::Corners() const {
    std::array<Vector3, 8> corners;
    // Bits 0, 1 and 2 of the index choose the positive side on x, y and z, so corner 5 is (+x, -y,
    // +z). The edge table in SphereCastBox depends on this numbering.
    for (int i = 0; i < 8; ++i) {
        const Vector3 local((i & 1) ? halfExtents.x : -halfExtents.x,
                            (i & 2) ? halfExtents.y : -halfExtents.y,
                            (i & 4) ? halfExtents.z : -halfExtents.z);
        corners[static_cast<size_t>(i)] = ToWorld(local);
    }
    return corners;
}

// Slab test in the box's own frame: the ray is inside the box while it is between all three pairs
// of planes, so the latest entry must not come after the earliest exit. From x = -5 along +x at
// half extents of 1, entry is at 4 and exit at 6, so the distance is 4.
bool ShapeMath::RayBox(const Ray& ray, const OrientedBox& box, float maxDistance, ShapeHit& hit) {
    const Vector3 o = box.ToLocal(ray.origin);
    const Vector3 d(Vector3::Dot(ray.direction, box.axes[0]), Vector3::Dot(ray.direction, box.axes[1]),
                    Vector3::Dot(ray.direction, box.axes[2]));
    const Vector3& h = box.halfExtents;
    // The comparison is strict, so a start on a face can still hit at distance 0. A flat box has
    // no inside at all.
    if (std::fabs(o.x) < h.x && std::fabs(o.y) < h.y && std::fabs(o.z) < h.z) return false;
    float tEnter = -kInf;
    float tExit = kInf;
    int enterAxis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < kParallel) {
            // A ray running parallel to a slab never crosses its planes, so it either stays
            // between them throughout or misses the box.
            if (o[i] < -h[i] || o[i] > h[i]) return false;
            continue;
        }
        float t1 = (-h[i] - o[i]) / d[i];
        float t2 = (h[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        // The axis entered last is the face that is struck, and it decides the normal below.
        if (t1 > tEnter) tEnter = t1, enterAxis = i;
        tExit = std::min(tExit, t2);
        if (tEnter > tExit) return false;
    }
    if (enterAxis < 0 || tEnter < 0.0f || tEnter > maxDistance) return false;
    hit.distance = tEnter;
    hit.point = ray.GetPoint(tEnter);
    // Moving towards positive on the axis means the negative face was met, so the normal points
    // against the motion.
    const float sign = d[enterAxis] > 0.0f ? -1.0f : 1.0f;
    hit.normal = box.axes[static_cast<size_t>(enterAxis)] * sign;
    return true;
}

bool ShapeMath::RaySphere(const Ray& ray, const Vector3& center, float radius, float maxDistance,
                          ShapeHit& hit) {
    // Puts the ray into the sphere's equation and keeps the smaller root, the entry point.
    // Starting 5 away from a sphere of radius 1 and heading for its centre, b is -5, c is 24 and
    // disc is 1, so t is 5 - 1 = 4.
    const Vector3 oc = ray.origin - center;
    const float b = Vector3::Dot(oc, ray.direction);
    const float c = Vector3::Dot(oc, oc) - radius * radius;
    if (c < 0.0f) return false;  // starts inside
    const float disc = b * b - c;
    if (disc < 0.0f) return false;
    const float t = -b - std::sqrt(disc);
    if (t < 0.0f || t > maxDistance) return false;
    hit.distance = t;
    hit.point = ray.GetPoint(t);
    // A sphere of radius zero has no surface direction to divide out, so the normal faces back
    // along the ray.
    hit.normal = radius > 0.0f ? (hit.point - center) / radius : -ray.direction;
    return true;
}

bool ShapeMath::RayTriangle(const Ray& ray, const Vector3& a, const Vector3& b, const Vector3& c,
                            float maxDistance, bool twoSided, ShapeHit& hit, Vector3* barycentric) {
    const Vector3 e1 = b - a;
    const Vector3 e2 = c - a;
    const Vector3 p = Vector3::Cross(ray.direction, e2);
    const float det = Vector3::Dot(e1, p);
    // det > 0 is a ray meeting the front face (its normal Cross(e1, e2) points back at the ray).
    if (twoSided ? std::fabs(det) < kParallel : det < kParallel) return false;
    const float inv = 1.0f / det;
    const Vector3 s = ray.origin - a;
    const float u = Vector3::Dot(s, p) * inv;
    if (u < 0.0f || u > 1.0f) return false;
    const Vector3 q = Vector3::Cross(s, e1);
    const float v = Vector3::Dot(ray.direction, q) * inv;
    if (v < 0.0f || u + v > 1.0f) return false;
    const float t = Vector3::Dot(e2, q) * inv;
    if (t < 0.0f || t > maxDistance) return false;
    hit.distance = t;
    hit.point = ray.GetPoint(t);
    Vector3 n = Vector3::Cross(e1, e2).normalized();
    // Only a two-sided test can arrive here from behind; the normal then turns to the side the ray
    // came from.
    if (Vector3::Dot(n, ray.direction) > 0.0f) n = -n;
    hit.normal = n;
    if (barycentric) *barycentric = {1.0f - u - v, u, v};
    return true;
}

// Finds the first entry into the capsule as the nearest of its side and its two end spheres. There
// is no range limit here, so callers must check the distance themselves, as both do through
// Better.
bool ShapeMath::RayCapsule(const Vector3& ro, const Vector3& rd, const Vector3& a, const Vector3& b,
                           float radius, float& distance) {
    const Vector3 ba = b - a;
    const Vector3 oa = ro - a;
    const float baba = Vector3::Dot(ba, ba);
    const float bard = Vector3::Dot(ba, rd);
    const float baoa = Vector3::Dot(ba, oa);
    const float rdoa = Vector3::Dot(rd, oa);
    const float oaoa = Vector3::Dot(oa, oa);
    if ((ClosestPointOnSegment(a, b, ro) - ro).sqrMagnitude() < radius * radius) return false;
    float best = kInf;
    const float qa = baba - bard * bard;
    // Near zero, the ray runs along the axis or the segment has no length. The side then cannot be
    // struck from outside, and the caps decide alone.
    if (qa > kParallel) {
        // The cylinder's side: solve |(o + t d - a) x ba|^2 = r^2 |ba|^2.
        const float qb = baba * rdoa - baoa * bard;
        const float qc = baba * oaoa - baoa * baoa - radius * radius * baba;
        const float h = qb * qb - qa * qc;
        if (h >= 0.0f) {
            const float t = (-qb - std::sqrt(h)) / qa;
            // This is the position along the axis scaled by baba, so 0 to baba spans the segment.
            // Hits on the endless cylinder beyond that belong to the caps.
            const float y = baoa + t * bard;
            if (t >= 0.0f && y > 0.0f && y < baba) best = t;
        }
    }
    // The end caps are spheres round a and b.
    for (const Vector3* end : {&a, &b}) {
        const Vector3 oc = ro - *end;
        const float cb = Vector3::Dot(rd, oc);
        const float cc = Vector3::Dot(oc, oc) - radius * radius;
        const float h = cb * cb - cc;
        if (h < 0.0f) continue;
        const float t = -cb - std::sqrt(h);
        if (t >= 0.0f && t < best) best = t;
    }
    if (best == kInf) return false;
    distance = best;
    return true;
}

// Looks for the first moment the sphere's centre lies one radius from the box, trying flat faces
// first and then edges.
bool ShapeMath::SphereCastBox(const Ray& ray, float radius, const OrientedBox& box, float maxDistance,
                              ShapeHit& hit) {
    if ((ClosestPointOnBox(box, ray.origin) - ray.origin).sqrMagnitude() < radius * radius) return false;
    const Vector3 o = box.ToLocal(ray.origin);
    const Vector3 d(Vector3::Dot(ray.direction, box.axes[0]), Vector3::Dot(ray.direction, box.axes[1]),
                    Vector3::Dot(ray.direction, box.axes[2]));
    const Vector3& h = box.halfExtents;
    float best = kInf;
    // Faces, pushed out by the radius.
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < kParallel) continue;
        for (float side : {-1.0f, 1.0f}) {
            const float plane = side * (h[i] + radius);
            const float t = (plane - o[i]) / d[i];
            // Faces whose outward side points along the motion are being left, not struck, and are
            // skipped.
            if (!Better(t, best, maxDistance) || d[i] * side > 0.0f) continue;
            const Vector3 p = o + d * t;
            const int j = (i + 1) % 3;
            const int k = (i + 2) % 3;
            // A pushed-out face counts only over the original rectangle. Beyond it the grown box
            // is rounded, which the edge capsules cover.
            if (std::fabs(p[j]) <= h[j] && std::fabs(p[k]) <= h[k]) best = t;
        }
    }
    // Edges (their capsules include the rounded corners).
    const auto corners = box.Corners();
    // The corners of each pair differ in one index bit: the first four edges run along x, the next
    // four along y and the last four along z.
    static constexpr int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                          {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& edge : kEdges) {
        float t = 0.0f;
        if (RayCapsule(ray.origin, ray.direction, corners[static_cast<size_t>(edge[0])],
                       corners[static_cast<size_t>(edge[1])], radius, t) &&
            Better(t, best, maxDistance)) {
            best = t;
        }
    }
    if (best == kInf) return false;
    const Vector3 centre = ray.GetPoint(best);
    hit.distance = best;
    // The contact lies on the real box, so it is recovered from the sphere's centre at the moment
    // of touch.
    hit.point = ClosestPointOnBox(box, centre);
    hit.normal = (centre - hit.point).normalized();
    return true;
}

bool ShapeMath::SphereCastSphere(const Ray& ray, float radius, const Vector3& center, float sphereRadius,
                                 float maxDistance, ShapeHit& hit) {
    ShapeHit grown;
    // Two spheres touch when their centres are the sum of the radii apart. With radii 0.5 and 1
    // and a centre 5 straight ahead, the cast stops at 3.5.
    if (!RaySphere(ray, center, radius + sphereRadius, maxDistance, grown)) return false;
    hit.distance = grown.distance;
    hit.normal = (ray.GetPoint(grown.distance) - center).normalized();
    hit.point = center + hit.normal * sphereRadius;
    return true;
}

bool ShapeMath::SphereCastTriangle(const Ray& ray, float radius, const Vector3& a, const Vector3& b,
                                   const Vector3& c, float maxDistance, bool twoSided, ShapeHit& hit) {
    Vector3 n = Vector3::Cross(b - a, c - a);
    // Corners on one line give no usable normal, so such a triangle is never hit.
    if (n.sqrMagnitude() < 1e-20f) return false;
    n = n.normalized();
    float facing = Vector3::Dot(ray.direction, n);
    // Movement along the normal, or edge-on, counts as meeting the back. A two-sided test flips
    // the normal, so the code below can treat it as a front approach.
    if (facing >= 0.0f) {
        if (!twoSided) return false;
        n = -n;
        facing = -facing;
    }
    if ((ClosestPointOnTriangle(a, b, c, ray.origin) - ray.origin).sqrMagnitude() < radius * radius)
        return false;
    float best = kInf;
    // The face: the sphere touches the plane where its centre is `radius` in front of it.
    const float height = Vector3::Dot(ray.origin - a, n);
    if (height >= radius && facing < -kParallel) {
        // Height shrinks by -facing per unit travelled. From height 3 with radius 0.5, straight at
        // the plane, the touch comes at 2.5.
        const float t = (height - radius) / -facing;
        const Vector3 touch = ray.GetPoint(t) - n * radius;
        if (Better(t, best, maxDistance) &&
            (ClosestPointOnTriangle(a, b, c, touch) - touch).sqrMagnitude() < 1e-8f)
            best = t;
    }
    const Vector3* corners[3] = {&a, &b, &c};
    for (int e = 0; e < 3; ++e) {
        float t = 0.0f;
        if (RayCapsule(ray.origin, ray.direction, *corners[e], *corners[(e + 1) % 3], radius, t) &&
            Better(t, best, maxDistance)) {
            best = t;
        }
    }
    if (best == kInf) return false;
    const Vector3 centre = ray.GetPoint(best);
    hit.distance = best;
    hit.point = ClosestPointOnTriangle(a, b, c, centre);
    const Vector3 away = centre - hit.point;
    // With a tiny radius, the centre and the contact nearly coincide and give no direction, so the
    // face normal stands in.
    hit.normal = away.sqrMagnitude() > 1e-12f ? away.normalized() : n;
    return true;
}

Vector3 ShapeMath::ClosestPointOnBox(const OrientedBox& box, const Vector3& point) {
    Vector3 local = box.ToLocal(point);
    // A point inside the box is left where it is, so its distance is zero and SphereCastBox sees
    // an overlap for any positive radius.
    for (int i = 0; i < 3; ++i) local[i] = std::clamp(local[i], -box.halfExtents[i], box.halfExtents[i]);
    return box.ToWorld(local);
}

Vector3 ShapeMath::ClosestPointOnSegment(const Vector3& a, const Vector3& b, const Vector3& point) {
    const Vector3 ab = b - a;
    const float len = Vector3::Dot(ab, ab);
    // A segment without length would divide by zero; either end is the answer.
    if (len < 1e-20f) return a;
    const float t = std::clamp(Vector3::Dot(point - a, ab) / len, 0.0f, 1.0f);
    return a + ab * t;
}

Vector3 ShapeMath::ClosestPointOnTriangle(const Vector3& a, const Vector3& b, const Vector3& c,
                                          const Vector3& p) {
    // Walks the Voronoi regions of the corners, then the edges, then the face.
    const Vector3 ab = b - a;
    const Vector3 ac = c - a;
    const Vector3 ap = p - a;
    const float d1 = Vector3::Dot(ab, ap);
    const float d2 = Vector3::Dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f) return a;
    const Vector3 bp = p - b;
    const float d3 = Vector3::Dot(ab, bp);
    const float d4 = Vector3::Dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    // d1 - d3 equals the squared length of ab, so the quotient is the share of the way to b. With
    // ab of length 2 and p level with 0.5 along it, d1 is 1 and d3 is -3, giving 1/4.
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return a + ab * (d1 / (d1 - d3));
    const Vector3 cp = p - c;
    const float d5 = Vector3::Dot(ab, cp);
    const float d6 = Vector3::Dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // With the corner and edge regions ruled out, p projects into the face, and va, vb and vc are
    // in proportion to the weights of a, b and c. Their sum is zero for a triangle without area,
    // so callers must pass a proper one.
    const float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

}  // namespace slg::platform
