// Selectable: the state machine and its transitions.
#include "platform/ui/Selectable.h"

#include <algorithm>

#include "platform/assets/AssetRefTraits.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/events/EventSystem.h"
#include "platform/ui/events/PointerEventData.h"

namespace slg::platform {

namespace {
// Keeps every ui class registered whenever this one is linked in.
}  // namespace

namespace {

// Reduces pointer, selection and interactability flags to one state and shows it through the
// chosen transition. Event handlers change a flag and then call
// EvaluateAndTransitionToSelectionState, which picks the state and passes it to DoStateTransition.
// Enabled objects are also listed in this shared registry as raw, non-owning pointers: OnEnable
// adds them, and OnDisable or the destructor must remove them. The list is created on first use,
// so it does not depend on the initialisation order of other statics.
std::vector<Selectable*>& Registry() {
    static std::vector<Selectable*> selectables;
    return selectables;
}

}  // namespace

// Covers an object destroyed while still registered, which would otherwise leave a dangling
// pointer in the registry.
Selectable::~Selectable() {
    Unregister();
}

// Returns the live list. Enabling or disabling a selectable while iterating changes it and can
// invalidate iterators, so copy it first if the loop may do that.
const std::vector<Selectable*>& Selectable::allSelectablesArray() {
    return Registry();
}

// The flag makes repeated calls harmless: after OnDisable has removed the entry, the destructor
// returns at once. The remaining entries keep their order.
void Selectable::Unregister() {
    if (!registered_) return;
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    registered_ = false;
}

void Selectable::OnEnable() {
    if (!registered_) Registry().push_back(this);
    registered_ = true;
    // Gives Update a baseline, so that it reacts only to later changes in the groups.
    groupsAllow_ = CanvasGroup::GroupsAllowInteraction(gameObject());
    // OnDisable cleared hasSelection_, yet the event system may still hold this object as
    // selected, so the flag is restored from there.
    if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
        hasSelection_ = true;
    pointerDown_ = false;
    // Instant, so the control appears in its state without fading from whatever was shown before.
    DoStateTransition(currentSelectionState(), true);
}

void Selectable::OnDisable() {
    Unregister();
    InstantClearState();
}

void Selectable::Update() {
    // Canvas groups do not announce changes; a change in what they allow shows on the next frame.
    const bool allow = CanvasGroup::GroupsAllowInteraction(gameObject());
    // groupsAllow_ only detects changes for the visuals. IsInteractable asks the groups afresh, so
    // input checks need not wait for this frame's update.
    if (allow != groupsAllow_) {
        groupsAllow_ = allow;
        EvaluateAndTransitionToSelectionState();
    }
}

// An object turned off also gives up the event system's selection, but only if it holds it, so
// another object's selection is left alone. The visuals are evaluated last, after the selection
// has been dealt with.
void Selectable::SetInteractable(bool interactable) {
    if (interactable == interactable_) return;
    interactable_ = interactable;
    if (!interactable_) {
        if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
            es->SetSelectedGameObject(nullptr);
    }
    EvaluateAndTransitionToSelectionState();
}

bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::GroupsAllowInteraction(gameObject());
}

