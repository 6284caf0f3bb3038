// Transform: world/local conversions and hierarchy edits.
#include "platform/scene/Transform.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "platform/base/Log.h"
#include "platform/scene/Lifecycle.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace slg::platform {

// Keeps local placement as the stored state and derives world placement on request by walking up
// the parent links. World setters work the other way: they convert the value into the parent's
// space and store the local result. Hierarchy edits keep parent pointers, child lists and the
// scene's root list in step, and SetParent also carries the scene change and the lifecycle
// transitions. The registration function at the end exposes these operations to reflection.
Transform::~Transform() = default;

// The parent's matrix stands on the left, so a point goes through the local transform first. The
// matrix is rebuilt on every call up to the root, so the cost grows with depth; keep the result
// when using it repeatedly.
Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(LocalPositionValue(), localRotation_, localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

// The parent's matrix is enough: an object's own rotation and scale do not move its own origin.
Vector3 Transform::position() const {
    Vector3 local = LocalPositionValue();
    return parent_ ? parent_->localToWorldMatrix().MultiplyPoint3x4(local) : local;
}

void Transform::SetPosition(const Vector3& p) {
    StoreLocalPosition(parent_ ? parent_->worldToLocalMatrix().MultiplyPoint3x4(p) : p);
}

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

// Solves parent * local = q for the local rotation. Normalizing keeps rounding errors from
// building up over repeated turns.
void Transform::SetRotation(const Quaternion& q) {
    localRotation_ = (parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q).normalized();
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::lossyScale() const {
    // The diagonal of inverse(world rotation) * world matrix: exact unless the hierarchy adds skew.
    Matrix4x4 world = localToWorldMatrix();
    // The rotation has to be removed before the diagonal is read. An object turned 90 degrees
    // about z has zeros in the x and y diagonal entries of its world matrix, whatever its scale.
    // Once the turn is undone, a parent scale of 2 and a local scale of 3 give 6.
    Matrix4x4 unrotate = Matrix4x4::Rotate(Quaternion::Inverse(rotation()));
    Matrix4x4 scaleAndSkew = unrotate * world;
    return {scaleAndSkew(0, 0), scaleAndSkew(1, 1), scaleAndSkew(2, 2)};
}

Vector3 Transform::TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }

Vector3 Transform::InverseTransformPoint(const Vector3& p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }

// Unlike TransformPoint, this ignores translation: rotation and scale apply, position does not.
Vector3 Transform::TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }

Vector3 Transform::InverseTransformVector(const Vector3& v) const { return worldToLocalMatrix().MultiplyVector(v); }

// Both branches finish in world space; a Self offset is first turned from this object's axes into
// world axes.
void Transform::Translate(const Vector3& translation, Space relativeTo) {
    if (relativeTo == Space::World) SetPosition(position() + translation);
    else SetPosition(position() + TransformDirection(translation));
}

void Transform::Rotate(const Vector3& eulers, Space relativeTo) {
    Quaternion turn = Quaternion::Euler(eulers);
    // The side of the multiplication picks the axes: on the right the turn is about the object's
    // own axes, on the left about the world's.
    if (relativeTo == Space::Self) SetLocalRotation(localRotation_ * turn);
    else SetRotation(turn * rotation());
}

void Transform::Rotate(const Vector3& axis, float angle, Space relativeTo) {
    // A Self axis is brought into world space first, so a single left multiplication serves both
    // cases.
    Vector3 worldAxis = relativeTo == Space::Self ? TransformDirection(axis) : axis;
    SetRotation(Quaternion::AngleAxis(angle, worldAxis) * rotation());
}

// Moves the object along an arc around `point` and turns it by the same amount. From (2,0,0)
// around (1,0,0), 180 degrees about y turns the offset (1,0,0) into (-1,0,0), so the object ends
// at (0,0,0).
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
    Quaternion turn = Quaternion::AngleAxis(angle, axis);
    SetPosition(point + turn * (position() - point));
    SetRotation(turn * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    Vector3 forward = worldPosition - position();
    // The limit is on the squared length, so targets closer than 1e-6 units leave the rotation
    // unchanged. So short a vector gives no usable direction.
    if (forward.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(forward, worldUp));
}

void Transform::LookAt(const Transform* target, const Vector3& worldUp) {
    if (target) LookAt(target->position(), worldUp);
}

// Copies the local placement, not the parent or the children. Position goes through
// StoreLocalPosition instead of a direct write, so the target stores it in its own way.
void Transform::CopyPlacementTo(Transform& other) const {
    other.localRotation_ = localRotation_;
    other.localScale_ = localScale_;
    other.StoreLocalPosition(LocalPositionValue());
}

