// Slider: value rules, visuals and pointer dragging.
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/events/PointerEventData.h"
#include "platform/ui/events/UnityEventReflection.h"

namespace slg::platform {

// Turns pointer positions and setter calls into one stored value and mirrors it in the anchors of
// two rectangles. Pointer events pass MayDrag, UpdateDrag makes a 0..1 position,
// SetNormalizedValue maps that to the range, and Set clamps, stores, redraws and notifies. A
// change of range or rounding runs the stored value through Set again. Reflection can also fill
// the fields directly, so OnEnable repeats the clamping without raising the event.
RectTransform* Slider::fillRect() const {
    return fillRect_.get();
}
RectTransform* Slider::handleRect() const {
    return handleRect_.get();
}

void Slider::SetFillRect(RectTransform* rect) {
    fillRect_ = rect;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect) {
    handleRect_ = rect;
    UpdateVisuals();
}

void Slider::SetDirection(Direction direction) {
    direction_ = direction;
    UpdateVisuals();
}

void Slider::SetMinValue(float value) {
    minValue_ = value;
    // The new bound may push the stored value, and that raises the event like any other change.
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
    maxValue_ = value;
    Set(value_, true);
    // Set returns early when the value still fits, yet its place in the range has moved: 0.5 sits
    // at 0.5 of 0..1 but at 0.25 of 0..2.
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    Set(value_, true);
    UpdateVisuals();
}

float Slider::value() const {
    // Rounds on reading too, since value_ may have been filled through reflection without passing
    // ClampValue.
    return wholeNumbers_ ? Mathf::Round(value_) : value_;
}

float Slider::normalizedValue() const {
    // A range without length has no position to compute, so it counts as 0.
    if (Mathf::Approximately(minValue_, maxValue_)) return 0.0f;
    return Mathf::InverseLerp(minValue_, maxValue_, value());
}

void Slider::SetNormalizedValue(float value) {
    SetValue(Mathf::Lerp(minValue_, maxValue_, value));
}

float Slider::ClampValue(float input) const {
    // NaN becomes minValue_; stored as it is, it would compare unequal to itself in Set on every
    // call. The bounds are put in order first, so a minimum of 10 with a maximum of 0 still clamps
    // to 0..10.
    float v = std::isnan(input)
                  ? minValue_
                  : Mathf::Clamp(input, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
    if (wholeNumbers_) v = Mathf::Round(v);
    return v;
}

void Slider::Set(float input, bool sendCallback) {
    const float v = ClampValue(input);
    // An unchanged value ends here, which also stops a listener that sets the same value again
    // from recursing.
    if (v == value_) return;
    value_ = v;
    UpdateVisuals();
    if (sendCallback) onValueChanged_->Invoke(v);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    Set(value_, false);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const int a = axis();
    const float n = normalizedValue();
    // Anchors are fractions of the parent's rectangle, so a fill without a RectTransform parent is
    // left as it is.
    if (RectTransform* fill = fillRect_.get(); fill && dynamic_cast<RectTransform*>(fill->parent())) {
        Vector2 anchorMin = Vector2::zero;
        Vector2 anchorMax = Vector2::one;
        Image* image = fill->gameObject()->GetComponent<Image>();
        if (image && image->type() == Image::Type::Filled) {
            // The amount alone shows the value here, so the anchors keep the full 0..1 span.
            image->SetFillAmount(n);
        } else if (reverseValue()) {
            // Reversed, the fill grows from the far end: n = 0.25 gives anchors 0.75..1 along the
            // axis.
            anchorMin[a] = 1.0f - n;
        } else {
            anchorMax[a] = n;
        }
        fill->SetAnchorMin(anchorMin);
        fill->SetAnchorMax(anchorMax);
    }
    if (RectTransform* handle = handleRect_.get(); handle && dynamic_cast<RectTransform*>(handle->parent())) {
        Vector2 anchorMin = Vector2::zero;
        Vector2 anchorMax = Vector2::one;
        // Both anchors meet at one point along the axis while the other axis stays fully spanned.
        // With n = 0.25 the point is 0.25, or 0.75 when reversed.
        anchorMin[a] = anchorMax[a] = reverseValue() ? 1.0f - n : n;
        handle->SetAnchorMin(anchorMin);
        handle->SetAnchorMax(anchorMax);
    }
}

bool Slider::MayDrag(const PointerEventData& e) const {
    return IsActive() && IsInteractable() && e.button == PointerEventData::InputButton::Left;
}

void Slider::UpdateDrag(const PointerEventData& e, Camera* camera) {
    RectTransform* container = nullptr;
    if (RectTransform* h = handleRect_.get()) container = dynamic_cast<RectTransform*>(h->parent());
    if (!container)
        if (RectTransform* f = fillRect_.get()) container = dynamic_cast<RectTransform*>(f->parent());
    // A container with no length along the axis would mean a division by zero below.
    if (!container || container->rect().size()[axis()] <= 0.0f) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*container, e.position, camera, local))
        return;
    // Measures from the rectangle's corner instead of the container's local origin. In a container
    // 200 long, a pointer 150 along it with no offset gives 0.75, or 0.25 when reversed; in a
    // range of 0..10 that sets 7.5 or 2.5.
    local -= container->rect().position();
    const float v = Mathf::Clamp01((local - offset_)[axis()] / container->rect().size()[axis()]);
    SetNormalizedValue(reverseValue() ? 1.0f - v : v);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (!MayDrag(e)) return;
    Selectable::OnPointerDown(e);
    // Cleared on each accepted press, so the offset of an earlier press on the handle does not
    // shift this one.
    offset_ = Vector2::zero;
    RectTransform* handle = handleRect_.get();
    const bool onHandle = handle && dynamic_cast<RectTransform*>(handle->parent()) &&
                          RectTransformUtility::RectangleContainsScreenPoint(
                              *handle, e.pointerPressRaycast.screenPosition, e.enterEventCamera());
    // A press on the handle leaves the value alone and only records where it was gripped; the
    // following drags subtract that offset, so the handle does not jump to the pointer.
    if (onHandle) {
        Vector2 local;
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(
                *handle, e.pointerPressRaycast.screenPosition, e.pressEventCamera(), local))
            offset_ = local;
    } else {
        UpdateDrag(e, e.pressEventCamera());
    }
}

