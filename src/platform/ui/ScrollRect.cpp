// ScrollRect: bounds, offsets, elastic springing, inertia, scrollbars and viewport sizing.
#include "platform/ui/ScrollRect.h"

#include <cmath>
#include <limits>

#include "platform/base/Time.h"
#include "platform/core/Mathf.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasUpdateRegistry.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/events/PointerEventData.h"
#include "platform/ui/events/UnityEventReflection.h"
#include "platform/ui/layout/LayoutRebuilder.h"

namespace slg::platform {

namespace {

constexpr DrivenTransformProperties kViewDriven =
    DrivenTransformProperties::AnchoredPosition | DrivenTransformProperties::AnchorMin |
    DrivenTransformProperties::AnchorMax | DrivenTransformProperties::SizeDelta;
constexpr DrivenTransformProperties kHorizontalBarDriven =
    DrivenTransformProperties::AnchoredPositionX | DrivenTransformProperties::AnchorMinX |
    DrivenTransformProperties::AnchorMaxX | DrivenTransformProperties::SizeDeltaX;
constexpr DrivenTransformProperties kVerticalBarDriven =
    DrivenTransformProperties::AnchoredPositionY | DrivenTransformProperties::AnchorMinY |
    DrivenTransformProperties::AnchorMaxY | DrivenTransformProperties::SizeDeltaY;

bool SameBounds(const Bounds& a, const Bounds& b) {
    return Vector2(a.center) == Vector2(b.center) && std::fabs(a.center.z - b.center.z) < 1e-5f &&
           Vector2(a.extents) == Vector2(b.extents) && std::fabs(a.extents.z - b.extents.z) < 1e-5f;
}

}  // namespace

ScrollRect::ScrollRect() = default;

ScrollRect::~ScrollRect() {
    UnhookScrollbar(0);
    UnhookScrollbar(1);
}

RectTransform* ScrollRect::content() const {
    return content_.get();
}
RectTransform* ScrollRect::viewport() const {
    return viewport_.get();
}
Scrollbar* ScrollRect::horizontalScrollbar() const {
    return horizontalScrollbar_.get();
}
Scrollbar* ScrollRect::verticalScrollbar() const {
    return verticalScrollbar_.get();
}

RectTransform* ScrollRect::viewRect() {
    if (!viewRectCache_) viewRectCache_ = viewport_ ? viewport_.get() : rectTransform();
    return viewRectCache_.get();
}

Transform* ScrollRect::elementTransform() const {
    return transform();
}

bool ScrollRect::IsActive() const {
    return isActiveAndEnabled() && content_;
}

void ScrollRect::SetDirty() {
    if (!IsActive()) return;
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void ScrollRect::SetDirtyCaching() {
    if (!IsActive()) return;
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(this);
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
    viewRectCache_.reset();
}

void ScrollRect::SetViewport(RectTransform* viewport) {
    viewport_ = viewport;
    SetDirtyCaching();
}

void ScrollRect::SetHorizontalScrollbar(Scrollbar* scrollbar) {
    UnhookScrollbar(0);
    horizontalScrollbar_ = scrollbar;
    HookScrollbar(0);
    SetDirtyCaching();
}

void ScrollRect::SetVerticalScrollbar(Scrollbar* scrollbar) {
    UnhookScrollbar(1);
    verticalScrollbar_ = scrollbar;
    HookScrollbar(1);
    SetDirtyCaching();
}

void ScrollRect::SetHorizontalScrollbarVisibility(ScrollbarVisibility v) {
    horizontalVisibility_ = v;
    SetDirtyCaching();
}

void ScrollRect::SetVerticalScrollbarVisibility(ScrollbarVisibility v) {
    verticalVisibility_ = v;
    SetDirtyCaching();
}

void ScrollRect::SetHorizontalScrollbarSpacing(float spacing) {
    horizontalSpacing_ = spacing;
    SetDirty();
}

void ScrollRect::SetVerticalScrollbarSpacing(float spacing) {
    verticalSpacing_ = spacing;
    SetDirty();
}

void ScrollRect::HookScrollbar(int axis) {
    Scrollbar* bar = axis == 0 ? horizontalScrollbar_.get() : verticalScrollbar_.get();
    if (!bar || hookedBars_[axis].get() == bar) return;
    UnhookScrollbar(axis);
    hookIds_[axis] =
        bar->onValueChanged().AddListener([this, axis](float v) { SetNormalizedPosition(v, axis); });
    hookedBars_[axis] = bar;
}

void ScrollRect::UnhookScrollbar(int axis) {
    if (Scrollbar* bar = hookedBars_[axis].get()) bar->onValueChanged().RemoveListener(hookIds_[axis]);
    hookedBars_[axis].reset();
}

void ScrollRect::OnEnable() {
    UIBehaviour::OnEnable();
    HookScrollbar(0);
    HookScrollbar(1);
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(this);
    SetDirty();
}

void ScrollRect::OnDisable() {
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    UnhookScrollbar(0);
    UnhookScrollbar(1);
    dragging_ = false;
    scrolling_ = false;
    hasRebuiltLayout_ = false;
    tracker_.Clear();
    velocity_ = Vector2::zero;
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
    UIBehaviour::OnDisable();
}

void ScrollRect::OnDestroy() {
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    UIBehaviour::OnDestroy();
}

void ScrollRect::Rebuild(CanvasUpdate executing) {
    if (executing == CanvasUpdate::Prelayout) UpdateCachedData();
    if (executing == CanvasUpdate::PostLayout) {
        UpdateBounds();
        UpdateScrollbars(Vector2::zero);
        UpdatePrevData();
        hasRebuiltLayout_ = true;
    }
}

void ScrollRect::UpdateCachedData() {
    horizontalScrollbarRect_ = horizontalScrollbar_ ? horizontalScrollbar_->rectTransform() : nullptr;
    verticalScrollbarRect_ = verticalScrollbar_ ? verticalScrollbar_->rectTransform() : nullptr;
    RectTransform* own = rectTransform();
    RectTransform* view = viewRect();
    // Only a viewport and bars that are direct children of this rect can be resized against each other.
    const bool viewIsChild = view && view->parent() == own;
    const bool hBarIsChild = !horizontalScrollbarRect_ || horizontalScrollbarRect_->parent() == own;
    const bool vBarIsChild = !verticalScrollbarRect_ || verticalScrollbarRect_->parent() == own;
    const bool allAreChildren = viewIsChild && hBarIsChild && vBarIsChild;
    hSliderExpand_ = allAreChildren && horizontalScrollbarRect_ &&
                     horizontalVisibility_ == ScrollbarVisibility::AutoHideAndExpandViewport;
    vSliderExpand_ = allAreChildren && verticalScrollbarRect_ &&
                     verticalVisibility_ == ScrollbarVisibility::AutoHideAndExpandViewport;
    hSliderHeight_ = horizontalScrollbarRect_ ? horizontalScrollbarRect_->rect().height : 0.0f;
    vSliderWidth_ = verticalScrollbarRect_ ? verticalScrollbarRect_->rect().width : 0.0f;
}

void ScrollRect::EnsureLayoutHasRebuilt() {
    if (!hasRebuiltLayout_ && !CanvasUpdateRegistry::IsRebuildingLayout()) Canvas::ForceUpdateCanvases();
}

Bounds ScrollRect::InternalGetBounds(const std::array<Vector3, 4>& corners,
                                     const Matrix4x4& viewWorldToLocal) {
    constexpr float kMax = std::numeric_limits<float>::max();
    Vector3 lo(kMax, kMax, kMax), hi(-kMax, -kMax, -kMax);
    for (const Vector3& corner : corners) {
        const Vector3 p = viewWorldToLocal.MultiplyPoint3x4(corner);
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
    }
    Bounds b;
    b.SetMinMax(lo, hi);
    return b;
}

Bounds ScrollRect::GetBounds() {
    RectTransform* c = content_.get();
    RectTransform* view = viewRect();
    if (!c || !view) return Bounds();
    corners_ = c->GetWorldCorners();
    return InternalGetBounds(corners_, view->worldToLocalMatrix());
}

void ScrollRect::AdjustBounds(const Bounds& viewBounds, const Vector2& contentPivot, Vector3& contentSize,
                              Vector3& contentPos) {
    const Vector3 excess = viewBounds.size() - contentSize;
    if (excess.x > 0.0f) {
        contentPos.x -= excess.x * (contentPivot.x - 0.5f);
        contentSize.x = viewBounds.size().x;
    }
    if (excess.y > 0.0f) {
        contentPos.y -= excess.y * (contentPivot.y - 0.5f);
        contentSize.y = viewBounds.size().y;
    }
}

void ScrollRect::UpdateBounds() {
    RectTransform* view = viewRect();
    viewBounds_ = view ? Bounds(Vector3(view->rect().center()), Vector3(view->rect().size())) : Bounds();
    contentBounds_ = GetBounds();
    const RectTransform* c = content_.get();
    if (!c) return;
    Vector3 size = contentBounds_.size();
    Vector3 position = contentBounds_.center;
    AdjustBounds(viewBounds_, c->pivot(), size, position);
    contentBounds_.SetSize(size);
    contentBounds_.center = position;
}

Vector2 ScrollRect::InternalCalculateOffset(const Bounds& viewBounds, const Bounds& contentBounds,
                                            bool horizontal, bool vertical, MovementType movementType,
                                            const Vector2& delta) {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Vector2 min = contentBounds.min();
    Vector2 max = contentBounds.max();
    if (horizontal) {
        min.x += delta.x;
        max.x += delta.x;
        const float left = viewBounds.min().x - min.x;
        const float right = viewBounds.max().x - max.x;
        if (left < -0.001f)
            offset.x = left;
        else if (right > 0.001f)
            offset.x = right;
    }
    if (vertical) {
        min.y += delta.y;
        max.y += delta.y;
        const float top = viewBounds.max().y - max.y;
        const float bottom = viewBounds.min().y - min.y;
        if (top > 0.001f)
            offset.y = top;
        else if (bottom < -0.001f)
            offset.y = bottom;
    }
    return offset;
}

Vector2 ScrollRect::CalculateOffset(const Vector2& delta) const {
    return InternalCalculateOffset(viewBounds_, contentBounds_, horizontal_, vertical_, movementType_, delta);
}

float ScrollRect::RubberDelta(float overStretching, float viewSize) {
    if (viewSize == 0.0f) return 0.0f;
    const float sign = overStretching >= 0.0f ? 1.0f : -1.0f;
    return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize * sign;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = content_.get();
    if (!c) return;
    if (!horizontal_) position.x = c->anchoredPosition().x;
    if (!vertical_) position.y = c->anchoredPosition().y;
    if (position != c->anchoredPosition()) {
        c->SetAnchoredPosition(position);
        UpdateBounds();
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    velocity_ = Vector2::zero;
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !IsActive()) return;
    UpdateBounds();
    pointerStartLocalCursor_ = Vector2::zero;
    Vector2 local;
    if (RectTransformUtility::ScreenPointToLocalPointInRectangle(*viewRect(), e.position,
                                                                 e.pressEventCamera(), local))
        pointerStartLocalCursor_ = local;
    contentStartPosition_ = content_->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    dragging_ = false;
    OnDragReleased();
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || e.button != PointerEventData::InputButton::Left || !IsActive()) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*viewRect(), e.position,
                                                                  e.pressEventCamera(), local))
        return;
    UpdateBounds();
    Vector2 position = contentStartPosition_ + (local - pointerStartLocalCursor_);
    const Vector2 offset = CalculateOffset(position - content_->anchoredPosition());
    position += offset;
    if (movementType_ == MovementType::Elastic) {
        if (offset.x != 0.0f) position.x -= RubberDelta(offset.x, viewBounds_.size().x);
        if (offset.y != 0.0f) position.y -= RubberDelta(offset.y, viewBounds_.size().y);
    }
    SetContentAnchoredPosition(position);
    OnContentDragged();
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!IsActive()) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    Vector2 delta = e.scrollDelta;
    // Wheel down is positive, content up is positive.
    delta.y *= -1.0f;
    if (vertical_ && !horizontal_) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (horizontal_ && !vertical_) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0.0f;
    }
    if (e.IsScrolling()) scrolling_ = true;
    Vector2 position = content_->anchoredPosition() + delta * scrollSensitivity_;
    if (movementType_ == MovementType::Clamped)
        position += CalculateOffset(position - content_->anchoredPosition());
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

