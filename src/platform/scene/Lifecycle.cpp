// Lifecycle: the callback rules and the destruction sequence.
#include "platform/scene/Lifecycle.h"

#include <fmt/format.h>

#include <exception>
#include <typeinfo>

#include "platform/reflect/Reflect.h"
#include "platform/base/Log.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace slg::platform {

namespace {
// Turns changes of activity into component callbacks. Attaching, toggling the enabled flag and
// moving between active states all end in Activate or Deactivate, which use awoken_ and
// enabledInHierarchy_ to keep callbacks from repeating. The frame calls test those flags and
// started_, so CallStart must have run before CallUpdate has any effect. Destruction passes
// through Deactivate before OnDestroy, and destroyed_ then blocks further callbacks.
std::vector<Ref<Component>>& FrameList() {
    static auto* list = new std::vector<Ref<Component>>();  // outlives objects freed during teardown
    return *list;
}

// Runs one callback; an exception is logged with where it came from and swallowed, so one faulty
// component does not stop the others.
template <typename F>
void Guarded(Component* component, const char* callback, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        const ClassInfo* info = Reflect::ClassOf(component);
        // Classes unknown to the registry are logged under their typeid name, whose form depends
        // on the compiler.
        std::string type = info ? info->name() : typeid(*component).name();
        std::string where = fmt::format("{}.{} on \"{}\"", type, callback, component->name());
        Log::Exception(e.what(), where);
    } catch (...) {
        Log::Exception("unknown exception", fmt::format("{} on \"{}\"", callback, component->name()));
    }
}

// Copies the component list into Refs, so callbacks may add or remove components while the caller
// is looping over the copy.
std::vector<Ref<Component>> ComponentsOf(SceneObject* object) {
    std::vector<Ref<Component>> out;
    for (size_t i = 0; i < object->componentCount(); ++i) out.emplace_back(object->GetComponentAt(i));
    return out;
}
}  // namespace

Lifecycle::Snapshot Lifecycle::TakeSnapshot(SceneObject* root) {
    Snapshot snapshot;
    std::vector<SceneObject*> objects;
    root->CollectHierarchy(objects, true);
    snapshot.objects.reserve(objects.size());
    for (SceneObject* o : objects) snapshot.objects.emplace_back(o, o->activeInHierarchy());
    return snapshot;
}

void Lifecycle::ApplyTransitions(const Snapshot& before) {
    for (const auto& [ref, wasActive] : before.objects) {
        SceneObject* object = ref.get();
        if (!object) continue;
        bool isActive = object->activeInHierarchy();
        // Only the net change counts: an object switched off and on again between the snapshot and
        // this call gets no callbacks.
        if (isActive == wasActive) continue;
        for (auto& c : ComponentsOf(object)) {
            // Re-check each time: an earlier callback may have changed the state again.
            if (!c || !ref) continue;
            if (object->activeInHierarchy()) Activate(c.get());
            else Deactivate(c.get());
        }
    }
}

void Lifecycle::Activate(Component* c) {
    if (c->destroyed_) return;
    if (!c->awoken_) {
        // The flag is set before the call, so an Awake that toggles its own enabled flag and
        // re-enters Activate does not run twice.
        c->awoken_ = true;
        Guarded(c, "Awake", [c] { c->Awake(); });
    }
    // The state is read after Awake, so a component that disables itself there gets no OnEnable.
    if (!c->enabledInHierarchy_ && c->enabledSelf() && c->gameObject_ && c->gameObject_->activeInHierarchy()) {
        c->enabledInHierarchy_ = true;
        Guarded(c, "OnEnable", [c] { c->OnEnable(); });
    }
}

void Lifecycle::Deactivate(Component* c) {
    if (!c->enabledInHierarchy_) return;
    c->enabledInHierarchy_ = false;
    Guarded(c, "OnDisable", [c] { c->OnDisable(); });
    // Clearing just the component's enabled flag does not reach this hook; its object must be
    // inactive in the hierarchy.
    if (!c->gameObject_->activeInHierarchy()) c->OnHierarchyDeactivated();
}

void Lifecycle::OnAttached(Component* c) {
    // Listing comes before waking, so components that c adds from its own Awake land after it in
    // the frame order.
    if (c->ReceivesFrameCallbacks()) FrameList().emplace_back(c);
    if (c->gameObject_->activeInHierarchy()) Activate(c);
}

void Lifecycle::OnEnabledChanged(Component* c) {
    // On an inactive object the new flag is simply kept; Activate reads it when the object becomes
    // active.
    if (!c->gameObject_ || !c->gameObject_->activeInHierarchy()) return;
    if (c->enabledSelf()) Activate(c);
    else Deactivate(c);
}

bool Lifecycle::NeedsStart(const Component* c) { return !c->started_ && c->enabledInHierarchy_ && !c->destroyed_; }

void Lifecycle::CallStart(Component* c) {
    if (!NeedsStart(c)) return;
    // Set before the call, so a Start that throws is logged once and not tried again on the next
    // frame.
    c->started_ = true;
    Guarded(c, "Start", [c] { c->Start(); });
}

