// Physics2D: queries against the enabled 2D shapes on active objects: which shapes contain a point,
// and what a ray in the x-y plane hits (nearest first), by layer mask.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/core/Vector2.h"
#include "platform/physics/Collider2D.h"
#include "platform/core/Ref.h"

namespace slg::platform {

struct RaycastHit2D {
    Vector2 point;
    Vector2 normal;
    float distance = 0.0f;
    // The distance as a share of the ray's length (0 when the length is unbounded).
    float fraction = 0.0f;
    Ref<Collider2D> collider;

    explicit operator bool() const { return static_cast<bool>(collider); }
};

class Physics2D {
  public:
    static constexpr int32_t DefaultRaycastLayers = ~(1 << 2);
    static constexpr int32_t AllLayers = -1;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
    // A ray starting inside a shape hits it at its origin (default true).
    static bool queriesStartInColliders();
    static void SetQueriesStartInColliders(bool start);
    static void ResetSettings();

    // The first shape (in creation order) containing the point; nullptr for none.
    static Collider2D* OverlapPoint(const Vector2& point, int32_t layerMask = DefaultRaycastLayers);
    static std::vector<Collider2D*> OverlapPointAll(const Vector2& point,
                                                    int32_t layerMask = DefaultRaycastLayers);
    // The nearest hit; an empty hit (no collider) when nothing is hit.
    static RaycastHit2D Raycast(const Vector2& origin, const Vector2& direction, float distance = kInfinity,
                                int32_t layerMask = DefaultRaycastLayers);
    static std::vector<RaycastHit2D> RaycastAll(const Vector2& origin, const Vector2& direction,
                                                float distance = kInfinity,
                                                int32_t layerMask = DefaultRaycastLayers);

    struct Reflection {
        static void Register();
    };
};

}  // namespace slg::platform
