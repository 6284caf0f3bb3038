// Transform: an object's placement (local position, rotation and scale relative to its parent) and
// its place in the hierarchy (parent, ordered children). World values are derived on demand by
// walking up the parents, so they are always current.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/Matrix4x4.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

namespace slg::platform {

enum class Space { World, Self };

class Transform : public Component {
  public:
    Transform() = default;
    ~Transform() override;

    // --- placement ---
    Vector3 localPosition() const { return LocalPositionValue(); }
    void SetLocalPosition(const Vector3& p) { StoreLocalPosition(p); }
    const Quaternion& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q) { localRotation_ = q.normalized(); }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& e) { localRotation_ = Quaternion::Euler(e); }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s) { localScale_ = s; }

    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
    // The world scale as a vector; only exact without skew (rotated parents with non-uniform scale).
    Vector3 lossyScale() const;
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const { return rotation() * Vector3::forward; }
    Vector3 right() const { return rotation() * Vector3::right; }
    Vector3 up() const { return rotation() * Vector3::up; }
    void SetForward(const Vector3& f) { SetRotation(Quaternion::LookRotation(f)); }

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    // Rotation only (ignores scale and position).
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
    // Rotation and scale (ignores position).
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 InverseTransformVector(const Vector3& v) const;

    void Translate(const Vector3& translation, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulers, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float angle, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float angle);
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up);
    void LookAt(const Transform* target, const Vector3& worldUp = Vector3::up);

    // --- hierarchy ---
    Transform* parent() const { return parent_; }
    // With worldPositionStays the world placement is kept (local values change); otherwise the local
    // values are kept. nullptr makes the object a root of its scene. A parent inside this object's own
    // subtree is refused with an error log.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(children_.size()); }
    // Throws std::out_of_range for a bad index.
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A direct child by name, or a descendant by "a/b/c" path; inactive objects are found too.
    Transform* Find(std::string_view nameOrPath) const;
    bool IsChildOf(const Transform* ancestor) const;
    void DetachChildren();
    // Transform of this object's path from its root, "root/child/grandchild".
    std::string GetPath() const;

  protected:
    virtual Vector3 LocalPositionValue() const { return localPosition_; }
    virtual void StoreLocalPosition(const Vector3& p) { localPosition_ = p; }
    bool ReceivesFrameCallbacks() const override { return false; }
    // Copies placement to another transform (used when a RectTransform replaces a Transform).
    void CopyPlacementTo(Transform& other) const;

    Vector3 localPosition_;

  private:
    friend class SceneObject;
    friend class Lifecycle;
    friend class ObjectCloner;
    friend class SceneManager;
    void AttachChild(Transform* child, int index);
    void DetachFromParent();

    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace slg::platform
