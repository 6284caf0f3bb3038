// SceneObject: a node of the scene (the engine's game object): name, own and effective active flags,
// layer (0..31), tag, a transform and components. The scene owns every object; code that keeps an
// object across frames holds a Ref<SceneObject>. Objects made outside any scene (loaded templates)
// are inert: no callbacks run on them until a copy is instantiated into a scene.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace slg::platform {

class ClassInfo;
class Scene;
class Transform;
class RectTransform;
class Value;

class SceneObject final : public Object {
public:
    // A new active object with a Transform, at the root of the active scene.
    static SceneObject* Create(std::string name = "New Game Object");
    // A new object outside any scene (template content); it stays inert until instantiated.
    static SceneObject* CreateDetached(std::string name = "New Game Object");

    ~SceneObject() override;

    bool activeSelf() const { return activeSelf_; }
    // Active itself, every parent active, and in a scene.
    bool activeInHierarchy() const;
    // Runs Awake/OnEnable or OnDisable down the hierarchy for the objects whose effective state changes.
    void SetActive(bool active);

    int layer() const { return layer_; }
    // Throws std::out_of_range outside 0..31.
    void SetLayer(int layer);
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    Transform* transform() const { return transform_; }
    // The scene the object is in; nullptr for template content.
    Scene* scene() const { return scene_; }

    size_t componentCount() const { return components_.size(); }
    Component* GetComponentAt(size_t index) const { return components_.at(index).get(); }

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    std::vector<T*> GetComponents() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;
    // By registered type name; a subclass of that type also matches.
    Component* GetComponent(std::string_view typeName) const;

    // Adds a component; Awake and OnEnable run at once when the object is active in the hierarchy.
    // Adding a RectTransform replaces the Transform (children and placement kept).
    template <typename T>
    T* AddComponent();
    // By registered type name; throws ReflectError for unknown or non-component types.
    Component* AddComponent(std::string_view typeName);
    // By registered class; throws ReflectError when the class is not a component that can be made.
    Component* AddComponent(const ClassInfo& info);

    // Calls the named registered method on every component that has it. With requireReceiver, a
    // missing receiver is logged as an error.
    void SendMessage(std::string_view method, std::span<const Value> arguments = {}, bool requireReceiver = false);

    // An active object by name, or by path "a/b/c" from a root, in any loaded scene.
    static SceneObject* Find(std::string_view nameOrPath);
    static SceneObject* FindWithTag(std::string_view tag);
    static std::vector<SceneObject*> FindGameObjectsWithTag(std::string_view tag);

    // Every object of the loaded scenes in hierarchy order; inactive ones only when asked.
    static std::vector<SceneObject*> AllInLoadedScenes(bool includeInactive);

    // This object and its descendants in depth-first order; inactive ones only when asked.
    void CollectHierarchy(std::vector<SceneObject*>& out, bool includeInactive) const;

private:
    friend class Lifecycle;
    friend class Transform;
    friend class SceneManager;
    friend class ObjectCloner;
    explicit SceneObject(std::string name);
    static SceneObject* MakeObject(std::string name, Scene* scene);
    // Releases the memory of an object whose callbacks have run (the store owns every object).
    static void Free(SceneObject* object);
    Component* Attach(std::unique_ptr<Component> component);
    RectTransform* ReplaceTransformWithRect();

    bool activeSelf_ = true;
    bool destroying_ = false;
    int layer_ = 0;
    std::string tag_ = "Untagged";
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

template <typename T>
T* SceneObject::GetComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <typename T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <typename T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<SceneObject*> objects;
    CollectHierarchy(objects, includeInactive);
    for (SceneObject* o : objects)
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

template <typename T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<SceneObject*> objects;
    CollectHierarchy(objects, includeInactive);
    std::vector<T*> out;
    for (SceneObject* o : objects)
        for (T* t : o->GetComponents<T>()) out.push_back(t);
    return out;
}

namespace scene_detail {
SceneObject* ParentObject(const SceneObject* object);
}

template <typename T>
T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = scene_detail::ParentObject(o))
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

template <typename T>
T* SceneObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent<T> needs a Component type");
    if constexpr (std::is_same_v<T, RectTransform>) {
        return ReplaceTransformWithRect();
    } else if constexpr (std::is_same_v<T, Transform>) {
        return transform_;
    } else {
        return static_cast<T*>(Attach(std::make_unique<T>()));
    }
}

// The first component of type T on an object of the loaded scenes (active ones unless asked).
template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
    for (SceneObject* o : SceneObject::AllInLoadedScenes(includeInactive))
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (SceneObject* o : SceneObject::AllInLoadedScenes(includeInactive))
        for (T* t : o->GetComponents<T>()) out.push_back(t);
    return out;
}

// Component's member templates (declared in Component.h).
template <typename T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <typename T>
std::vector<T*> Component::GetComponents() const {
    return gameObject_->GetComponents<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

}  // namespace slg::platform
