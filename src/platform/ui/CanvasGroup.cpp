// CanvasGroup: walking the groups up the hierarchy.
#include "platform/ui/CanvasGroup.h"

#include <algorithm>

#include "platform/reflect/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace slg::platform {

namespace {

// Calls `visit` for every enabled group from `object` upwards until one ignores its parents.
template <typename Visit>
void ForEachGroup(const SceneObject* object, Visit&& visit) {
    // A null object visits no group, so the callers return their starting values: alpha 1,
    // interaction allowed, rays blocked.
    for (const Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
        bool stop = false;
        for (const CanvasGroup* group : t->gameObject()->GetComponents<CanvasGroup>()) {
            // A disabled group is skipped entirely, so its ignoreParentGroups does not end the
            // walk either.
            if (!group->isActiveAndEnabled()) continue;
            if (!visit(*group)) return;
            // Only noted here, so that the other groups on the same object are still visited
            // before the walk ends.
            stop = stop || group->ignoreParentGroups();
        }
        if (stop) return;
    }
}

}  // namespace

void CanvasGroup::SetAlpha(float alpha) {
    alpha_ = std::clamp(alpha, 0.0f, 1.0f);
}

bool CanvasGroup::IsRaycastLocationValid(const Vector2&, Camera*) const {
    // Answers for this group alone, wherever the point is; GroupsBlockRaycasts takes the parents
    // into account.
    return blocksRaycasts_;
}

float CanvasGroup::GetInheritedAlpha(const SceneObject* object) {
    float alpha = 1.0f;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        // Groups of 0.5 and 0.8 give 0.4. The visitor returns true even at zero, leaving
        // ignoreParentGroups as the one early end.
        alpha *= g.alpha();
        return true;
    });
    return alpha;
}

bool CanvasGroup::GroupsAllowInteraction(const SceneObject* object) {
    bool allow = true;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        // Plain assignment is enough because returning false ends the walk, so no group further up
        // can turn the answer back to true.
        allow = g.interactable();
        return allow;
    });
    return allow;
}

bool CanvasGroup::GroupsBlockRaycasts(const SceneObject* object) {
    bool blocks = true;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        // The first group that does not block decides, by the same early end as in
        // GroupsAllowInteraction.
        blocks = g.blocksRaycasts();
        return blocks;
    });
    return blocks;
}

void CanvasGroup::Reflection::Register() {
    Reflect::Class<CanvasGroup>("CanvasGroup")
        .Base<UIBehaviour>()
        .Field("m_Alpha", &CanvasGroup::alpha_)
        .Property("alpha", &CanvasGroup::alpha, &CanvasGroup::SetAlpha)
        .Field("interactable", &CanvasGroup::interactable_)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts_)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups_)
        .Method("IsRaycastLocationValid", &CanvasGroup::IsRaycastLocationValid);
}

}  // namespace slg::platform
