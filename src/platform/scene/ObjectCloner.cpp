// ObjectCloner: tree copy through the registry with reference re-targeting.
#include "platform/scene/ObjectCloner.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/reflect/Reflect.h"
#include "platform/reflect/ReflectError.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Lifecycle.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace slg::platform {

namespace {
// Copies the raw layout values and not the computed local position. That position depends on the
// parent's rectangle, and the copy has no parent yet, so converting through it would shift
// anchoredPosition.
void CopyRectLayout(const RectTransform& from, RectTransform& to) {
    to.SetAnchorMin(from.anchorMin());
    to.SetAnchorMax(from.anchorMax());
    to.SetPivot(from.pivot());
    to.SetSizeDelta(from.sizeDelta());
    to.SetAnchoredPosition3D(from.anchoredPosition3D());
}

// Second pass of a clone: it runs once CopyTree has filled the whole map, so a field may refer to
// an object anywhere in the tree, and the map's unspecified order does not matter.
void CopyFields(const std::unordered_map<const Object*, Object*>& copies) {
    for (const auto& [original, copy] : copies) {
        auto* source = dynamic_cast<const Component*>(original);
        // Scene objects and transforms are skipped; CopyTree has already set their state directly.
        if (!source || dynamic_cast<const Transform*>(source)) continue;
        const ClassInfo* info = Reflect::ClassOf(source);
        // Value takes a non-const pointer, hence the cast; the source is only read from.
        Value from(const_cast<Component*>(source));
        Value to(copy);
        for (const FieldInfo* field : info->AllSerializedFields()) {
            // Both instances are reached through field->owner, the class the field belongs to,
            // which need not be the component's own class.
            Value v = field->get(field->owner->InstancePointer(from));
            field->set(field->owner->InstancePointer(to), ObjectCloner::Retarget(v, copies));
        }
    }
}
}  // namespace

namespace scene_detail {
// Works only because CopyTree adds components in the order of the original: the component at index
// 2 is answered by index 2 of the copy. copyRoot therefore has to be the copy of the component's
// own object, not of an ancestor. Gives null if the original is not listed on its object.
Component* MatchingComponent(const Component* original, SceneObject* copyRoot) {
    // The copy of the component's own object: same index among its components.
    const SceneObject* object = original->gameObject();
    for (size_t i = 0; i < object->componentCount(); ++i)
        if (object->GetComponentAt(i) == original) return copyRoot->GetComponentAt(i);
    return nullptr;
}
}  // namespace scene_detail

Value ObjectCloner::Retarget(const Value& value, const std::unordered_map<const Object*, Object*>& copies) {
    switch (value.type()) {
        case ValueType::Object: {
            Object* o = value.AsObject();
            // Null and objects outside the map both end at copies.end() and come back unchanged,
            // which is what keeps outside references as they are.
            auto it = o ? copies.find(o) : copies.end();
            return it == copies.end() ? value : Value(it->second);
        }
        case ValueType::List: {
            // The list is rebuilt even when no item changes, and nested containers are handled by
            // the recursion.
            Value::List list;
            for (const auto& item : value.AsList()) list.push_back(Retarget(item, copies));
            return Value(std::move(list));
        }
        case ValueType::Map: {
            Value::Map map;
            // Only the mapped values are retargeted; keys are carried over as they are.
            for (const auto& [k, item] : value.AsMap()) map.emplace(k, Retarget(item, copies));
            return Value(std::move(map));
        }
        case ValueType::Boxed: return RetargetBoxed(value, copies);
        default: return value;
    }
}

Value ObjectCloner::RetargetBoxed(const Value& value, const std::unordered_map<const Object*, Object*>& copies) {
    // A plain-class value (an entry of a list of records, say) may hold references into the tree
    // too: the copy gets its own instance, made fresh and given the retargeted fields.
    const ClassInfo* info = Reflect::ClassOf(value);
    // A value whose class is not registered has no known fields to walk, so it is handed back with
    // whatever references it holds.
    if (!info) return value;
    const auto fields = info->AllSerializedFields();
    const bool defaultConstructible = std::any_of(info->constructors().begin(), info->constructors().end(),
                                                  [](const MethodInfo& c) { return c.parameters.empty(); });
    // Without serialized fields there is nothing to retarget, and without a parameterless
    // constructor no fresh instance can be made. In both cases the value goes back unchanged.
    if (fields.empty() || !defaultConstructible) return value;
    Value copy = info->Construct();
    // Only serialized fields are carried over; other members keep what the constructor gave them.
    // Retarget is called on each field, so records nested in records are rebuilt as well.
    for (const FieldInfo* field : fields) {
        Value v = field->get(field->owner->InstancePointer(value));
        field->set(field->owner->InstancePointer(copy), Retarget(v, copies));
    }
    return copy;
}

