// Physics: brute-force queries over the collider registry with a bounds pre-test per collider.
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneObject.h"

namespace slg::platform {

namespace {
// Keeps every physics class registered whenever this one is linked in.
}  // namespace

namespace {

// Answers scene-wide ray, sphere-cast and overlap queries by asking the registered colliders one
// by one. Eligible first filters by active state, layer and trigger rules; the collider itself
// then does the geometry. Raycast and SphereCast keep the nearest hit, while the All variants
// collect one hit per collider and sort them by distance. The other queries build on these, and
// the two global switches in State apply from the next query on.
struct Settings {
    bool hitTriggers = true;
    bool hitBackfaces = false;
};

// One set of switches for the whole process, created on first use with the defaults above.
Settings& State() {
    static Settings settings;
    return settings;
}

// NaN fails every comparison, so it would slip past the maxDistance < 0 checks in the queries; it
// is rejected here with an exception instead.
void CheckDistance(float maxDistance) {
    if (std::isnan(maxDistance)) throw std::invalid_argument("Physics: maxDistance is not a number");
}

// The stable sort keeps hits at equal distance in registry order, so results do not vary between
// runs of the same query.
void SortByDistance(std::vector<RaycastHit>& hits) {
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

// A ray whose direction cannot be normalised hits nothing.
bool Usable(const Ray& ray) {
    // A unit direction has squared length 1 and a zero one 0, so 0.5 tells them apart with room
    // for rounding. NaN fails the comparison too.
    return ray.direction.sqrMagnitude() > 0.5f;
}

}  // namespace

bool Physics::queriesHitTriggers() {
    return State().hitTriggers;
}
void Physics::SetQueriesHitTriggers(bool hit) {
    State().hitTriggers = hit;
}
bool Physics::queriesHitBackfaces() {
    return State().hitBackfaces;
}
void Physics::SetQueriesHitBackfaces(bool hit) {
    State().hitBackfaces = hit;
}
void Physics::ResetSettings() {
    State() = Settings{};
}

// Decides whether a query may see a collider at all, before any geometry is computed.
bool Physics::Eligible(const Collider& collider, int32_t layerMask, QueryTriggerInteraction triggers) {
    if (!collider.isActiveAndEnabled()) return false;
    const int layer = collider.gameObject()->layer();
    // The mask holds one bit per layer. Mask 5 stands for layers 0 and 2, so a collider on layer 3
    // (bit value 8) is skipped.
    if ((layerMask & (1 << layer)) == 0) return false;
    if (collider.isTrigger()) {
        // The caller's choice overrides the global switch: Collide includes triggers, Ignore
        // leaves them out, and only UseGlobal looks at queriesHitTriggers.
        const bool hitTriggers = triggers == QueryTriggerInteraction::UseGlobal
                                     ? State().hitTriggers
                                     : triggers == QueryTriggerInteraction::Collide;
        if (!hitTriggers) return false;
    }
    return true;
}

// Finds the nearest hit over all eligible colliders. hit is written only on success, so on false
// it still holds whatever the caller had in it.
bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int32_t layerMask,
                      QueryTriggerInteraction triggers) {
    CheckDistance(maxDistance);
    if (!Usable(ray) || maxDistance < 0.0f) return false;
    bool found = false;
    float nearest = maxDistance;
    // A copy: nothing may add or remove colliders under the walk, but a destroyed one must not crash it.
    const std::vector<Collider*> colliders = Collider::All();
    for (const Collider* collider : colliders) {
        if (!Eligible(*collider, layerMask, triggers)) continue;
        RaycastHit candidate;
        // Passing the nearest distance so far lets colliders give up sooner: after a hit at 8, the
        // next one only needs to search up to 8.
        if (!collider->IntersectRay(ray, nearest, State().hitBackfaces, candidate)) continue;
        // found guards the read of hit.distance, which could otherwise be a leftover from the
        // caller. On a tie the collider earlier in the registry wins.
        if (found && candidate.distance >= hit.distance) continue;
        hit = candidate;
        nearest = candidate.distance;
        found = true;
    }
    return found;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int32_t layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(ray, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int32_t layerMask, QueryTriggerInteraction triggers) {
    return Raycast(Ray(origin, direction), hit, maxDistance, layerMask, triggers);
}

// Gives at most one hit per collider, nearest first. Unlike Raycast, it lets each collider search
// the full maxDistance, since farther hits count as well.
std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int32_t layerMask,
                                            QueryTriggerInteraction triggers) {
    CheckDistance(maxDistance);
    std::vector<RaycastHit> hits;
    if (!Usable(ray) || maxDistance < 0.0f) return hits;
    const std::vector<Collider*> colliders = Collider::All();
    for (const Collider* collider : colliders) {
        if (!Eligible(*collider, layerMask, triggers)) continue;
        RaycastHit hit;
        if (collider->IntersectRay(ray, maxDistance, State().hitBackfaces, hit)) hits.push_back(hit);
    }
    SortByDistance(hits);
    return hits;
}

// The size of results is its capacity and is never changed. With 5 hits and room for 3, the
// nearest 3 are copied and 3 is returned; entries beyond the returned count keep their old
// contents. The hits are gathered in a temporary list first.
int Physics::RaycastNonAlloc(const Ray& ray, std::vector<RaycastHit>& results, float maxDistance,
                             int32_t layerMask, QueryTriggerInteraction triggers) {
    const std::vector<RaycastHit> hits = RaycastAll(ray, maxDistance, layerMask, triggers);
    const size_t count = std::min(hits.size(), results.size());
    std::copy_n(hits.begin(), count, results.begin());
    return static_cast<int>(count);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, int32_t layerMask,
                       QueryTriggerInteraction triggers) {
    const Vector3 span = end - start;
    const float length = span.magnitude();
    // Equal points have no direction, and dividing by the length would be a division by zero.
    if (length <= 0.0f) return false;
    // The length becomes the range, so nothing beyond end is hit. From (0, 0, 0) to (3, 0, 4) the
    // direction is (0.6, 0, 0.8) and the range 5.
    return Raycast(Ray(start, span / length), hit, length, layerMask, triggers);
}

bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance, int32_t layerMask,
                         QueryTriggerInteraction triggers) {
    CheckDistance(maxDistance);
    // Written as a negation so that a NaN radius is refused along with negative ones. Zero is
    // allowed.
    if (!Usable(ray) || maxDistance < 0.0f || !(radius >= 0.0f)) return false;
    bool found = false;
    float nearest = maxDistance;
    const std::vector<Collider*> colliders = Collider::All();
    for (const Collider* collider : colliders) {
        if (!Eligible(*collider, layerMask, triggers)) continue;
        RaycastHit candidate;
        // As in Raycast, the range shrinks with each hit, and hit stays untouched when nothing is
        // found.
        if (!collider->SphereCast(ray, radius, nearest, State().hitBackfaces, candidate)) continue;
        if (found && candidate.distance >= hit.distance) continue;
        hit = candidate;
        nearest = candidate.distance;
        found = true;
    }
    return found;
}

