// EventSystem: the UI's event hub, one per scene: it runs the first input module on its object every
// frame, keeps the selected object, and casts pointers through every enabled ray caster, sorting the
// hits so the object drawn on top comes first.
#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "platform/ui/UIBehaviour.h"
#include "platform/ui/events/BaseInputModule.h"
#include "platform/ui/events/RaycastResult.h"

namespace slg::platform {

class BaseEventData;
class PointerEventData;
class SceneObject;

class EventSystem final : public UIBehaviour {
  public:
    ~EventSystem() override;

    // The event system in charge: the first enabled one.
    static EventSystem* current();

    SceneObject* firstSelectedGameObject() const { return firstSelected_.get(); }
    void SetFirstSelectedGameObject(SceneObject* object) { firstSelected_ = object; }
    SceneObject* currentSelectedGameObject() const { return selected_.get(); }
    // Sends deselect to the old selection and select to the new one. Selecting while a selection is
    // being changed is refused with an error log.
    void SetSelectedGameObject(SceneObject* selected, BaseEventData* pointer = nullptr);
    bool alreadySelecting() const { return selecting_; }
    bool sendNavigationEvents() const { return sendNavigationEvents_; }
    void SetSendNavigationEvents(bool send) { sendNavigationEvents_ = send; }
    // Pixels a pointer must move, pressed, before a drag begins.
    int pixelDragThreshold() const { return pixelDragThreshold_; }
    void SetPixelDragThreshold(int pixels) { pixelDragThreshold_ = pixels; }
    BaseInputModule* currentInputModule() const { return currentModule_.get(); }

    // Every hit of every enabled ray caster, sorted (topmost first).
    void RaycastAll(PointerEventData& eventData, std::vector<RaycastResult>& results) const;
    // Whether the pointer (-1 the mouse) is over a UI object.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    // The order RaycastAll sorts by: negative when `a` is on top of `b`.
    static int RaycastComparer(const RaycastResult& a, const RaycastResult& b);

    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

  private:
    void ChangeEventModule(BaseInputModule* module);

    Ref<SceneObject> firstSelected_;
    Ref<SceneObject> selected_;
    Ref<BaseInputModule> currentModule_;
    bool selecting_ = false;
    bool sendNavigationEvents_ = true;
    int pixelDragThreshold_ = 10;
};

}  // namespace slg::platform
