// BoxCollider: queries on the oriented world box.
#include "platform/physics/BoxCollider.h"

#include "platform/reflect/Reflect.h"
#include "platform/scene/Transform.h"

namespace slg::platform {

// Answers bounds, nearest-point, ray, sphere-cast and overlap queries for a box that follows its
// transform. Each query first builds the oriented world box from the current matrix, so nothing is
// cached and moving the object needs no update. When no world box can be built, the hit tests
// report no hit, while bounds and nearest point fall back to the transformed centre.
bool BoxCollider::WorldBox(OrientedBox& box) const {
    return OrientedBox::FromMatrix(transform()->localToWorldMatrix(), center_, size_, box);
}

Bounds BoxCollider::bounds() const {
    OrientedBox box;
    if (!WorldBox(box)) return Bounds(transform()->TransformPoint(center_), Vector3::zero);
    // Grows from the centre over the corners: a unit cube turned 45 degrees about y becomes about
    // 1.41 wide in x and z.
    Bounds b(box.center, Vector3::zero);
    for (const Vector3& corner : box.Corners()) b.Encapsulate(corner);
    return b;
}

Vector3 BoxCollider::ClosestPoint(const Vector3& position) const {
    OrientedBox box;
    if (!WorldBox(box)) return transform()->TransformPoint(center_);
    return ShapeMath::ClosestPointOnBox(box, position);
}

bool BoxCollider::IntersectRay(const Ray& ray, float maxDistance, bool, RaycastHit& hit) const {
    OrientedBox box;
    ShapeHit shape;
    if (!WorldBox(box) || !ShapeMath::RayBox(ray, box, maxDistance, shape)) return false;
    // Filled by position, so it depends on the field order of RaycastHit. The const_cast is needed
    // because the hit refers to a non-const collider.
    hit = {shape.point, shape.normal, shape.distance, Ref<Collider>(const_cast<BoxCollider*>(this)), -1, {}};
    return true;
}

bool BoxCollider::SphereCast(const Ray& ray, float radius, float maxDistance, bool, RaycastHit& hit) const {
    OrientedBox box;
    ShapeHit shape;
    if (!WorldBox(box) || !ShapeMath::SphereCastBox(ray, radius, box, maxDistance, shape)) return false;
    hit = {shape.point, shape.normal, shape.distance, Ref<Collider>(const_cast<BoxCollider*>(this)), -1, {}};
    return true;
}

bool BoxCollider::OverlapsSphere(const Vector3& center, float radius) const {
    OrientedBox box;
    if (!WorldBox(box)) return false;
    // Compares squared lengths, so no root is needed; a sphere that just touches the box counts.
    return (ShapeMath::ClosestPointOnBox(box, center) - center).sqrMagnitude() <= radius * radius;
}

void BoxCollider::Reflection::Register() {
    Reflect::Class<BoxCollider>("BoxCollider")
        .Base<Collider>()
        .Field("center", &BoxCollider::center_)
        .Field("size", &BoxCollider::size_);
}

}  // namespace slg::platform