float ScrollRect::GlideVelocity(int axis, float dt) {
    float v = velocity_[axis] * std::pow(decelerationRate_, dt);
    if (std::fabs(v) < 1.0f) v = 0.0f;
    return v;
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content_.get();
    if (!c) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    const float dt = Time::unscaledDeltaTime();
    Vector2 offset = CalculateOffset(Vector2::zero);
    // A frame without time moves nothing (and would measure an infinite drag velocity).
    if (dt > 0.0f && !dragging_ && (offset != Vector2::zero || velocity_ != Vector2::zero)) {
        Vector2 position = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType_ == MovementType::Elastic && offset[axis] != 0.0f) {
                float speed = velocity_[axis];
                float smoothTime = elasticity_;
                if (scrolling_) smoothTime *= 3.0f;
                position[axis] =
                    Mathf::SmoothDamp(c->anchoredPosition()[axis], c->anchoredPosition()[axis] + offset[axis],
                                      speed, smoothTime, Mathf::Infinity, dt);
                if (std::fabs(speed) < 1.0f) speed = 0.0f;
                velocity_[axis] = speed;
            } else if (inertia_) {
                velocity_[axis] = GlideVelocity(axis, dt);
                position[axis] += velocity_[axis] * dt;
            } else {
                velocity_[axis] = 0.0f;
            }
        }
        if (movementType_ == MovementType::Clamped) {
            offset = CalculateOffset(position - c->anchoredPosition());
            position += offset;
        }
        SetContentAnchoredPosition(position);
    }
    if (dt > 0.0f && dragging_ && inertia_) {
        const Vector2 newVelocity = (c->anchoredPosition() - prevPosition_) / dt;
        velocity_ = Vector2::Lerp(velocity_, newVelocity, dt * 10.0f);
    }
    if (!SameBounds(viewBounds_, prevViewBounds_) || !SameBounds(contentBounds_, prevContentBounds_) ||
        c->anchoredPosition() != prevPosition_) {
        UpdateScrollbars(offset);
        onValueChanged_->Invoke(normalizedPosition());
        UpdatePrevData();
    }
    UpdateScrollbarVisibility();
    scrolling_ = false;
}

