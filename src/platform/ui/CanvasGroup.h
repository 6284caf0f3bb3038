// CanvasGroup: alpha, interactivity and ray-cast blocking for its object and everything beneath it.
// Effective values combine every group up the hierarchy, up to and including the first group that
// ignores its parents' groups.
#pragma once

#include "platform/ui/ICanvasRaycastFilter.h"
#include "platform/ui/UIBehaviour.h"

namespace slg::platform {

class SceneObject;

class CanvasGroup final : public UIBehaviour, public ICanvasRaycastFilter {
public:
    float alpha() const { return alpha_; }
    // Clamped to 0..1.
    void SetAlpha(float alpha);
    bool interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool blocks) { blocksRaycasts_ = blocks; }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool ignore) { ignoreParentGroups_ = ignore; }

    bool IsRaycastLocationValid(const Vector2& screenPoint, Camera* eventCamera) const override;

    // The product of the alphas of the enabled groups over `object`.
    static float GetInheritedAlpha(const SceneObject* object);
    // False when an enabled group over `object` is not interactable.
    static bool GroupsAllowInteraction(const SceneObject* object);
    static bool GroupsBlockRaycasts(const SceneObject* object);

    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace slg::platform
