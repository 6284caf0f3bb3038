// Collider: the base of the physics shapes. Enabled colliders on active objects in a scene take part
// in the queries of Physics; a collider's layer is its object's layer. This engine simulates no bodies,
// so a collider is always static and has no attached rigid body.
#pragma once

#include "platform/core/Bounds.h"
#include "platform/core/Ray.h"
#include "platform/physics/RaycastHit.h"
#include "platform/scene/Behaviour.h"

namespace slg::platform {

class Collider : public Behaviour {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger) { isTrigger_ = trigger; }
    // The world-space box round the shape.
    virtual Bounds bounds() const = 0;
    // Always none: nothing moves colliders but their transforms.
    Component* attachedRigidbody() const { return nullptr; }

    // This collider alone (layers ignored); false when it is disabled or inactive.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;
    // The point of the shape nearest to `position` (the position itself when inside a solid shape).
    virtual Vector3 ClosestPoint(const Vector3& position) const = 0;
    Vector3 ClosestPointOnBounds(const Vector3& position) const { return bounds().ClosestPoint(position); }

    // --- used by Physics ---
    virtual bool IntersectRay(const Ray& ray, float maxDistance, bool hitBackfaces, RaycastHit& hit) const = 0;
    virtual bool SphereCast(const Ray& ray, float radius, float maxDistance, bool hitBackfaces, RaycastHit& hit) const = 0;
    virtual bool OverlapsSphere(const Vector3& center, float radius) const = 0;
    // Every collider that exists, in creation order (Physics filters them).
    static const std::vector<Collider*>& All();

    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

protected:
    Collider();
    bool ReceivesFrameCallbacks() const override { return false; }

private:
    bool isTrigger_ = false;
};

}  // namespace slg::platform