// --- hierarchy ---

void Transform::AttachChild(Transform* child, int index) {
    // Links the pointers and does nothing else: the caller must have detached the child already
    // and must handle scene and lifecycle, as SetParent does.
    child->parent_ = this;
    // A negative index or one past the size appends. An index equal to the size is allowed and
    // inserts at the end as well.
    if (index < 0 || index > static_cast<int>(children_.size())) children_.push_back(child);
    else children_.insert(children_.begin() + index, child);
}

// Removes both sides of the link. The object's scene is left as it was, and it is not added to the
// scene's roots.
void Transform::DetachFromParent() {
    if (!parent_) return;
    std::erase(parent_->children_, this);
    parent_ = nullptr;
}

// The walk starts at this transform, so a transform counts as a child of itself. SetParent relies
// on that to refuse an object as its own parent. A null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    // Setting the same parent again changes nothing, so the sibling position is kept as well.
    if (newParent == parent_) return;
    SceneObject* object = gameObject();
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error(fmt::format("Cannot make \"{}\" a child of its own descendant \"{}\"", object->name(),
                               newParent->gameObject()->name()));
        return;
    }
    // The snapshot and the three world values have to be read while the old links are in place;
    // after the relinking they would describe the new position in the tree.
    auto before = Lifecycle::TakeSnapshot(object);
    Vector3 worldPosition = position();
    Quaternion worldRotation = rotation();
    Vector3 worldScale = lossyScale();

    // An object without a parent may be listed among its scene's roots instead, so it is removed
    // from whichever list holds it.
    if (parent_) DetachFromParent();
    else if (object->scene_) object->scene_->RemoveRoot(object);

    // Under a new parent the whole subtree takes over the parent's scene, which may be none. With
    // a null parent the object stays in the scene it had and becomes a root there.
    if (newParent) {
        newParent->AttachChild(this, -1);
        Lifecycle::SetSceneOfSubtree(object, newParent->gameObject()->scene_);
    } else if (object->scene_) {
        object->scene_->AddRoot(object);
    }

    if (worldPositionStays) {
        SetRotation(worldRotation);
        if (newParent) {
            Vector3 parentScale = newParent->lossyScale();
            // Scale is divided per axis: a world scale of 3 under a parent scale of 2 gives 1.5. A
            // parent axis of zero cannot be divided out, so the world value is stored as it is.
            auto divide = [](float a, float b) { return b == 0.0f ? a : a / b; };
            localScale_ = {divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                           divide(worldScale.z, parentScale.z)};
        } else {
            localScale_ = worldScale;
        }
        SetPosition(worldPosition);
    }
    // Comes last, so that the transitions run with the final parent, scene and placement.
    Lifecycle::ApplyTransitions(before);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

// Throws for an index outside 0..childCount-1 and does not return null.
Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= static_cast<int>(children_.size()))
        throw std::out_of_range(fmt::format("child index {} out of range (childCount {})", index, children_.size()));
    return children_[index];
}

// A root's index is its place in the scene's root list. An object with neither parent nor scene
// gives 0.
int Transform::GetSiblingIndex() const {
    if (parent_) {
        auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
        return static_cast<int>(it - parent_->children_.begin());
    }
    Scene* scene = gameObject()->scene();
    if (!scene) return 0;
    const auto& roots = scene->GetRootGameObjects();
    auto it = std::find(roots.begin(), roots.end(), gameObject());
    return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (parent_) {
        auto& list = parent_->children_;
        // Removed before clamping, so `index` is the final position. For A in [A, B, C], index 2
        // leaves [B, C] and inserts at the end, giving [B, C, A]; index 99 is clamped to 2 with
        // the same result.
        std::erase(list, this);
        index = std::clamp(index, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + index, this);
        return;
    }
    // Roots follow the same steps through the scene. An object outside any scene has no order to
    // change, so the call does nothing.
    if (Scene* scene = gameObject()->scene()) {
        scene->RemoveRoot(gameObject());
        index = std::clamp(index, 0, scene->rootCount());
        scene->AddRoot(gameObject(), index);
    }
}

void Transform::SetAsLastSibling() {
    // The count includes this object: with three siblings the index is 2, the end of the list once
    // it has been taken out. Outside any scene the count of 1 is a placeholder.
    int count = parent_ ? parent_->childCount() : (gameObject()->scene() ? gameObject()->scene()->rootCount() : 1);
    SetSiblingIndex(count - 1);
}