void ScrollRect::UpdatePrevData() {
    prevPosition_ = content_ ? content_->anchoredPosition() : Vector2::zero;
    prevViewBounds_ = viewBounds_;
    prevContentBounds_ = contentBounds_;
}

void ScrollRect::UpdateScrollbars(const Vector2& offset) {
    // The bars take the value without calling back: the position they would set is the one just read.
    if (Scrollbar* h = horizontalScrollbar_.get()) {
        h->SetSize(
            contentBounds_.size().x > 0.0f
                ? Mathf::Clamp01((viewBounds_.size().x - std::fabs(offset.x)) / contentBounds_.size().x)
                : 1.0f);
        h->SetValueWithoutNotify(horizontalNormalizedPosition());
    }
    if (Scrollbar* v = verticalScrollbar_.get()) {
        v->SetSize(
            contentBounds_.size().y > 0.0f
                ? Mathf::Clamp01((viewBounds_.size().y - std::fabs(offset.y)) / contentBounds_.size().y)
                : 1.0f);
        v->SetValueWithoutNotify(verticalNormalizedPosition());
    }
}

bool ScrollRect::hScrollingNeeded() const {
    return contentBounds_.size().x > viewBounds_.size().x + 0.01f;
}

bool ScrollRect::vScrollingNeeded() const {
    return contentBounds_.size().y > viewBounds_.size().y + 0.01f;
}

