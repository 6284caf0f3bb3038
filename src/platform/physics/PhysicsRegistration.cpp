// PhysicsRegistration: the registration list of this component, in dependency order.
#include "platform/physics/PhysicsRegistration.h"

#include "platform/assets/AssetsRegistration.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/SphereCollider.h"

namespace slg::platform {

// Registers the physics classes with the reflection registry, once per process however often it is
// called.
void RegisterPhysics() {
    static bool registered = false;
    if (registered) return;
    // Set before the calls below, so a nested call back into this function returns at once instead
    // of recursing.
    registered = true;
    // The assets component comes first because this list runs in dependency order.
    RegisterAssets();
    BoxCollider::Reflection::Register();
    Collider::Reflection::Register();
    Collider2D::Reflection::Register();
    MeshCollider::Reflection::Register();
    Physics::Reflection::Register();
    Physics2D::Reflection::Register();
    SphereCollider::Reflection::Register();
}

}  // namespace slg::platform