void Selectable::SetTransition(Transition transition) {
    transition_ = transition;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::SetColors(const ColorBlock& colors) {
    colors_ = colors;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::SetSpriteState(const SpriteState& state) {
    spriteState_ = state;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    targetGraphic_ = graphic;
    EvaluateAndTransitionToSelectionState();
}

Graphic* Selectable::targetGraphic() const {
    return targetGraphic_.get();
}

// Null for any other kind of graphic, in which case a sprite swap changes nothing.
Image* Selectable::image() const {
    return dynamic_cast<Image*>(targetGraphic_.get());
}

// The order of the tests is the priority. A control that is hovered, selected and held shows
// Pressed; on release it shows Selected rather than Highlighted, and Highlighted returns only
// after it is deselected with the pointer still inside.
SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    if (hasSelection_) return SelectionState::Selected;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

// While inactive only the flags change; OnEnable brings the visuals up to date later.
void Selectable::EvaluateAndTransitionToSelectionState() {
    if (!IsActive()) return;
    DoStateTransition(currentSelectionState(), false);
}

// Resets the visuals directly instead of going through DoStateTransition, which returns early once
// the object is inactive in the hierarchy. Tint goes back to white with no fade, and the override
// sprite is emptied.
void Selectable::InstantClearState() {
    pointerInside_ = pointerDown_ = hasSelection_ = false;
    switch (transition_) {
        case Transition::ColorTint:
            if (Graphic* g = targetGraphic_.get()) g->CrossFadeColor(Color(1, 1, 1, 1), 0.0f, true, true);
            break;
        case Transition::SpriteSwap:
            if (Image* i = image()) i->SetOverrideSprite({});
            break;
        case Transition::Animation:
            lastTrigger_ = animationTriggers_.normalTrigger;
            break;
        case Transition::None:
            break;
    }
}

// The first switch collects what the state would show under every transition kind; the second
// applies only the kind in use. Overrides can replace this to show states in their own way.
void Selectable::DoStateTransition(SelectionState state, bool instant) {
    if (!gameObject()->activeInHierarchy()) return;
    Color tint;
    AssetRef<Sprite> sprite;
    std::string trigger;
    switch (state) {
        case SelectionState::Normal:
            // No sprite is set here, so under SpriteSwap an empty override is applied and the
            // swapped sprite of the previous state goes away.
            tint = colors_.normalColor, trigger = animationTriggers_.normalTrigger;
            break;
        case SelectionState::Highlighted:
            tint = colors_.highlightedColor, sprite = spriteState_.highlightedSprite,
            trigger = animationTriggers_.highlightedTrigger;
            break;
        case SelectionState::Pressed:
            tint = colors_.pressedColor, sprite = spriteState_.pressedSprite,
            trigger = animationTriggers_.pressedTrigger;
            break;
        case SelectionState::Selected:
            tint = colors_.selectedColor, sprite = spriteState_.selectedSprite,
            trigger = animationTriggers_.selectedTrigger;
            break;
        case SelectionState::Disabled:
            tint = colors_.disabledColor, sprite = spriteState_.disabledSprite,
            trigger = animationTriggers_.disabledTrigger;
            break;
    }
    switch (transition_) {
        case Transition::ColorTint:
            if (Graphic* g = targetGraphic_.get())
                g->CrossFadeColor(tint * colors_.colorMultiplier, instant ? 0.0f : colors_.fadeDuration, true,
                                  true);
            break;
        case Transition::SpriteSwap:
            if (Image* i = image()) i->SetOverrideSprite(sprite);
            break;
        case Transition::Animation:
            // Only the name is recorded, for lastAnimationTrigger to report.
            lastTrigger_ = trigger;
            break;
        case Transition::None:
            break;
    }
}

void Selectable::Select() {
    EventSystem* es = EventSystem::current();
    // Refuses to start a selection while the event system is in the middle of one, as can happen
    // when called from a select or deselect handler.
    if (!es || es->alreadySelecting()) return;
    es->SetSelectedGameObject(gameObject());
}

void Selectable::OnMove(AxisEventData&) {}

// With navigation mode None a press does not take the selection, though it still shows as pressed.
// The flag is set even when not interactable, because Disabled outranks Pressed.
void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    if (IsInteractable() && navigation_.mode != Navigation::Mode::None) {
        if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject(), &e);
    }
    pointerDown_ = true;
    EvaluateAndTransitionToSelectionState();
}

// Only the left button counts, matching OnPointerDown, so releasing another button does not end a
// left press.
void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    pointerDown_ = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    EvaluateAndTransitionToSelectionState();
}

