// Scrollbar: a handle of `size` (0..1 of the bar) at `value` (0..1) along a direction, optionally in
// numberOfSteps steps. Dragging the handle moves the value; holding the pointer on the bar outside the
// handle pages the value by `size` towards the pointer each frame.
#pragma once

#include <memory>

#include "platform/core/Vector2.h"
#include "platform/runtime/Coroutine.h"
#include "platform/scene/RectTransform.h"
#include "platform/core/Ref.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/events/UnityEvent.h"

namespace slg::platform {

class RectTransform;
class Camera;

class Scrollbar : public Selectable,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IInitializePotentialDragHandler {
  public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
    using ScrollEvent = UnityEvent<float>;

    RectTransform* handleRect() const;
    void SetHandleRect(RectTransform* rect);
    Direction direction() const { return direction_; }
    void SetDirection(Direction direction);
    // Clamped to 0..1, then snapped to the steps when there are more than one.
    float value() const;
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    float size() const { return size_; }
    void SetSize(float size);
    // 0 (continuous) to 11.
    int numberOfSteps() const { return numberOfSteps_; }
    void SetNumberOfSteps(int steps);
    ScrollEvent& onValueChanged() { return *onValueChanged_; }

    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;

    void UpdateVisuals();

    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    int axis() const {
        return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1;
    }
    bool reverseValue() const {
        return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
    }
    RectTransform* container() const;
    void Set(float input, bool sendCallback);
    bool MayDrag(const PointerEventData& e) const;
    void UpdateDrag(const PointerEventData& e);
    Coroutine ClickRepeat(Vector2 screenPosition, Ref<Camera> camera);

    Ref<RectTransform> handleRect_;
    Direction direction_ = Direction::LeftToRight;
    float value_ = 0.0f;
    float size_ = 0.2f;
    int numberOfSteps_ = 0;
    Vector2 offset_;
    bool pointerDownAndNotDragging_ = false;
    std::shared_ptr<ScrollEvent> onValueChanged_ = std::make_shared<ScrollEvent>();
};

}  // namespace slg::platform