void Lifecycle::CallUpdate(Component* c) {
    if (!c->started_ || !c->enabledInHierarchy_ || c->destroyed_) return;
    Guarded(c, "Update", [c] { c->Update(); });
}

void Lifecycle::CallLateUpdate(Component* c) {
    if (!c->started_ || !c->enabledInHierarchy_ || c->destroyed_) return;
    Guarded(c, "LateUpdate", [c] { c->LateUpdate(); });
}

void Lifecycle::CallApplicationPause(Component* c, bool paused) {
    // started_ is not required here, so this callback can arrive before Start.
    if (!c->enabledInHierarchy_ || c->destroyed_) return;
    Guarded(c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
}

void Lifecycle::CallApplicationFocus(Component* c, bool focused) {
    if (!c->enabledInHierarchy_ || c->destroyed_) return;
    Guarded(c, "OnApplicationFocus", [c, focused] { c->OnApplicationFocus(focused); });
}

void Lifecycle::CallApplicationQuit(Component* c) {
    if (!c->enabledInHierarchy_ || c->destroyed_) return;
    Guarded(c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); });
}

// This is the live list, which OnAttached may grow during a callback, so iterators into it must
// not be held while callbacks run.
const std::vector<Ref<Component>>& Lifecycle::FrameComponents() { return FrameList(); }

void Lifecycle::CompactFrameComponents() {
    std::erase_if(FrameList(), [](const Ref<Component>& r) { return !r; });
}

void Lifecycle::SetSceneOfSubtree(SceneObject* root, Scene* scene) {
    std::vector<SceneObject*> objects;
    root->CollectHierarchy(objects, true);
    for (SceneObject* o : objects) o->scene_ = scene;
}

void Lifecycle::PlaceInScene(SceneObject* root, Scene& scene) {
    // The snapshot must precede the scene change to have an earlier state to compare with.
    // Transitions come last, so callbacks see the tree already in its scene.
    auto before = TakeSnapshot(root);
    SetSceneOfSubtree(root, &scene);
    scene.AddRoot(root);
    ApplyTransitions(before);
}

void Lifecycle::DestroyComponentNow(Component* c) {
    if (c->destroyed_) return;
    SceneObject* object = c->gameObject_;
    // An object's own transform can't be removed separately, as DestroyObjectNow still needs it to
    // unhook the object.
    if (object && c == object->transform()) {
        Log::Error(fmt::format("Can't destroy Transform component of '{}'. Destroy the object instead.", object->name()));
        return;
    }
    Ref<Component> ref(c);
    Deactivate(c);
    // OnDisable may itself have destroyed the component, and then c must not be touched again.
    if (!ref) return;
    c->OnBeforeDestroy();
    // Marked before OnDestroy, so a nested request to destroy the same component returns at the
    // top.
    c->destroyed_ = true;
    if (c->awoken_) Guarded(c, "OnDestroy", [c] { c->OnDestroy(); });
    if (!ref || !object) return;
    auto& list = object->components_;
    // The position is looked up only now because the callbacks may have changed the list.
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == c) {
            list.erase(it);  // frees the component
            return;
        }
    }
}

void Lifecycle::DestroyObjectNow(SceneObject* object) {
    if (object->destroying_) return;
    std::vector<SceneObject*> objects;
    object->CollectHierarchy(objects, true);
    std::vector<Ref<SceneObject>> refs(objects.begin(), objects.end());
    // The whole subtree is marked before any callback runs, so a nested DestroyObjectNow on one of
    // its objects returns at once and leaves the work to this call.
    for (auto& r : refs)
        if (r) r->destroying_ = true;
    // OnDisable for everything that was live, then OnDestroy for everything that woke.
    for (auto& r : refs) {
        if (!r) continue;
        for (auto& c : ComponentsOf(r.get()))
            if (c) Deactivate(c.get());
    }
    // A separate second pass means that OnDestroy code finds the rest of the subtree already
    // disabled.
    for (auto& r : refs) {
        if (!r) continue;
        for (auto& c : ComponentsOf(r.get())) {
            // A callback may have destroyed this component individually in the meantime; its
            // OnDestroy must not run twice.
            if (!c || c->destroyed_) continue;
            Component* raw = c.get();
            raw->OnBeforeDestroy();
            raw->destroyed_ = true;
            if (raw->awoken_) Guarded(raw, "OnDestroy", [raw] { raw->OnDestroy(); });
        }
    }
    if (!refs.front()) return;
    // Unhook the subtree's root, then free the whole subtree (including anything callbacks added to it).
    Transform* t = object->transform();
    // The root hangs either from a parent or from its scene's root list, and that link must go
    // before the memory does.
    if (t->parent()) t->DetachFromParent();
    else if (object->scene_) object->scene_->RemoveRoot(object);
    objects.clear();
    object->CollectHierarchy(objects, true);
    // Freed in reverse of the collected order: root, child, grandchild would go as grandchild,
    // child, root.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) SceneObject::Free(*it);
}

}  // namespace slg::platform