void ScrollRect::UpdateOneScrollbarVisibility(bool scrollingNeeded, bool axisEnabled,
                                              ScrollbarVisibility visibility, Scrollbar* scrollbar) {
    if (!scrollbar) return;
    const bool wanted = visibility == ScrollbarVisibility::Permanent ? axisEnabled : scrollingNeeded;
    if (scrollbar->gameObject()->activeSelf() != wanted) scrollbar->gameObject()->SetActive(wanted);
}

void ScrollRect::UpdateScrollbarVisibility() {
    UpdateOneScrollbarVisibility(vScrollingNeeded(), vertical_, verticalVisibility_,
                                 verticalScrollbar_.get());
    UpdateOneScrollbarVisibility(hScrollingNeeded(), horizontal_, horizontalVisibility_,
                                 horizontalScrollbar_.get());
}

void ScrollRect::SetLayoutHorizontal() {
    tracker_.Clear();
    RectTransform* view = viewRect();
    if (!view) return;
    if (hSliderExpand_ || vSliderExpand_) {
        tracker_.Add(this, view, kViewDriven);
        view->SetAnchorMin(Vector2::zero);
        view->SetAnchorMax(Vector2::one);
        view->SetSizeDelta(Vector2::zero);
        view->SetAnchoredPosition(Vector2::zero);
        LayoutRebuilder::ForceRebuildLayoutImmediate(content_.get());
        UpdateBounds();
    }
    if (vSliderExpand_ && vScrollingNeeded()) {
        view->SetSizeDelta({-(vSliderWidth_ + verticalSpacing_), view->sizeDelta().y});
        LayoutRebuilder::ForceRebuildLayoutImmediate(content_.get());
        UpdateBounds();
    }
    if (hSliderExpand_ && hScrollingNeeded()) {
        view->SetSizeDelta({view->sizeDelta().x, -(hSliderHeight_ + horizontalSpacing_)});
        UpdateBounds();
    }
    // The horizontal bar's room may have made vertical scrolling necessary.
    if (vSliderExpand_ && vScrollingNeeded() && view->sizeDelta().x == 0.0f && view->sizeDelta().y < 0.0f)
        view->SetSizeDelta({-(vSliderWidth_ + verticalSpacing_), view->sizeDelta().y});
}