// Walks down by exact child names, starting below this transform. The first child with a matching
// name is taken, and the search does not return to try a later one of the same name. The "Name[k]"
// form of template paths has no special meaning here.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view segment = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Empty segments are skipped, so "a//b" and "/a/b/" find the same objects as "a/b".
        if (segment.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* child : current->children_) {
            if (child->gameObject()->name() == segment) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    // Still being at the start means the path had no real segment, as in "" or "/", and that
    // counts as not found.
    return current == this ? nullptr : const_cast<Transform*>(current);
}

void Transform::DetachChildren() {
    // Works on a copy because each SetParent call erases the child from children_, which would
    // invalidate the iteration.
    auto copy = children_;
    for (Transform* child : copy) child->SetParent(nullptr, true);
}

// The path starts with the topmost ancestor's name, whereas Find expects names below its starting
// point. Siblings that share a name give equal paths.
std::string Transform::GetPath() const {
    std::string path = gameObject()->name();
    for (const Transform* t = parent_; t; t = t->parent_) path = t->gameObject()->name() + "/" + path;
    return path;
}

}  // namespace slg::platform

#include "platform/reflect/Reflect.h"

namespace slg::platform {

void RegisterTransform() {
    Reflect::Enum<Space>("Space").Value("World", Space::World).Value("Self", Space::Self);
    // Lambdas stand in where a method is overloaded or has default arguments, because a member
    // pointer carries no defaults and an overloaded name is ambiguous. Properties given without a
    // setter, such as lossyScale and root, are registered for reading.
    Reflect::Class<Transform>("Transform")
        .Base<Component>()
        .Property("localPosition", &Transform::localPosition, &Transform::SetLocalPosition)
        .Property("position", &Transform::position, &Transform::SetPosition)
        .Property("localRotation", &Transform::localRotation, &Transform::SetLocalRotation)
        .Property("rotation", &Transform::rotation, &Transform::SetRotation)
        .Property("localEulerAngles", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles)
        .Property("eulerAngles", &Transform::eulerAngles, &Transform::SetEulerAngles)
        .Property("localScale", &Transform::localScale, &Transform::SetLocalScale)
        .Property("lossyScale", &Transform::lossyScale)
        .Property("forward", &Transform::forward, &Transform::SetForward)
        .Property("right", &Transform::right)
        .Property("up", &Transform::up)
        .Property("parent", &Transform::parent, [](Transform& t, Transform* p) { t.SetParent(p); })
        .Property("root", &Transform::root)
        .Property("childCount", &Transform::childCount)
        .Method("SetParent", [](Transform& t, Transform* p) { t.SetParent(p); })
        .Method("SetParent", [](Transform& t, Transform* p, bool stays) { t.SetParent(p, stays); })
        .Method("GetChild", &Transform::GetChild)
        .Method("Find", [](const Transform& t, const std::string& path) { return t.Find(path); })
        .Method("GetSiblingIndex", &Transform::GetSiblingIndex)
        .Method("SetSiblingIndex", &Transform::SetSiblingIndex)
        .Method("SetAsFirstSibling", &Transform::SetAsFirstSibling)
        .Method("SetAsLastSibling", &Transform::SetAsLastSibling)
        .Method("IsChildOf", &Transform::IsChildOf)
        .Method("DetachChildren", &Transform::DetachChildren)
        .Method("TransformPoint", &Transform::TransformPoint)
        .Method("InverseTransformPoint", &Transform::InverseTransformPoint)
        .Method("TransformDirection", &Transform::TransformDirection)
        .Method("InverseTransformDirection", &Transform::InverseTransformDirection)
        .Method("TransformVector", &Transform::TransformVector)
        .Method("InverseTransformVector", &Transform::InverseTransformVector)
        .Method("Translate", [](Transform& t, const Vector3& v) { t.Translate(v); })
        .Method("Translate", [](Transform& t, const Vector3& v, Space s) { t.Translate(v, s); })
        .Method("Rotate", [](Transform& t, const Vector3& e) { t.Rotate(e); })
        .Method("Rotate", [](Transform& t, const Vector3& e, Space s) { t.Rotate(e, s); })
        .Method("Rotate", [](Transform& t, const Vector3& axis, float angle) { t.Rotate(axis, angle); })
        .Method("RotateAround", &Transform::RotateAround)
        .Method("LookAt", [](Transform& t, const Vector3& p) { t.LookAt(p); })
        .Method("LookAt", [](Transform& t, Transform* target) { t.LookAt(target); });
}

}  // namespace slg::platform
