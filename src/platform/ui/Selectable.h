// Selectable: the base of interactive controls. It follows the pointer (inside, pressed) and the event
// system's selection, and shows the resulting state (normal, highlighted, pressed, selected, disabled)
// through its transition: a colour fade on its target graphic, a sprite swap on its image, or an
// animation trigger name. It is interactable only while its flag is on and every canvas group above
// allows interaction.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/ui/SelectableTypes.h"
#include "platform/ui/UIBehaviour.h"
#include "platform/ui/events/EventHandlers.h"

namespace slg::platform {

class Graphic;
class Image;

class Selectable : public UIBehaviour,
                   public IMoveHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
  public:
    ~Selectable() override;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool interactable);
    bool IsInteractable() const;
    Transition transition() const { return transition_; }
    void SetTransition(Transition transition);
    const ColorBlock& colors() const { return colors_; }
    void SetColors(const ColorBlock& colors);
    const SpriteState& spriteState() const { return spriteState_; }
    void SetSpriteState(const SpriteState& state);
    const AnimationTriggers& animationTriggers() const { return animationTriggers_; }
    void SetAnimationTriggers(const AnimationTriggers& triggers) { animationTriggers_ = triggers; }
    const Navigation& navigation() const { return navigation_; }
    void SetNavigation(const Navigation& navigation) { navigation_ = navigation; }
    Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* graphic);
    // The target graphic when it is an image.
    Image* image() const;

    SelectionState currentSelectionState() const;
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }
    bool hasSelection() const { return hasSelection_; }
    // The animation trigger the last transition set (no animator runs it here).
    const std::string& lastAnimationTrigger() const { return lastTrigger_; }

    // Makes this the event system's selected object.
    void Select();

    void OnMove(AxisEventData& eventData) override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;

    static const std::vector<Selectable*>& allSelectablesArray();

    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void EvaluateAndTransitionToSelectionState();
    virtual void DoStateTransition(SelectionState state, bool instant);
    void InstantClearState();

    bool interactable_ = true;
    Transition transition_ = Transition::ColorTint;
    ColorBlock colors_;
    SpriteState spriteState_;
    AnimationTriggers animationTriggers_;
    Navigation navigation_;
    Ref<Graphic> targetGraphic_;

  private:
    void Unregister();

    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool hasSelection_ = false;
    bool groupsAllow_ = true;
    bool registered_ = false;
    std::string lastTrigger_;
};

}  // namespace slg::platform
