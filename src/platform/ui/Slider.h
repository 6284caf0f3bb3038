// Slider: a value between minValue and maxValue (whole numbers when asked) shown by a fill rectangle
// (its anchors span 0..value, or a filled image's amount) and a handle rectangle (anchored at the value),
// along a direction. Pressing or dragging in the handle's (or fill's) container sets the value from the
// pointer; a press on the handle keeps the pointer's offset from its centre.
#pragma once

#include <memory>

#include "platform/core/Vector2.h"
#include "platform/scene/RectTransform.h"
#include "platform/core/Ref.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/events/UnityEvent.h"

namespace slg::platform {

class RectTransform;
class Camera;

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
  public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
    using SliderEvent = UnityEvent<float>;

    RectTransform* fillRect() const;
    void SetFillRect(RectTransform* rect);
    RectTransform* handleRect() const;
    void SetHandleRect(RectTransform* rect);
    Direction direction() const { return direction_; }
    void SetDirection(Direction direction);
    float minValue() const { return minValue_; }
    void SetMinValue(float value);
    float maxValue() const { return maxValue_; }
    void SetMaxValue(float value);
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool whole);
    // Clamped to the range (and rounded with wholeNumbers); a change raises onValueChanged.
    float value() const;
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    // The value as 0..1 of the range.
    float normalizedValue() const;
    void SetNormalizedValue(float value);
    SliderEvent& onValueChanged() { return *onValueChanged_; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;

    // Places the fill and the handle for the current value.
    void UpdateVisuals();

    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

  protected:
    void OnEnable() override;

  private:
    int axis() const {
        return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1;
    }
    bool reverseValue() const {
        return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
    }
    float ClampValue(float input) const;
    void Set(float input, bool sendCallback);
    bool MayDrag(const PointerEventData& e) const;
    void UpdateDrag(const PointerEventData& e, Camera* camera);

    Ref<RectTransform> fillRect_;
    Ref<RectTransform> handleRect_;
    Direction direction_ = Direction::LeftToRight;
    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
    Vector2 offset_;
    std::shared_ptr<SliderEvent> onValueChanged_ = std::make_shared<SliderEvent>();
};

}  // namespace slg::platform