void ScrollRect::SetLayoutVertical() {
    UpdateScrollbarLayout();
    UpdateBounds();
}

void ScrollRect::UpdateScrollbarLayout() {
    if (RectTransform* bar = horizontalScrollbarRect_.get(); vSliderExpand_ && bar) {
        tracker_.Add(this, bar, kHorizontalBarDriven);
        bar->SetAnchorMin({0.0f, bar->anchorMin().y});
        bar->SetAnchorMax({1.0f, bar->anchorMax().y});
        bar->SetAnchoredPosition({0.0f, bar->anchoredPosition().y});
        bar->SetSizeDelta(
            {vScrollingNeeded() ? -(verticalSpacing_ + vSliderWidth_) : 0.0f, bar->sizeDelta().y});
    }
    if (RectTransform* bar = verticalScrollbarRect_.get(); hSliderExpand_ && bar) {
        tracker_.Add(this, bar, kVerticalBarDriven);
        bar->SetAnchorMin({bar->anchorMin().x, 0.0f});
        bar->SetAnchorMax({bar->anchorMax().x, 1.0f});
        bar->SetAnchoredPosition({bar->anchoredPosition().x, 0.0f});
        bar->SetSizeDelta(
            {bar->sizeDelta().x, hScrollingNeeded() ? -(hSliderHeight_ + horizontalSpacing_) : 0.0f});
    }
}

Vector2 ScrollRect::normalizedPosition() {
    return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
}

void ScrollRect::SetNormalizedPosition(const Vector2& position) {
    SetNormalizedPosition(position.x, 0);
    SetNormalizedPosition(position.y, 1);
}

float ScrollRect::horizontalNormalizedPosition() {
    UpdateBounds();
    if (contentBounds_.size().x <= viewBounds_.size().x ||
        Mathf::Approximately(contentBounds_.size().x, viewBounds_.size().x))
        return viewBounds_.min().x > contentBounds_.min().x ? 1.0f : 0.0f;
    return (viewBounds_.min().x - contentBounds_.min().x) / (contentBounds_.size().x - viewBounds_.size().x);
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    SetNormalizedPosition(value, 0);
}

