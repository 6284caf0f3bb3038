// Collider: the registry of shapes and the single-collider ray query.
#include "platform/physics/Collider.h"

#include <algorithm>

#include "platform/reflect/Reflect.h"
#include "platform/scene/Transform.h"

namespace slg::platform {

namespace {
// Keeps every physics class registered whenever this one is linked in.
}  // namespace

namespace {

// Keeps a list of all existing colliders and offers the ray test against a single one.
// Construction appends to the list and destruction removes from it, so it holds plain pointers
// that own nothing. No lock guards it, and creating or destroying a collider while walking the
// list invalidates the iteration.
std::vector<Collider*>& Registry() {
    static std::vector<Collider*> colliders;
    return colliders;
}

}  // namespace

Transform* RaycastHit::transform() const {
    return collider ? collider->transform() : nullptr;
}

Collider::Collider() {
    // Runs before the derived shape is constructed, so the entry must not be queried until
    // construction has finished.
    Registry().push_back(this);
}

Collider::~Collider() {
    auto& colliders = Registry();
    // remove() keeps the order of the others, so the list stays in creation order.
    colliders.erase(std::remove(colliders.begin(), colliders.end(), this), colliders.end());
}

const std::vector<Collider*>& Collider::All() {
    return Registry();
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    if (!isActiveAndEnabled()) return false;
    // The false is hitBackfaces: this query does not ask for hits on back faces.
    return IntersectRay(ray, maxDistance, false, hit);
}

void Collider::Reflection::Register() {
    Reflect::Class<RaycastHit>("RaycastHit")
        .Field("point", &RaycastHit::point)
        .Field("normal", &RaycastHit::normal)
        .Field("distance", &RaycastHit::distance)
        .Field("triangleIndex", &RaycastHit::triangleIndex)
        .Field("barycentricCoordinate", &RaycastHit::barycentricCoordinate)
        .Property("collider", [](const RaycastHit& h) { return h.collider.get(); })
        .Property("transform", &RaycastHit::transform);
    Reflect::Class<Collider>("Collider")
        .Base<Behaviour>()
        .Field("isTrigger", &Collider::isTrigger_)
        .Property("bounds", &Collider::bounds)
        .Property("attachedRigidbody", &Collider::attachedRigidbody)
        .Method("ClosestPoint", &Collider::ClosestPoint)
        .Method("ClosestPointOnBounds", &Collider::ClosestPointOnBounds)
        .Method("Raycast", [](const Collider& c, const Ray& ray, float maxDistance) {
            // Reflected callers have no output parameter, so they get the hit as a value, or an
            // empty Value on a miss.
            RaycastHit hit;
            return c.Raycast(ray, hit, maxDistance) ? Value(ToValue(hit)) : Value();
        });
}

}  // namespace slg::platform
