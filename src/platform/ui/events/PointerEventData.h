// PointerEventData: the state of one pointer (a mouse button or a finger) as the input module tracks it
// across frames: where it is, where it was pressed, what it is over, pressing and dragging.
#pragma once

#include <vector>

#include "platform/core/Vector2.h"
#include "platform/ui/events/BaseEventData.h"
#include "platform/ui/events/RaycastResult.h"

namespace slg::platform {

class Camera;

class PointerEventData : public BaseEventData {
  public:
    enum class InputButton { Left = 0, Right = 1, Middle = 2 };
    enum class FramePressState { Pressed = 0, Released = 1, PressedAndReleased = 2, NotChanged = 3 };

    using BaseEventData::BaseEventData;

    Ref<SceneObject> pointerEnter;
    Ref<SceneObject> rawPointerPress;
    Ref<SceneObject> pointerDrag;
    Ref<SceneObject> pointerClick;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Ref<SceneObject>> hovered;
    bool eligibleForClick = false;
    // -1, -2, -3 for the left, right and middle mouse buttons; the finger id for touches.
    int pointerId = -1;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    float clickTime = 0.0f;
    int clickCount = 0;
    Vector2 scrollDelta;
    bool useDragThreshold = true;
    bool dragging = false;
    InputButton button = InputButton::Left;

    // The object that got the press (setting it remembers the previous one as lastPress).
    SceneObject* pointerPress() const { return pointerPress_.get(); }
    void SetPointerPress(SceneObject* object);
    SceneObject* lastPress() const { return lastPress_.get(); }

    Camera* enterEventCamera() const;
    Camera* pressEventCamera() const;
    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
    bool IsScrolling() const { return scrollDelta.sqrMagnitude() > 0.0f; }

  private:
    Ref<SceneObject> pointerPress_;
    Ref<SceneObject> lastPress_;
};

}  // namespace slg::platform