// The sphere counterpart of RaycastAll: full range for each collider, one hit apiece, sorted by
// distance. Bad rays, ranges or radii give an empty list, but a NaN distance throws.
std::vector<RaycastHit> Physics::SphereCastAll(const Ray& ray, float radius, float maxDistance,
                                               int32_t layerMask, QueryTriggerInteraction triggers) {
    CheckDistance(maxDistance);
    std::vector<RaycastHit> hits;
    if (!Usable(ray) || maxDistance < 0.0f || !(radius >= 0.0f)) return hits;
    const std::vector<Collider*> colliders = Collider::All();
    for (const Collider* collider : colliders) {
        if (!Eligible(*collider, layerMask, triggers)) continue;
        RaycastHit hit;
        if (collider->SphereCast(ray, radius, maxDistance, State().hitBackfaces, hit)) hits.push_back(hit);
    }
    SortByDistance(hits);
    return hits;
}

// Results come in registry order, not by distance. The pointers are the registry's own and give
// the caller no ownership.
std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, int32_t layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> found;
    if (!(radius >= 0.0f)) return found;
    const std::vector<Collider*> colliders = Collider::All();
    for (Collider* collider : colliders) {
        if (Eligible(*collider, layerMask, triggers) && collider->OverlapsSphere(position, radius))
            found.push_back(collider);
    }
    return found;
}