void Slider::OnDrag(PointerEventData& e) {
    if (!MayDrag(e)) return;
    UpdateDrag(e, e.pressEventCamera());
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) {
    e.useDragThreshold = false;
}

void Slider::Reflection::Register() {
    Reflect::Enum<Direction>("Slider.Direction")
        .Value("LeftToRight", Direction::LeftToRight)
        .Value("RightToLeft", Direction::RightToLeft)
        .Value("BottomToTop", Direction::BottomToTop)
        .Value("TopToBottom", Direction::TopToBottom);
    // The m_ names reach the members directly, with no clamping, redraw or event; the plain names
    // go through the setters.
    Reflect::Class<Slider>("Slider")
        .Base<Selectable>()
        .Field("m_FillRect", &Slider::fillRect_)
        .Property("fillRect", &Slider::fillRect, &Slider::SetFillRect)
        .Field("m_HandleRect", &Slider::handleRect_)
        .Property("handleRect", &Slider::handleRect, &Slider::SetHandleRect)
        .Field("m_Direction", &Slider::direction_)
        .Property("direction", &Slider::direction, &Slider::SetDirection)
        .Field("m_MinValue", &Slider::minValue_)
        .Property("minValue", &Slider::minValue, &Slider::SetMinValue)
        .Field("m_MaxValue", &Slider::maxValue_)
        .Property("maxValue", &Slider::maxValue, &Slider::SetMaxValue)
        .Field("m_WholeNumbers", &Slider::wholeNumbers_)
        .Property("wholeNumbers", &Slider::wholeNumbers, &Slider::SetWholeNumbers)
        .Field("m_Value", &Slider::value_)
        .Property("value", &Slider::value, &Slider::SetValue)
        .Property("normalizedValue", &Slider::normalizedValue, &Slider::SetNormalizedValue)
        .Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify);
    RegisterEventMember<Slider>("Slider", "onValueChanged", "m_OnValueChanged", &Slider::onValueChanged_);
}

}  // namespace slg::platform