// Leaving during a press still shows Pressed, since pointerDown_ outranks pointerInside_; the exit
// becomes visible on release.
void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnSelect(BaseEventData&) {
    hasSelection_ = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnDeselect(BaseEventData&) {
    hasSelection_ = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::Reflection::Register() {
    Reflect::Enum<Transition>("Selectable.Transition")
        .Value("None", Transition::None)
        .Value("ColorTint", Transition::ColorTint)
        .Value("SpriteSwap", Transition::SpriteSwap)
        .Value("Animation", Transition::Animation);
    Reflect::Enum<Navigation::Mode>("Navigation.Mode")
        .Value("None", Navigation::Mode::None)
        .Value("Horizontal", Navigation::Mode::Horizontal)
        .Value("Vertical", Navigation::Mode::Vertical)
        .Value("Automatic", Navigation::Mode::Automatic)
        .Value("Explicit", Navigation::Mode::Explicit);
    Reflect::Class<ColorBlock>("ColorBlock")
        .Field("normalColor", &ColorBlock::normalColor)
        .Field("highlightedColor", &ColorBlock::highlightedColor)
        .Field("pressedColor", &ColorBlock::pressedColor)
        .Field("selectedColor", &ColorBlock::selectedColor)
        .Field("disabledColor", &ColorBlock::disabledColor)
        .Field("colorMultiplier", &ColorBlock::colorMultiplier)
        .Field("fadeDuration", &ColorBlock::fadeDuration);
    Reflect::Class<SpriteState>("SpriteState")
        .Field("highlightedSprite", &SpriteState::highlightedSprite)
        .Field("pressedSprite", &SpriteState::pressedSprite)
        .Field("selectedSprite", &SpriteState::selectedSprite)
        .Field("disabledSprite", &SpriteState::disabledSprite);
    Reflect::Class<AnimationTriggers>("AnimationTriggers")
        .Field("normalTrigger", &AnimationTriggers::normalTrigger)
        .Field("highlightedTrigger", &AnimationTriggers::highlightedTrigger)
        .Field("pressedTrigger", &AnimationTriggers::pressedTrigger)
        .Field("selectedTrigger", &AnimationTriggers::selectedTrigger)
        .Field("disabledTrigger", &AnimationTriggers::disabledTrigger);
    Reflect::Class<Navigation>("Navigation").Field("mode", &Navigation::mode);
    // Writing a field such as m_Interactable changes the member only, while the matching property
    // runs the setter and its transition. The lambdas for colors, spriteState and
    // allSelectablesArray return copies, so editing a result has no effect on the control until it
    // is assigned back through a setter.
    Reflect::Class<Selectable>("Selectable")
        .Base<UIBehaviour>()
        .Field("m_Interactable", &Selectable::interactable_)
        .Property("interactable", &Selectable::interactable, &Selectable::SetInteractable)
        .Field("m_Transition", &Selectable::transition_)
        .Property("transition", &Selectable::transition, &Selectable::SetTransition)
        .Field("m_Colors", &Selectable::colors_)
        .Property(
            "colors", [](const Selectable& s) { return s.colors(); }, &Selectable::SetColors)
        .Field("m_SpriteState", &Selectable::spriteState_)
        .Property(
            "spriteState", [](const Selectable& s) { return s.spriteState(); }, &Selectable::SetSpriteState)
        .Field("m_AnimationTriggers", &Selectable::animationTriggers_)
        .Field("m_Navigation", &Selectable::navigation_)
        .Field("m_TargetGraphic", &Selectable::targetGraphic_)
        .Property("targetGraphic", &Selectable::targetGraphic, &Selectable::SetTargetGraphic)
        .Property("image", &Selectable::image)
        .Method("IsInteractable", &Selectable::IsInteractable)
        .Method("Select", &Selectable::Select)
        .StaticProperty("allSelectablesArray", [] { return Selectable::allSelectablesArray(); });
}

}  // namespace slg::platform
