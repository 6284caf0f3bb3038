// Physics2D: point tests and ray-edge intersections over the 2D shape registry.
#include "platform/physics/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneObject.h"

namespace slg::platform {

namespace {

// Answers 2D point and ray queries by walking the list from Collider2D::All() and dropping shapes
// that Eligible refuses. Point queries ask each remaining shape directly, while rays go through
// RayShape, which yields at most one hit per shape. RaycastAll gathers and sorts those hits, and
// Raycast takes the first of them. The two switches held here are shared by all callers through
// State(), so a change affects each later query until it is set again or reset.
struct Settings2D {
    bool hitTriggers = true;
    bool startInColliders = true;
};

// The function-local static is built on first use, so queries and setters work even during static
// initialisation of other code.
Settings2D& State() {
    static Settings2D settings;
    return settings;
}

// The layer number picks one bit of the mask: on layer 2 the test is against 4, so
// DefaultRaycastLayers, which has that bit cleared, refuses the shape, while -1 accepts it.
// Triggers pass only while hitTriggers is on.
bool Eligible(const Collider2D& c, int32_t mask) {
    if (!c.isActiveAndEnabled()) return false;
    if ((mask & (1 << c.gameObject()->layer())) == 0) return false;
    return !c.isTrigger() || State().hitTriggers;
}

float Cross(const Vector2& a, const Vector2& b) {
    return a.x * b.y - a.y * b.x;
}

// The nearest crossing of the ray with the shape's edges within `maxDistance`.
bool RayShape(const Collider2D& c, const Vector2& origin, const Vector2& dir, float maxDistance,
              RaycastHit2D& hit) {
    // An origin inside the shape is settled before any edge is looked at. Otherwise the ray would
    // report the far side, where it leaves the shape. With startInColliders off, the shape is
    // skipped altogether.
    if (c.OverlapPoint(origin)) {
        if (!State().startInColliders) return false;
        hit.point = origin;
        hit.normal = -dir;
        hit.distance = 0.0f;
        return true;
    }
    bool found = false;
    float best = maxDistance;
    for (const auto& outline : c.WorldOutlines()) {
        // The modulo joins the last point back to the first, so outlines count as closed. An
        // outline of fewer than two points has no edge and is passed over.
        for (size_t i = 0; i < outline.size() && outline.size() >= 2; ++i) {
            const Vector2 a = outline[i];
            const Vector2 b = outline[(i + 1) % outline.size()];
            const Vector2 edge = b - a;
            const float denom = Cross(dir, edge);
            // A ray parallel to the edge has no single crossing, and the division below would blow
            // up.
            if (std::fabs(denom) < 1e-12f) continue;
            const Vector2 ao = a - origin;
            // Solves origin + dir * t = a + edge * u. From (0,0) along (1,0) to the edge
            // (3,-1)-(3,1), denom is 2, t is 6 / 2 = 3 and u is 1 / 2, so the ray crosses the
            // middle of the edge.
            const float t = Cross(ao, edge) / denom;
            const float u = Cross(ao, dir) / denom;
            // Since best starts at maxDistance and shrinks with each hit, this one test enforces
            // both the range and the nearest crossing.
            if (t < 0.0f || t > best || u < 0.0f || u > 1.0f) continue;
            best = t;
            found = true;
            Vector2 n = Vector2(edge.y, -edge.x).normalized();
            // The outline may wind either way, so the normal is turned to face against the ray.
            if (Vector2::Dot(n, dir) > 0.0f) n = -n;
            hit.point = origin + dir * t;
            hit.normal = n;
            hit.distance = t;
        }
    }
    return found;
}

}  // namespace

bool Physics2D::queriesHitTriggers() {
    return State().hitTriggers;
}
void Physics2D::SetQueriesHitTriggers(bool hit) {
    State().hitTriggers = hit;
}
bool Physics2D::queriesStartInColliders() {
    return State().startInColliders;
}
void Physics2D::SetQueriesStartInColliders(bool start) {
    State().startInColliders = start;
}
void Physics2D::ResetSettings() {
    State() = Settings2D{};
}

Collider2D* Physics2D::OverlapPoint(const Vector2& point, int32_t layerMask) {
    const std::vector<Collider2D*> all = Collider2D::All();
    for (Collider2D* c : all)
        if (Eligible(*c, layerMask) && c->OverlapPoint(point)) return c;
    return nullptr;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(const Vector2& point, int32_t layerMask) {
    std::vector<Collider2D*> out;
    const std::vector<Collider2D*> all = Collider2D::All();
    for (Collider2D* c : all)
        if (Eligible(*c, layerMask) && c->OverlapPoint(point)) out.push_back(c);
    return out;
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(const Vector2& origin, const Vector2& direction,
                                                float distance, int32_t layerMask) {
    std::vector<RaycastHit2D> hits;
    const Vector2 dir = direction.normalized();
    // A normalised direction has length one or, for a zero vector, none, so 0.5 separates the two.
    // The negated comparison also turns away a NaN distance along with negative ones.
    if (dir.sqrMagnitude() < 0.5f || !(distance >= 0.0f)) return hits;
    const std::vector<Collider2D*> all = Collider2D::All();
    for (Collider2D* c : all) {
        if (!Eligible(*c, layerMask)) continue;
        RaycastHit2D hit;
        if (!RayShape(*c, origin, dir, distance, hit)) continue;
        hit.collider = c;
        // Dividing by an infinite or zero length would give no useful share, so both cases report
        // 0. A hit at 3 on a ray of length 12 gives 0.25.
        hit.fraction = std::isinf(distance) || distance == 0.0f ? 0.0f : hit.distance / distance;
        hits.push_back(hit);
    }
    // Stable sorting keeps shapes at equal distance in the order of Collider2D::All(), so Raycast
    // gives a repeatable winner on ties.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.distance < b.distance; });
    return hits;
}

RaycastHit2D Physics2D::Raycast(const Vector2& origin, const Vector2& direction, float distance,
                                int32_t layerMask) {
    const std::vector<RaycastHit2D> hits = RaycastAll(origin, direction, distance, layerMask);
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

void Physics2D::Reflection::Register() {
    Reflect::Class<RaycastHit2D>("RaycastHit2D")
        .Field("point", &RaycastHit2D::point)
        .Field("normal", &RaycastHit2D::normal)
        .Field("distance", &RaycastHit2D::distance)
        .Field("fraction", &RaycastHit2D::fraction)
        .Property("collider", [](const RaycastHit2D& h) { return h.collider.get(); });
    // Lambdas carry no default arguments, so the short and the full form of a query are registered
    // as separate overloads.
    Reflect::Class<Physics2D>("Physics2D")
        .StaticProperty("queriesHitTriggers", &Physics2D::queriesHitTriggers,
                        &Physics2D::SetQueriesHitTriggers)
        .StaticProperty("queriesStartInColliders", &Physics2D::queriesStartInColliders,
                        &Physics2D::SetQueriesStartInColliders)
        .StaticMethod("OverlapPoint", [](const Vector2& p) { return Physics2D::OverlapPoint(p); })
        .StaticMethod("OverlapPoint",
                      [](const Vector2& p, int32_t mask) { return Physics2D::OverlapPoint(p, mask); })
        .StaticMethod("OverlapPointAll",
                      [](const Vector2& p, int32_t mask) { return Physics2D::OverlapPointAll(p, mask); })
        .StaticMethod("Raycast", [](const Vector2& o, const Vector2& d) { return Physics2D::Raycast(o, d); })
        .StaticMethod("Raycast", [](const Vector2& o, const Vector2& d, float dist,
                                    int32_t mask) { return Physics2D::Raycast(o, d, dist, mask); })
        .StaticMethod("RaycastAll", [](const Vector2& o, const Vector2& d, float dist, int32_t mask) {
            return Physics2D::RaycastAll(o, d, dist, mask);
        });
}

}  // namespace slg::platform