float ScrollRect::verticalNormalizedPosition() {
    UpdateBounds();
    if (contentBounds_.size().y <= viewBounds_.size().y ||
        Mathf::Approximately(contentBounds_.size().y, viewBounds_.size().y))
        return viewBounds_.min().y > contentBounds_.min().y ? 1.0f : 0.0f;
    return (viewBounds_.min().y - contentBounds_.min().y) / (contentBounds_.size().y - viewBounds_.size().y);
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    SetNormalizedPosition(value, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* c = content_.get();
    if (!c) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    const float hidden = contentBounds_.size()[axis] - viewBounds_.size()[axis];
    const float contentMin = viewBounds_.min()[axis] - value * hidden;
    const float target = c->localPosition()[axis] + contentMin - contentBounds_.min()[axis];
    Vector3 local = c->localPosition();
    if (std::fabs(local[axis] - target) > 0.01f) {
        local[axis] = target;
        c->SetLocalPosition(local);
        velocity_[axis] = 0.0f;
        UpdateBounds();
    }
}

void ScrollRect::Reflection::Register() {
    Reflect::Enum<MovementType>("ScrollRect.MovementType")
        .Value("Unrestricted", MovementType::Unrestricted)
        .Value("Elastic", MovementType::Elastic)
        .Value("Clamped", MovementType::Clamped);
    Reflect::Enum<ScrollbarVisibility>("ScrollRect.ScrollbarVisibility")
        .Value("Permanent", ScrollbarVisibility::Permanent)
        .Value("AutoHide", ScrollbarVisibility::AutoHide)
        .Value("AutoHideAndExpandViewport", ScrollbarVisibility::AutoHideAndExpandViewport);
    Reflect::Class<ScrollRect>("ScrollRect")
        .Base<UIBehaviour>()
        .Field("m_Content", &ScrollRect::content_)
        .Property("content", &ScrollRect::content, &ScrollRect::SetContent)
        .Field("m_Viewport", &ScrollRect::viewport_)
        .Property("viewport", &ScrollRect::viewport, &ScrollRect::SetViewport)
        .Property("viewRect", &ScrollRect::viewRect)
        .Field("m_Horizontal", &ScrollRect::horizontal_)
        .Property("horizontal", &ScrollRect::horizontal, &ScrollRect::SetHorizontal)
        .Field("m_Vertical", &ScrollRect::vertical_)
        .Property("vertical", &ScrollRect::vertical, &ScrollRect::SetVertical)
        .Field("m_MovementType", &ScrollRect::movementType_)
        .Property("movementType", &ScrollRect::movementType, &ScrollRect::SetMovementType)
        .Field("m_Elasticity", &ScrollRect::elasticity_)
        .Property("elasticity", &ScrollRect::elasticity, &ScrollRect::SetElasticity)
        .Field("m_Inertia", &ScrollRect::inertia_)
        .Property("inertia", &ScrollRect::inertia, &ScrollRect::SetInertia)
        .Field("m_DecelerationRate", &ScrollRect::decelerationRate_)
        .Property("decelerationRate", &ScrollRect::decelerationRate, &ScrollRect::SetDecelerationRate)
        .Field("m_ScrollSensitivity", &ScrollRect::scrollSensitivity_)
        .Property("scrollSensitivity", &ScrollRect::scrollSensitivity, &ScrollRect::SetScrollSensitivity)
        .Field("m_HorizontalScrollbar", &ScrollRect::horizontalScrollbar_)
        .Property("horizontalScrollbar", &ScrollRect::horizontalScrollbar,
                  &ScrollRect::SetHorizontalScrollbar)
        .Field("m_VerticalScrollbar", &ScrollRect::verticalScrollbar_)
        .Property("verticalScrollbar", &ScrollRect::verticalScrollbar, &ScrollRect::SetVerticalScrollbar)
        .Field("m_HorizontalScrollbarVisibility", &ScrollRect::horizontalVisibility_)
        .Property("horizontalScrollbarVisibility", &ScrollRect::horizontalScrollbarVisibility,
                  &ScrollRect::SetHorizontalScrollbarVisibility)
        .Field("m_VerticalScrollbarVisibility", &ScrollRect::verticalVisibility_)
        .Property("verticalScrollbarVisibility", &ScrollRect::verticalScrollbarVisibility,
                  &ScrollRect::SetVerticalScrollbarVisibility)
        .Field("m_HorizontalScrollbarSpacing", &ScrollRect::horizontalSpacing_)
        .Property("horizontalScrollbarSpacing", &ScrollRect::horizontalScrollbarSpacing,
                  &ScrollRect::SetHorizontalScrollbarSpacing)
        .Field("m_VerticalScrollbarSpacing", &ScrollRect::verticalSpacing_)
        .Property("verticalScrollbarSpacing", &ScrollRect::verticalScrollbarSpacing,
                  &ScrollRect::SetVerticalScrollbarSpacing)
        .Property("velocity", &ScrollRect::velocity, &ScrollRect::SetVelocity)
        .Property("normalizedPosition", &ScrollRect::normalizedPosition,
                  [](ScrollRect& s, const Vector2& p) { s.SetNormalizedPosition(p); })
        .Property("horizontalNormalizedPosition", &ScrollRect::horizontalNormalizedPosition,
                  &ScrollRect::SetHorizontalNormalizedPosition)
        .Property("verticalNormalizedPosition", &ScrollRect::verticalNormalizedPosition,
                  &ScrollRect::SetVerticalNormalizedPosition)
        .Method("SetHorizontalNormalizedPosition", &ScrollRect::SetHorizontalNormalizedPosition)
        .Method("SetVerticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPosition)
        .Method("IsActive", &ScrollRect::IsActive)
        .Method("StopMovement", &ScrollRect::StopMovement)
        .StaticMethod("RubberDelta", &ScrollRect::RubberDelta);
    RegisterEventMember<ScrollRect>("ScrollRect", "onValueChanged", "m_OnValueChanged",
                                    &ScrollRect::onValueChanged_);
}

}  // namespace slg::platform
