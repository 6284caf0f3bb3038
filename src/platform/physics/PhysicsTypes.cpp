// PhysicsTypes: one table that refers to every registration function of the area.
#include "platform/physics/PhysicsTypes.h"

#include <array>
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"

namespace slg::platform {

// Holds the addresses of five registration functions in one table and reports its size; nothing
// here calls them. The extern declaration gives the const array external linkage, which it would
// otherwise lack.
extern const std::array<void (*)(), 5> kPhysicsTypesRegistrations;
const std::array<void (*)(), 5> kPhysicsTypesRegistrations = {
    &BoxCollider::Reflection::Register,
    &Collider::Reflection::Register,
    &MeshCollider::Reflection::Register,
    &Physics::Reflection::Register,
    &SphereCollider::Reflection::Register,
};

// Follows the array's declared size, so adding an entry means raising the 5 in both declarations.
size_t PhysicsTypes::Count() { return kPhysicsTypesRegistrations.size(); }

}  // namespace slg::platform
