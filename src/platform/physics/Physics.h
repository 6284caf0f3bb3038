// Physics: queries against every enabled collider on an active object in a scene: ray casts (the
// nearest hit wins), all hits along a ray, sphere casts and sphere overlaps, filtered by a layer mask
// (bit n stands for layer n) and by whether triggers count.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/core/Ray.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RaycastHit.h"

namespace slg::platform {

enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

class Physics {
public:
    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

    static constexpr int32_t AllLayers = -1;
    static constexpr int32_t IgnoreRaycastLayer = 1 << 2;
    // Everything but the "Ignore Raycast" layer.
    static constexpr int32_t DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // Whether queries hit trigger colliders when they ask UseGlobal (default true).
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
    // Whether rays hit the back of mesh triangles (default false).
    static bool queriesHitBackfaces();
    static void SetQueriesHitBackfaces(bool hit);

    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        int32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, float maxDistance = kInfinity, int32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                        int32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider the ray hits (each once, at its nearest point), nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                              int32_t layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Fills `results` with up to its size of hits, nearest first; returns the number written.
    static int RaycastNonAlloc(const Ray& ray, std::vector<RaycastHit>& results, float maxDistance = kInfinity,
                               int32_t layerMask = DefaultRaycastLayers,
                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The segment from start to end.
    static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                         int32_t layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // A sphere moved along the ray; colliders it overlaps at the start are not reported.
    static bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance = kInfinity,
                           int32_t layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> SphereCastAll(const Ray& ray, float radius, float maxDistance = kInfinity,
                                                 int32_t layerMask = DefaultRaycastLayers,
                                                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Colliders touching or inside the sphere, in creation order.
    static std::vector<Collider*> OverlapSphere(const Vector3& position, float radius,
                                                int32_t layerMask = AllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(const Vector3& position, float radius, int32_t layerMask = DefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Back to the start-up settings (tests).
    static void ResetSettings();

private:
    static bool Eligible(const Collider& collider, int32_t layerMask, QueryTriggerInteraction triggers);
};

}  // namespace slg::platform
