// SceneObject: creation, activation, components and look-ups.
#include "platform/scene/SceneObject.h"

#include <fmt/format.h>

#include <stdexcept>
#include <unordered_map>

#include "platform/reflect/Reflect.h"
#include "platform/base/Log.h"
#include "platform/scene/Lifecycle.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Transform.h"

namespace slg::platform {

namespace {
// Every scene object lives here; the hierarchy itself holds plain pointers.
std::unordered_map<const SceneObject*, std::unique_ptr<SceneObject>>& Store() {
    // The map is never deleted, so objects still alive at exit are not destroyed during static
    // destruction, when other statics they rely on may already be gone.
    static auto* store = new std::unordered_map<const SceneObject*, std::unique_ptr<SceneObject>>();
    return *store;
}
}  // namespace

namespace scene_detail {
// The hierarchy links transforms, not objects, so the step up goes through the transform and back.
// The result is null for a root, which ends the upward loops that use it.
SceneObject* ParentObject(const SceneObject* object) {
    Transform* p = object->transform()->parent();
    return p ? p->gameObject() : nullptr;
}
}  // namespace scene_detail

SceneObject::SceneObject(std::string name) : Object(std::move(name)) {}

// Popping from the back destroys components in reverse order of attachment. Index 0 is always the
// transform: MakeObject adds it first and ReplaceTransformWithRect swaps it in place.
SceneObject::~SceneObject() {
    // Components go before the object (their destructors may still look at it); the transform last.
    while (components_.size() > 1) components_.pop_back();
    components_.clear();
}

// Builds the object in an order the rest relies on: stored first, then given its transform, and
// only then listed as a root. A null scene makes detached content, which activeInHierarchy reports
// as inactive.
SceneObject* SceneObject::MakeObject(std::string name, Scene* scene) {
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(std::move(name)));
    SceneObject* object = owned.get();
    Store().emplace(object, std::move(owned));
    auto transform = std::make_unique<Transform>();
    transform->gameObject_ = object;
    object->transform_ = transform.get();
    object->components_.push_back(std::move(transform));
    object->scene_ = scene;
    if (scene) scene->AddRoot(object);
    return object;
}

// Erasing the entry runs the destructor, so every plain pointer to the object dangles afterwards.
void SceneObject::Free(SceneObject* object) { Store().erase(object); }

SceneObject* SceneObject::Create(std::string name) {
    return MakeObject(std::move(name), &SceneManager::GetActiveScene());
}

SceneObject* SceneObject::CreateDetached(std::string name) { return MakeObject(std::move(name), nullptr); }

// One inactive ancestor is enough to make the whole branch below it inactive, whatever the flags
// of the objects in it.
bool SceneObject::activeInHierarchy() const {
    if (!scene_) return false;
    for (const SceneObject* o = this; o; o = scene_detail::ParentObject(o))
        if (!o->activeSelf_) return false;
    return true;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Taken before the flag flips, because the old effective states can no longer be worked out
    // afterwards.
    auto before = Lifecycle::TakeSnapshot(this);
    activeSelf_ = active;
    Lifecycle::ApplyTransitions(before);
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) throw std::out_of_range(fmt::format("layer {} is outside 0..31", layer));
    layer_ = layer;
}

// Owner and list entry are set before Lifecycle hears of the component, so callbacks run from
// there can already reach the object and find the component on it.
Component* SceneObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(component));
    Lifecycle::OnAttached(raw);
    return raw;
}

RectTransform* SceneObject::ReplaceTransformWithRect() {
    // An object that already has a RectTransform keeps it, so asking again is harmless.
    if (auto* rect = dynamic_cast<RectTransform*>(transform_)) return rect;
    auto rect = std::make_unique<RectTransform>();
    rect->gameObject_ = this;
    Transform* old = transform_;
    // The new transform takes the old one's place among its parent's children and adopts its children.
    rect->parent_ = old->parent_;
    old->CopyPlacementTo(*rect);
    // Overwriting the slot in place keeps the sibling order. A root has no such slot, and its
    // scene lists the object rather than the transform, so nothing needs updating there.
    if (old->parent_) {
        for (auto& c : old->parent_->children_)
            if (c == old) c = rect.get();
    }
    rect->children_ = std::move(old->children_);
    // Without this the children would keep pointing at the old transform, which is freed below.
    for (Transform* child : rect->children_) child->parent_ = rect.get();
    old->parent_ = nullptr;
    RectTransform* raw = rect.get();
    // Repointed before the old transform is freed, so transform_ never refers to a dead one.
    transform_ = raw;
    components_.front() = std::move(rect);  // frees the old transform; its Refs go stale
    return raw;
}

Component* SceneObject::AddComponent(std::string_view typeName) {
    const ClassInfo* info = Reflect::FindClass(typeName);
    if (!info) throw ReflectError(fmt::format("unknown component type \"{}\"", typeName));
    return AddComponent(*info);
}

// The two transform types are handled apart because an object has exactly one transform: asking
// for a Transform returns the present one, even if it is a RectTransform. Other types are created
// through reflection and go through Attach.
Component* SceneObject::AddComponent(const ClassInfo& info) {
    if (info.type() == typeid(RectTransform)) return ReplaceTransformWithRect();
    if (info.type() == typeid(Transform)) return transform_;
    std::unique_ptr<Object> made = info.NewComponent();
    // Ownership passes from the Object pointer to a Component pointer. The cast is unchecked and
    // relies on NewComponent yielding only components.
    return Attach(std::unique_ptr<Component>(static_cast<Component*>(made.release())));
}