// First pass of a clone: builds the objects and components depth first and records each original
// with its copy in the shared map. Serialized fields are left to CopyFields, because a field may
// refer to a part of the tree that is not copied yet.
SceneObject* ObjectCloner::CopyTree(const SceneObject& original, std::unordered_map<const Object*, Object*>& copies) {
    SceneObject* copy = SceneObject::MakeObject(original.name(), nullptr);
    copy->activeSelf_ = original.activeSelf_;
    copy->layer_ = original.layer_;
    copy->tag_ = original.tag_;
    Transform* from = original.transform();
    // A rectangle transform has to be added before anything is written to copy->transform(),
    // because the lines below and the map entry must reach the transform the copy ends up with.
    if (auto* rect = dynamic_cast<const RectTransform*>(from)) CopyRectLayout(*rect, *copy->AddComponent<RectTransform>());
    else copy->transform()->localPosition_ = from->localPosition_;
    copy->transform()->localRotation_ = from->localRotation_;
    copy->transform()->localScale_ = from->localScale_;
    // Entered before the components are added, so a throw further down still finds this object in
    // the map.
    copies[&original] = copy;
    copies[from] = copy->transform();

    // Starts at 1 because the transform, dealt with above, takes index 0.
    for (size_t i = 1; i < original.componentCount(); ++i) {
        Component* source = original.GetComponentAt(i);
        // Only the exact class will do: a registered base would silently copy a different type.
        const ClassInfo* info = Reflect::ExactClassOf(source);
        if (!info || !info->isComponent())
            throw ReflectError(fmt::format("cannot instantiate \"{}\": component type {} is not registered",
                                           original.name(), typeid(*source).name()));
        Component* added = copy->AddComponent(*info);
        // The enabled flag is not left to the field pass but set here. Source and copy have the
        // same exact class, so the cast of the source succeeds whenever that of the copy does.
        if (auto* behaviour = dynamic_cast<Behaviour*>(added))
            behaviour->SetEnabled(static_cast<const Behaviour*>(dynamic_cast<const Behaviour*>(source))->enabled());
        copies[source] = added;
    }
    for (Transform* child : from->children()) {
        SceneObject* childCopy = CopyTree(*child->gameObject(), copies);
        copy->transform()->AttachChild(childCopy->transform(), -1);
    }
    return copy;
}

// Runs the two passes in their required order: CopyTree completes the map, then CopyFields reads
// it. The result belongs to no scene and has no parent; Clone and the placing Instantiate build on
// it.
SceneObject* ObjectCloner::CloneDetached(const SceneObject& original) {
    std::unordered_map<const Object*, Object*> copies;
    SceneObject* copy = nullptr;
    try {
        copy = CopyTree(original, copies);
        CopyFields(copies);
    } catch (...) {
        for (auto& [o, c] : copies)
            if (auto* object = dynamic_cast<SceneObject*>(c); object && !object->transform()->parent())
                Object::DestroyImmediate(object);
        // Rethrown so the caller gets the original error, such as the ReflectError for an
        // unregistered component class.
        throw;
    }
    return copy;
}

// Does the naming while the copy is still detached and joins it to a parent or scene last, so code
// woken by that step sees the final name and fields.
SceneObject* ObjectCloner::Clone(const SceneObject& original, Transform* parent, bool worldPositionStays) {
    SceneObject* copy = CloneDetached(original);
    copy->SetName(original.name() + "(Clone)");
    if (parent) {
        copy->transform()->SetParent(parent, worldPositionStays);
    } else {
        Lifecycle::PlaceInScene(copy, SceneManager::GetActiveScene());
    }
    return copy;
}

// A null original gives null. The false has no effect here, as Clone reads worldPositionStays only
// when there is a parent.
SceneObject* Instantiate(const SceneObject* original) {
    return original ? ObjectCloner::Clone(*original, nullptr, false) : nullptr;
}

SceneObject* Instantiate(const SceneObject* original, Transform* parent, bool worldPositionStays) {
    return original ? ObjectCloner::Clone(*original, parent, worldPositionStays) : nullptr;
}

SceneObject* Instantiate(const SceneObject* original, const Vector3& position, const Quaternion& rotation,
                         Transform* parent) {
    if (!original) return nullptr;
    // Placed before waking, so Awake sees the final placement.
    SceneObject* copy = ObjectCloner::CloneDetached(*original);
    copy->SetName(original->name() + "(Clone)");
    // Position and rotation are set while the copy has no parent, so they are world values.
    copy->transform()->SetPosition(position);
    copy->transform()->SetRotation(rotation);
    if (parent) {
        // Passing true keeps the world placement just set. With position (5, 0, 0) and an
        // unrotated, unscaled parent at (2, 0, 0), the copy ends with local position (3, 0, 0);
        // false would leave it at (5, 0, 0) relative to the parent.
        copy->transform()->SetParent(parent, true);
    } else {
        Lifecycle::PlaceInScene(copy, SceneManager::GetActiveScene());
    }
    return copy;
}

}  // namespace slg::platform
