// LayoutRebuilder: the two-pass layout walk.
#include "platform/ui/layout/LayoutRebuilder.h"

#include <algorithm>
#include <functional>

#include "platform/reflect/Reflect.h"
#include "platform/scene/RectTransform.h"
#include "platform/core/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/layout/ILayoutElement.h"

namespace slg::platform {

namespace {

// Runs layout over rectangle trees, both for queued roots and for registered controllers. Marking
// a rectangle climbs to its root and queues it once; RebuildAll merges the queue with the
// controllers' roots and rebuilds each, outermost first. Calculate and Control are the recursive
// walks that Rebuild alternates. The queue and the controller list are shared by all static
// methods. Controllers are held as plain pointers, so each must unregister before it goes away.
struct RebuilderState {
    std::vector<Component*> controllers;
    std::vector<Ref<RectTransform>> pending;
};

// Built on the first call, so a controller may register at any point of start-up.
RebuilderState& State() {
    static RebuilderState state;
    return state;
}

// Disabled groups do not count here, so a rectangle under one becomes its own root.
bool IsValidGroup(const RectTransform* rect) {
    if (!rect) return false;
    for (Component* c : rect->gameObject()->GetComponents<Component>())
        if (dynamic_cast<ILayoutGroup*>(c) && c->isActiveAndEnabled()) return true;
    return false;
}

bool IsValidController(const RectTransform* rect) {
    if (!rect) return false;
    for (Component* c : rect->gameObject()->GetComponents<Component>())
        if (dynamic_cast<ILayoutController*>(c) && c->isActiveAndEnabled()) return true;
    return false;
}

// The result follows component order and holds plain pointers to the components.
template <typename I>
std::vector<I*> Enabled(const RectTransform* rect) {
    std::vector<I*> out;
    for (Component* c : rect->gameObject()->GetComponents<Component>())
        if (auto* i = dynamic_cast<I*>(c); i && c->isActiveAndEnabled()) out.push_back(i);
    return out;
}

// Unlike IsValidGroup, this counts disabled groups too, so the size walk still passes through them
// to the children.
bool HasLayoutGroup(const RectTransform* rect) {
    for (Component* c : rect->gameObject()->GetComponents<Component>())
        if (dynamic_cast<ILayoutGroup*>(c)) return true;
    return false;
}

// Sizes: children before parents.
void Calculate(RectTransform* rect, const std::function<void(ILayoutElement&)>& action) {
    if (!rect || !rect->gameObject()->activeInHierarchy()) return;
    const auto elements = Enabled<ILayoutElement>(rect);
    // A rectangle without elements or a group ends the walk: controllers further down are their own roots.
    if (elements.empty() && !HasLayoutGroup(rect)) return;
    // Walks a copy of the child list, so changes to the hierarchy made by an action do not upset
    // the loop. Children that are not rectangles become null and return at once.
    for (Transform* child : std::vector<Transform*>(rect->children()))
        Calculate(dynamic_cast<RectTransform*>(child), action);
    for (ILayoutElement* e : elements) action(*e);
}

// Placement: parents before children; fitters of a rectangle before the groups that use its size.
void Control(RectTransform* rect, const std::function<void(ILayoutController&)>& action) {
    if (!rect || !rect->gameObject()->activeInHierarchy()) return;
    const auto controllers = Enabled<ILayoutController>(rect);
    // Placement goes down only through rectangles with an enabled controller.
    if (controllers.empty()) return;
    for (ILayoutController* c : controllers)
        if (dynamic_cast<ILayoutSelfController*>(c)) action(*c);
    for (ILayoutController* c : controllers)
        if (!dynamic_cast<ILayoutSelfController*>(c)) action(*c);
    for (Transform* child : std::vector<Transform*>(rect->children()))
        Control(dynamic_cast<RectTransform*>(child), action);
}

// A transform without a parent has depth 0; the argument must not be null.
int Depth(const Transform* t) {
    int depth = 0;
    for (const Transform* p = t->parent(); p; p = p->parent()) ++depth;
    return depth;
}

}  // namespace

// Climbs only while the direct parent has an enabled group. With groups on A and B in A > B > C,
// the root of C is A; without the group on B, C is its own root even though A has one. Null gives
// null.
RectTransform* LayoutRebuilder::LayoutRootOf(RectTransform* rect) {
    RectTransform* root = rect;
    while (root) {
        auto* parent = dynamic_cast<RectTransform*>(root->parent());
        if (!IsValidGroup(parent)) break;
        root = parent;
    }
    return root;
}

// The order of the four walks matters: widths are set before heights are computed, so an element
// whose height depends on its width reads the new one.
void LayoutRebuilder::Rebuild(RectTransform* root) {
    Calculate(root, [](ILayoutElement& e) { e.CalculateLayoutInputHorizontal(); });
    Control(root, [](ILayoutController& c) { c.SetLayoutHorizontal(); });
    Calculate(root, [](ILayoutElement& e) { e.CalculateLayoutInputVertical(); });
    Control(root, [](ILayoutController& c) { c.SetLayoutVertical(); });
}

// Leaves the queue alone, so a root that was also marked is laid out again by RebuildAll.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    if (!rect) return;
    Rebuild(LayoutRootOf(rect));
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
    if (!rect) return;
    RectTransform* root = LayoutRootOf(rect);
    // With no group above and no enabled controller on the rectangle itself, there is nothing to
    // lay out.
    if (root == rect && !IsValidController(rect)) return;
    auto& pending = State().pending;
    if (std::find(pending.begin(), pending.end(), Ref<RectTransform>(root)) == pending.end())
        pending.emplace_back(root);
}

void LayoutRebuilder::RebuildAll() {
    auto& state = State();
    std::vector<RectTransform*> roots;
    auto add = [&roots](RectTransform* root) {
        if (root && std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
    };
    // Climbs again from each queued root, since parents or groups may have changed after it was
    // marked. A reference that has become null gives a null root, which add drops.
    for (const Ref<RectTransform>& r : state.pending) add(LayoutRootOf(r.get()));
    // Emptied before any layout runs, so marks made during the rebuilds stay queued for the next
    // call.
    state.pending.clear();
    for (Component* c : state.controllers)
        if (c->isActiveAndEnabled()) add(LayoutRootOf(dynamic_cast<RectTransform*>(c->transform())));
    // Outer roots first: inner ones read the sizes the outer ones set.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const RectTransform* a, const RectTransform* b) { return Depth(a) < Depth(b); });
    // References are held instead of pointers because rebuilding one root may destroy a later one;
    // each is tested just before its turn.
    std::vector<Ref<RectTransform>> alive(roots.begin(), roots.end());
    for (const Ref<RectTransform>& root : alive)
        if (root) Rebuild(root.get());
}

void LayoutRebuilder::RegisterController(Component* controller) {
    auto& controllers = State().controllers;
    // Registering twice keeps one entry, so a single unregister is enough.
    if (std::find(controllers.begin(), controllers.end(), controller) == controllers.end())
        controllers.push_back(controller);
}

void LayoutRebuilder::UnregisterController(Component* controller) {
    auto& controllers = State().controllers;
    controllers.erase(std::remove(controllers.begin(), controllers.end(), controller), controllers.end());
}

void LayoutRebuilder::Reflection::Register() {
    Reflect::Class<LayoutRebuilder>("LayoutRebuilder")
        .StaticMethod("ForceRebuildLayoutImmediate", &LayoutRebuilder::ForceRebuildLayoutImmediate)
        .StaticMethod("MarkLayoutForRebuild", &LayoutRebuilder::MarkLayoutForRebuild);
}

}  // namespace slg::platform