bool Physics::CheckSphere(const Vector3& position, float radius, int32_t layerMask,
                          QueryTriggerInteraction triggers) {
    // Builds the full overlap list, so it costs as much as OverlapSphere.
    return !OverlapSphere(position, radius, layerMask, triggers).empty();
}

namespace {

// An empty Value is what scripts see as nil, so a miss cannot be mistaken for a hit at distance 0.
Value HitOrNil(bool found, const RaycastHit& hit) {
    return found ? ToValue(hit) : Value();
}

}  // namespace

// Publishes rays, the trigger enum and the queries to scripts. The wrappers take no trigger
// argument, so script queries use the default declared for each function.
void Physics::Reflection::Register() {
    Reflect::Class<Ray>("Ray")
        .Constructor<Vector3, Vector3>()
        .Field("origin", &Ray::origin)
        .Field("direction", &Ray::direction)
        .Method("GetPoint", &Ray::GetPoint);
    Reflect::Enum<QueryTriggerInteraction>("QueryTriggerInteraction")
        .Value("UseGlobal", QueryTriggerInteraction::UseGlobal)
        .Value("Ignore", QueryTriggerInteraction::Ignore)
        .Value("Collide", QueryTriggerInteraction::Collide);
    Reflect::Class<Physics>("Physics")
        .StaticProperty("queriesHitTriggers", &Physics::queriesHitTriggers, &Physics::SetQueriesHitTriggers)
        .StaticProperty("queriesHitBackfaces", &Physics::queriesHitBackfaces,
                        &Physics::SetQueriesHitBackfaces)
        .StaticProperty("AllLayers", [] { return Physics::AllLayers; })
        .StaticProperty("DefaultRaycastLayers", [] { return Physics::DefaultRaycastLayers; })
        .StaticProperty("IgnoreRaycastLayer", [] { return Physics::IgnoreRaycastLayer; })
        // Scripts get the hit back (nil for none) instead of an out-parameter.
        .StaticMethod("Raycast",
                      [](const Ray& ray) {
                          RaycastHit hit;
                          // HitOrNil takes hit by reference and reads it only after Raycast has
                          // returned, so the order in which the two arguments are evaluated does
                          // not matter.
                          return HitOrNil(Physics::Raycast(ray, hit), hit);
                      })
        .StaticMethod("Raycast",
                      [](const Ray& ray, float maxDistance) {
                          RaycastHit hit;
                          return HitOrNil(Physics::Raycast(ray, hit, maxDistance), hit);
                      })
        .StaticMethod("Raycast",
                      [](const Ray& ray, float maxDistance, int32_t mask) {
                          RaycastHit hit;
                          return HitOrNil(Physics::Raycast(ray, hit, maxDistance, mask), hit);
                      })
        .StaticMethod("RaycastAll", [](const Ray& ray, float maxDistance,
                                       int32_t mask) { return Physics::RaycastAll(ray, maxDistance, mask); })
        .StaticMethod("SphereCast",
                      [](const Ray& ray, float radius, float maxDistance, int32_t mask) {
                          RaycastHit hit;
                          return HitOrNil(Physics::SphereCast(ray, radius, hit, maxDistance, mask), hit);
                      })
        .StaticMethod("SphereCastAll",
                      [](const Ray& ray, float radius, float maxDistance, int32_t mask) {
                          return Physics::SphereCastAll(ray, radius, maxDistance, mask);
                      })
        .StaticMethod("OverlapSphere",
                      [](const Vector3& position, float radius, int32_t mask) {
                          return Physics::OverlapSphere(position, radius, mask);
                      })
        .StaticMethod("CheckSphere", [](const Vector3& position, float radius, int32_t mask) {
            return Physics::CheckSphere(position, radius, mask);
        });
}

}  // namespace slg::platform