// An unknown type name gives null here, whereas AddComponent throws for it. Components are tried
// in attachment order, so the transform comes first.
Component* SceneObject::GetComponent(std::string_view typeName) const {
    const ClassInfo* wanted = Reflect::FindClass(typeName);
    if (!wanted) return nullptr;
    for (const auto& c : components_) {
        const ClassInfo* info = Reflect::ClassOf(c.get());
        if (info && info->IsA(wanted)) return c.get();
    }
    return nullptr;
}

void SceneObject::SendMessage(std::string_view method, std::span<const Value> arguments, bool requireReceiver) {
    bool received = false;
    // The targets are fixed as Refs before any call, since an invoked method may add or destroy
    // components and invalidate the list. One destroyed meanwhile reads as null and is skipped;
    // one added meanwhile gets no message.
    std::vector<Ref<Component>> targets;
    for (const auto& c : components_) targets.emplace_back(c.get());
    for (auto& ref : targets) {
        Component* c = ref.get();
        if (!c) continue;
        const ClassInfo* info = Reflect::ClassOf(c);
        if (!info || info->FindMethods(method).empty()) continue;
        received = true;
        info->Invoke(Value(c), method, arguments);
    }
    if (!received && requireReceiver) Log::Error(fmt::format("SendMessage {} has no receiver!", method));
}

// Appends to the list without clearing it, parent before children. When inactive objects are
// excluded, an inactive one ends the walk for its whole subtree, and detached content yields
// nothing.
void SceneObject::CollectHierarchy(std::vector<SceneObject*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    out.push_back(const_cast<SceneObject*>(this));
    for (Transform* child : transform_->children()) child->gameObject()->CollectHierarchy(out, includeInactive);
}

namespace {
// A slash anywhere turns the text into a path whose first part must be the name of a root; a plain
// name is searched for at every depth.
SceneObject* FindInScenes(std::string_view nameOrPath) {
    std::string_view first = nameOrPath;
    std::string_view rest;
    bool isPath = nameOrPath.find('/') != std::string_view::npos;
    if (isPath) {
        if (first.front() == '/') first.remove_prefix(1);
        // For "/a/b/c" the leading slash is dropped, first becomes "a" and rest "b/c". For "/a" no
        // slash remains, so rest is empty and the root itself is the result.
        size_t slash = first.find('/');
        rest = slash == std::string_view::npos ? std::string_view() : first.substr(slash + 1);
        first = first.substr(0, slash);
    }
    for (Scene* scene : SceneManager::LoadedScenes()) {
        for (SceneObject* root : scene->GetRootGameObjects()) {
            if (isPath) {
                if (root->name() != first) continue;
                SceneObject* found = root;
                if (!rest.empty()) {
                    Transform* t = root->transform()->Find(rest);
                    found = t ? t->gameObject() : nullptr;
                }
                // An inactive match does not end the search, because a later root with the same
                // name may hold an active one.
                if (found && found->activeInHierarchy()) return found;
                continue;
            }
            std::vector<SceneObject*> objects;
            root->CollectHierarchy(objects, false);
            for (SceneObject* o : objects)
                if (o->name() == nameOrPath) return o;
        }
    }
    return nullptr;
}
}  // namespace

SceneObject* SceneObject::Find(std::string_view nameOrPath) {
    // An empty name would otherwise match the first active object whose name is empty.
    if (nameOrPath.empty()) return nullptr;
    return FindInScenes(nameOrPath);
}

std::vector<SceneObject*> SceneObject::AllInLoadedScenes(bool includeInactive) {
    std::vector<SceneObject*> out;
    for (Scene* scene : SceneManager::LoadedScenes())
        for (SceneObject* root : scene->GetRootGameObjects()) root->CollectHierarchy(out, includeInactive);
    return out;
}

std::vector<SceneObject*> SceneObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<SceneObject*> out;
    for (SceneObject* o : AllInLoadedScenes(false))
        if (o->tag() == tag) out.push_back(o);
    return out;
}

// Returns the first match in hierarchy order, but collects all matches first, so each call walks
// every active object.
SceneObject* SceneObject::FindWithTag(std::string_view tag) {
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

}  // namespace slg::platform

namespace slg::platform {

// Overloaded members such as GetComponent and AddComponent are wrapped in lambdas, which pick the
// version taking a type name.
void RegisterSceneObject() {
    Reflect::Class<SceneObject>("SceneObject")
        .Base<Object>()
        .Property("activeSelf", &SceneObject::activeSelf)
        .Property("activeInHierarchy", &SceneObject::activeInHierarchy)
        .Property("layer", &SceneObject::layer, &SceneObject::SetLayer)
        .Property("tag", [](const SceneObject& o) { return o.tag(); },
                  [](SceneObject& o, const std::string& tag) { o.SetTag(tag); })
        .Property("transform", &SceneObject::transform)
        .Method("SetActive", &SceneObject::SetActive)
        .Method("CompareTag", [](const SceneObject& o, const std::string& tag) { return o.CompareTag(tag); })
        .Method("GetComponent", [](const SceneObject& o, const std::string& type) { return o.GetComponent(type); })
        .Method("AddComponent", [](SceneObject& o, const std::string& type) { return o.AddComponent(type); })
        .Method("SendMessage", [](SceneObject& o, const std::string& method) { o.SendMessage(method); })
        .Method("SendMessage", [](SceneObject& o, const std::string& method, const Value& argument) {
            // The span views the caller's single value without copying it, which is enough because
            // SendMessage finishes before the lambda returns.
            o.SendMessage(method, std::span<const Value>(&argument, 1));
        })
        .StaticMethod("Create", [](const std::string& name) { return SceneObject::Create(name); })
        .StaticMethod("Find", [](const std::string& name) { return SceneObject::Find(name); })
        .StaticMethod("FindWithTag", [](const std::string& tag) { return SceneObject::FindWithTag(tag); });
}

}  // namespace slg::platform
