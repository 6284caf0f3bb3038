// PhysicsAreaLookup: an unnamed "AreaConnect" layer means no area shapes, so no hits.
#include "worldmap/PhysicsAreaLookup.h"

#include "platform/physics/Physics.h"
#include "platform/scene/LayerMask.h"
#include "platform/scene/SceneObject.h"

namespace slg {

// Casts a ray down through one layer and returns the names of the objects it meets, one entry per
// collider, so a name can repeat.
std::vector<std::string> PhysicsAreaLookup::HitNames(const platform::Vector3& position) const {
    const int layer = platform::LayerMask::NameToLayer("AreaConnect");
    if (layer < 0) return {};
    const platform::Ray ray(position + platform::Vector3(0, 1, 0), platform::Vector3(0, -1, 0));
    std::vector<std::string> names;
    // The mask holds one bit per layer: layer 5 gives 1 << 5 = 32, not 5.
    for (const auto& hit : platform::Physics::RaycastAll(ray, 1000.0f, 1 << layer)) {
        const auto* collider = hit.collider.get();
        if (collider != nullptr && collider->gameObject() != nullptr)
            names.push_back(collider->gameObject()->name());
    }
    return names;
}

}  // namespace slg
