// StandaloneInputModule: pointer events from Input every frame, for the mouse (left, right and middle
// buttons, wheel) and for touches (each finger a pointer; touches take precedence over the mouse):
// enter and exit as the pointer moves, down on press, up and click on release (a click when released
// over the object that took the press), a drag once a pressed pointer moved past the event system's drag
// threshold, drop on release after a drag, scroll from the wheel. Navigation (arrow keys) is not sent.
#pragma once

#include <map>
#include <memory>

#include "platform/ui/events/BaseInputModule.h"
#include "platform/ui/events/PointerEventData.h"

namespace slg::platform {

class StandaloneInputModule final : public BaseInputModule {
public:
    static constexpr int kMouseLeftId = -1;
    static constexpr int kMouseRightId = -2;
    static constexpr int kMouseMiddleId = -3;
    // Presses closer together than this count as a double (or longer) click.
    static constexpr float kDoubleClickTime = 0.3f;

    void Process() override;
    bool IsPointerOverGameObject(int pointerId) const override;
    void DeactivateModule() override;
    // The pointer's state as last processed, nullptr when unknown.
    PointerEventData* GetLastPointerEventData(int pointerId) const;

    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

private:
    PointerEventData& GetPointerData(int id, bool& created);
    void Raycast(PointerEventData& data);
    bool ProcessTouchEvents();
    void ProcessMouseEvent();
    void ProcessPress(PointerEventData& data, bool pressed, bool released, bool touch);
    void Release(PointerEventData& data, SceneObject* currentOverGo, bool touch);
    void ProcessMove(PointerEventData& data);
    void ProcessDrag(PointerEventData& data);
    void DeselectIfSelectionChanged(SceneObject* currentOverGo, BaseEventData& data);
    bool SendUpdateEventToSelectedObject();

    std::map<int, std::unique_ptr<PointerEventData>> pointers_;
};

}  // namespace slg::platform
