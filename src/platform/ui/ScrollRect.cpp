// ScrollRect: bounds, offsets, elastic springing, inertia and scrollbars.
#include "platform/ui/ScrollRect.h"

#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/base/Time.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/events/PointerEventData.h"
#include "platform/ui/events/UnityEventReflection.h"

namespace slg::platform {

namespace {

// Grows the content's box to the view's size along axes where it is smaller, around its pivot.
void AdjustBounds(const Bounds& view, const Vector2& pivot, Vector3& size, Vector3& position) {
    // Growth follows the pivot so that the point under it stays put. With view width 100, content
    // width 60 and pivot.x 0, excess is 40, the centre moves by +20 and the left edge does not
    // move. With pivot.x 0.5 the box grows equally both ways. An axis where the content is already
    // as large as the view is left alone.
    const Vector3 excess = view.size() - size;
    if (excess.x > 0.0f) {
        position.x -= excess.x * (pivot.x - 0.5f);
        size.x = view.size().x;
    }
    if (excess.y > 0.0f) {
        position.y -= excess.y * (pivot.y - 0.5f);
        size.y = view.size().y;
    }
}

}  // namespace

// The listeners capture `this`, so a scrollbar that outlives this object must not keep them.
ScrollRect::~ScrollRect() {
    UnhookScrollbars();
}

RectTransform* ScrollRect::content() const {
    return content_.get();
}
RectTransform* ScrollRect::viewport() const {
    return viewport_.get();
}
RectTransform* ScrollRect::viewRect() const {
    return viewport_ ? viewport_.get() : rectTransform();
}
Scrollbar* ScrollRect::horizontalScrollbar() const {
    return horizontalScrollbar_.get();
}
Scrollbar* ScrollRect::verticalScrollbar() const {
    return verticalScrollbar_.get();
}

// Unhooking drops both scrollbars' listeners, and hooking puts both back, so the vertical one
// survives a change of the horizontal one. While inactive the reference is only stored; OnEnable
// hooks it later.
void ScrollRect::SetHorizontalScrollbar(Scrollbar* scrollbar) {
    UnhookScrollbars();
    horizontalScrollbar_ = scrollbar;
    if (!IsActive()) return;
    HookScrollbars();
    // A new scrollbar shows the current position at once.
    UpdateBounds();
    // CalculateOffset reads the cached bounds, so they have to be refreshed first. A zero delta
    // asks for the overshoot at the present position.
    UpdateScrollbars(CalculateOffset(Vector2::zero));
}

// Same sequence as SetHorizontalScrollbar, for the other axis.
void ScrollRect::SetVerticalScrollbar(Scrollbar* scrollbar) {
    UnhookScrollbars();
    verticalScrollbar_ = scrollbar;
    if (!IsActive()) return;
    HookScrollbars();
    // A new scrollbar shows the current position at once.
    UpdateBounds();
    UpdateScrollbars(CalculateOffset(Vector2::zero));
}

// Expects no hooks to be in place: each listener id is overwritten here, and an id that is lost
// can no longer be removed. The scrollbar is remembered next to its id for UnhookScrollbars.
void ScrollRect::HookScrollbars() {
    if (Scrollbar* h = horizontalScrollbar_.get()) {
        horizontalHook_ = h->onValueChanged().AddListener([this](float v) { SetNormalizedPosition(v, 0); });
        hookedHorizontal_ = h;
    }
    if (Scrollbar* v = verticalScrollbar_.get()) {
        verticalHook_ =
            v->onValueChanged().AddListener([this](float value) { SetNormalizedPosition(value, 1); });
        hookedVertical_ = v;
    }
}

// Works on the scrollbars that were actually hooked, not on the current fields, which may have
// been assigned anew since (reflection binds them directly). Resetting the references makes a
// second call do nothing.
void ScrollRect::UnhookScrollbars() {
    if (Scrollbar* h = hookedHorizontal_.get()) h->onValueChanged().RemoveListener(horizontalHook_);
    if (Scrollbar* v = hookedVertical_.get()) v->onValueChanged().RemoveListener(verticalHook_);
    hookedHorizontal_.reset();
    hookedVertical_.reset();
}

void ScrollRect::OnEnable() {
    HookScrollbars();
}

// Ends any drag and motion but leaves the content where it is. Clearing hasPrevData_ makes the
// next LateUpdate lay out the canvases again and report the position even if nothing moved.
void ScrollRect::OnDisable() {
    UnhookScrollbars();
    dragging_ = false;
    scrolling_ = false;
    hasPrevData_ = false;
    velocity_ = Vector2::zero;
}

// Measures the content in the view's local space by mapping its corners through world space. The
// result is axis-aligned, so for rotated content it is the box that encloses it. Without content
// or view the bounds are default ones.
Bounds ScrollRect::GetBounds() const {
    const RectTransform* c = content_.get();
    const RectTransform* view = viewRect();
    if (!c || !view) return Bounds();
    const Matrix4x4 toView = view->worldToLocalMatrix() * c->localToWorldMatrix();
    // Inverted extremes, so the first corner replaces both.
    Vector3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
    for (const Vector3& corner : c->GetLocalCorners()) {
        const Vector3 p = toView.MultiplyPoint3x4(corner);
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
    }
    Bounds b;
    b.SetMinMax(lo, hi);
    return b;
}

// Refreshes the cached bounds that the offsets, scrollbars and normalized positions are computed
// from. Call it after anything that may have moved or resized the content or view. The view's box
// comes first because the content's is grown to match it; after that step the content's box is at
// least as large as the view on both axes.
void ScrollRect::UpdateBounds() {
    const RectTransform* view = viewRect();
    viewBounds_ = view ? Bounds(Vector3(view->rect().center()), Vector3(view->rect().size())) : Bounds();
    contentBounds_ = GetBounds();
    const RectTransform* c = content_.get();
    if (!c) return;
    Vector3 size = contentBounds_.size();
    Vector3 position = contentBounds_.center;
    AdjustBounds(viewBounds_, c->pivot(), size, position);
    contentBounds_.SetSize(size);
    contentBounds_.center = position;
    if (movementType_ != MovementType::Clamped) return;
    // Clamped content is never left hanging inside the view: an edge past the view's edge is pulled back.
    Vector2 delta;
    // For a view spanning 0 to 100 and a content box from -150 to 80, the candidates are 150 and
    // 20. The smaller shift, 20, is taken, which brings the right edges together and gives a box
    // from -130 to 100. The other branches mirror this for the opposite edge and for y.
    if (viewBounds_.max().x > contentBounds_.max().x)
        delta.x = std::min(viewBounds_.min().x - contentBounds_.min().x,
                           viewBounds_.max().x - contentBounds_.max().x);
    else if (viewBounds_.min().x < contentBounds_.min().x)
        delta.x = std::max(viewBounds_.min().x - contentBounds_.min().x,
                           viewBounds_.max().x - contentBounds_.max().x);
    if (viewBounds_.min().y < contentBounds_.min().y)
        delta.y = std::max(viewBounds_.min().y - contentBounds_.min().y,
                           viewBounds_.max().y - contentBounds_.max().y);
    else if (viewBounds_.max().y > contentBounds_.max().y)
        delta.y = std::min(viewBounds_.min().y - contentBounds_.min().y,
                           viewBounds_.max().y - contentBounds_.max().y);
    if (delta.sqrMagnitude() > 1e-12f) {
        // The shift goes through the anchored position so that a disabled axis can be put back to
        // its current value, which leaves the box unshifted along it.
        Vector2 moved = c->anchoredPosition() + delta;
        if (!horizontal_) moved.x = c->anchoredPosition().x;
        if (!vertical_) moved.y = c->anchoredPosition().y;
        position = Vector3(position.x + (moved.x - c->anchoredPosition().x),
                           position.y + (moved.y - c->anchoredPosition().y), position.z);
        AdjustBounds(viewBounds_, c->pivot(), size, position);
        contentBounds_.SetSize(size);
        contentBounds_.center = position;
    }
}

// Returns the correction to add to a position, not the distance moved: adding it brings the
// content's edge back to the view's edge. It relies on bounds cached by UpdateBounds, and `delta`
// is relative to the position they were measured at. Unrestricted movement and disabled axes yield
// 0.
Vector2 ScrollRect::CalculateOffset(const Vector2& delta) const {
    Vector2 offset;
    if (movementType_ == MovementType::Unrestricted) return offset;
    Vector2 min = contentBounds_.min();
    Vector2 max = contentBounds_.max();
    if (horizontal_) {
        min.x += delta.x;
        max.x += delta.x;
        // With a view from 0 to 100 and content from 30 to 230, minOffset is -30: there is a gap
        // on the left and the content must go 30 to the left. A positive maxOffset is a gap on the
        // right. The 0.001 tolerance keeps rounding noise from counting as overshoot.
        const float maxOffset = viewBounds_.max().x - max.x;
        const float minOffset = viewBounds_.min().x - min.x;
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical_) {
        min.y += delta.y;
        max.y += delta.y;
        // A content top 20 below the view's top gives maxOffset 20, so the content must go up by
        // 20. A gap at the bottom gives a negative minOffset.
        const float maxOffset = viewBounds_.max().y - max.y;
        const float minOffset = viewBounds_.min().y - min.y;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

float ScrollRect::RubberDelta(float overStretching, float viewSize) {
    // Avoids dividing by zero for a collapsed view.
    if (viewSize == 0.0f) return 0.0f;
    // The result grows ever more slowly with the stretch and stays below viewSize. For a stretch
    // of 100 in a view of 200: 100 * 0.55 / 200 + 1 = 1.275, and (1 - 1 / 1.275) * 200 is about
    // 43.1. The sign of the stretch is kept.
    return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
           Mathf::Sign(overStretching);
}

// Dragging, the wheel and LateUpdate move the content through here, so this is where the disabled
// axes are held for them. The bounds are refreshed only if the position really changed.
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

// Stops content that is still coasting, whether or not a drag follows.
void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    velocity_ = Vector2::zero;
}

// Records the pointer and the content position that OnDrag measures from. While dragging_ is set,
// LateUpdate applies neither spring nor inertia.
void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !IsActive() || !content_) return;
    UpdateBounds();
    pointerStartLocalCursor_ = Vector2::zero;
    RectTransformUtility::ScreenPointToLocalPointInRectangle(*viewRect(), e.position, e.pressEventCamera(),
                                                             pointerStartLocalCursor_);
    contentStartPosition_ = content_->anchoredPosition();
    dragging_ = true;
}

// The velocity gathered by LateUpdate during the drag is kept, so the content can coast on from
// it.
void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    dragging_ = false;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || e.button != PointerEventData::InputButton::Left || !IsActive() || !content_) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*viewRect(), e.position,
                                                                  e.pressEventCamera(), local))
        return;
    UpdateBounds();
    // Computed from the start of the drag rather than from the previous event, so neither rounding
    // nor resistance accumulates over many events.
    Vector2 position = contentStartPosition_ + (local - pointerStartLocalCursor_);
    // The bounds describe the content where it is now, so the proposed move is passed relative to
    // the current position.
    const Vector2 offset = CalculateOffset(position - content_->anchoredPosition());
    position += offset;
    if (movementType_ == MovementType::Elastic) {
        // Adding the offset has put the content exactly at the edge; the damped part of the
        // stretch is now given back. Dragged 100 past the left edge of a view 200 wide, offset.x
        // is -100 and RubberDelta about -43.1, so the content ends about 43.1 past the edge.
        // Clamped content skips this and stays at the edge.
        if (offset.x != 0.0f) position.x -= RubberDelta(offset.x, viewBounds_.size().x);
        if (offset.y != 0.0f) position.y -= RubberDelta(offset.y, viewBounds_.size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!IsActive() || !content_) return;
    UpdateBounds();
    Vector2 delta = e.scrollDelta;
    // Wheel up means content down, in content coordinates.
    delta.y *= -1.0f;
    // With a single enabled axis the stronger wheel component drives it, so a sideways wheel also
    // scrolls a vertical list. A scrollDelta of (3, 1) becomes (3, -1) above and (0, 3) here.
    if (vertical_ && !horizontal_) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (horizontal_ && !vertical_) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0.0f;
    }
    // Read by the next LateUpdate, which softens the spring for that frame.
    if (e.IsScrolling()) scrolling_ = true;
    Vector2 position = content_->anchoredPosition() + delta * scrollSensitivity_;
    // Elastic content may be pushed past the edge here without resistance; LateUpdate springs it
    // back.
    if (movementType_ == MovementType::Clamped)
        position += CalculateOffset(position - content_->anchoredPosition());
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content_.get();
    if (!c) return;
    // The first frame needs the layout done to know the content's size; later changes land at the end
    // of each frame and are seen on the next.
    if (!hasPrevData_) Canvas::ForceUpdateCanvases();
    UpdateBounds();
    // Unscaled time keeps scrolling alive when the game's time scale is zero.
    const float dt = Time::unscaledDeltaTime();
    Vector2 offset = CalculateOffset(Vector2::zero);
    // The drag velocity below divides by dt, and a frame of no length moves nothing.
    if (dt > 0.0f) {
        if (!dragging_ && (offset != Vector2::zero || velocity_ != Vector2::zero)) {
            Vector2 position = c->anchoredPosition();
            for (int axis = 0; axis < 2; ++axis) {
                // Outside the edges the spring replaces inertia on that axis, carrying on from its
                // current velocity, while the other axis may still coast. The target is the
                // current position plus the offset, which is the edge.
                if (movementType_ == MovementType::Elastic && offset[axis] != 0.0f) {
                    float speed = velocity_[axis];
                    float smoothTime = elasticity_;
                    // A wheel step in this frame makes the return slower: the default 0.1 becomes
                    // 0.3, so the spring fights the wheel less.
                    if (scrolling_) smoothTime *= 3.0f;
                    position[axis] = Mathf::SmoothDamp(c->anchoredPosition()[axis],
                                                       c->anchoredPosition()[axis] + offset[axis], speed,
                                                       smoothTime, Mathf::Infinity, dt);
                    // Speeds under one unit per second are cut to zero, so that the motion comes
                    // to an end instead of fading for ever.
                    if (std::fabs(speed) < 1.0f) speed = 0.0f;
                    velocity_[axis] = speed;
                } else if (inertia_) {
                    // The power makes the decay independent of the frame rate: at the default
                    // 0.135 a velocity of 1000 is 135 after one second, in however many frames. A
                    // single frame of 0.5 s gives about 367.
                    velocity_[axis] *= std::pow(decelerationRate_, dt);
                    if (std::fabs(velocity_[axis]) < 1.0f) velocity_[axis] = 0.0f;
                    position[axis] += velocity_[axis] * dt;
                } else {
                    velocity_[axis] = 0.0f;
                }
            }
            if (movementType_ == MovementType::Clamped) {
                // Corrects the proposed position before it is applied, so coasting stops at the
                // edge. The new offset is also the one passed to the scrollbars below.
                offset = CalculateOffset(position - c->anchoredPosition());
                position += offset;
            }
            SetContentAnchoredPosition(position);
        }
        if (dragging_ && inertia_) {
            // prevPosition_ is the position at the last report, which is also last frame's when
            // nothing has changed since. The velocity is blended towards the new one to smooth
            // uneven pointer input: at dt 0.02 the weight is 0.2, so from 0 towards 500 it reaches
            // 100.
            const Vector2 newVelocity = (c->anchoredPosition() - prevPosition_) / dt;
            velocity_ = Vector2::Lerp(velocity_, newVelocity, dt * 10.0f);
        }
    }
    // Changes of any origin are caught by comparison, including layout and calls to
    // SetNormalizedPosition, so this is the one place that raises onValueChanged.
    if (!hasPrevData_ || viewBounds_ != prevViewBounds_ || contentBounds_ != prevContentBounds_ ||
        c->anchoredPosition() != prevPosition_) {
        // The scrollbars are brought up to date before the listeners run. The comparison data is
        // stored after them, so a move a listener makes through SetNormalizedPosition becomes part
        // of the new baseline and raises no further event.
        UpdateScrollbars(offset);
        onValueChanged_->Invoke(normalizedPosition());
        UpdatePrevData();
    }
    UpdateScrollbarVisibility();
    // The wheel flag holds for one LateUpdate only.
    scrolling_ = false;
}

void ScrollRect::UpdatePrevData() {
    prevPosition_ = content_ ? content_->anchoredPosition() : Vector2::zero;
    prevViewBounds_ = viewBounds_;
    prevContentBounds_ = contentBounds_;
    hasPrevData_ = true;
}

// The handle's size is the visible share of the content, reduced by the overshoot so that it
// shrinks when stretched past an edge. A view of 200 over content of 800 gives 0.25, and with an
// overshoot of 50 it gives 150 / 800 = 0.1875. Content of no size fills the bar. The value is set
// without notification, since the bar's listener would move the content again.
void ScrollRect::UpdateScrollbars(const Vector2& offset) {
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

void ScrollRect::UpdateScrollbarVisibility() {
    auto apply = [](Scrollbar* bar, ScrollbarVisibility visibility, bool needed) {
        // Permanent bars are never touched, even if something else hid them. Both automatic modes
        // act alike here: the bar's object is switched, and the viewport keeps its size.
        if (!bar || visibility == ScrollbarVisibility::Permanent) return;
        if (bar->gameObject()->activeSelf() != needed) bar->gameObject()->SetActive(needed);
    };
    // Content smaller than the view has been grown to the view's size in the bounds, so it
    // compares as equal and hides the bar. The 0.01 margin absorbs rounding.
    apply(horizontalScrollbar_.get(), horizontalVisibility_,
          contentBounds_.size().x > viewBounds_.size().x + 0.01f);
    apply(verticalScrollbar_.get(), verticalVisibility_,
          contentBounds_.size().y > viewBounds_.size().y + 0.01f);
}

Vector2 ScrollRect::normalizedPosition() const {
    return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
}

// Each call refreshes the bounds itself, so the second axis is computed with the first one already
// moved.
void ScrollRect::SetNormalizedPosition(const Vector2& position) {
    SetNormalizedPosition(position.x, 0);
    SetNormalizedPosition(position.y, 1);
}

float ScrollRect::horizontalNormalizedPosition() const {
    // Refreshes the cached bounds although the method is const, so references obtained from
    // contentBounds() may show new values after a read.
    const_cast<ScrollRect*>(this)->UpdateBounds();
    // Nothing is hidden along this axis, so the division below would be by zero or nearly so. The
    // answer is 0 or 1, depending on which side the content lies.
    if (contentBounds_.size().x <= viewBounds_.size().x ||
        Mathf::Approximately(contentBounds_.size().x, viewBounds_.size().x))
        return viewBounds_.min().x > contentBounds_.min().x ? 1.0f : 0.0f;
    // With a view from 0 to 200 and content from -150 to 650, this is 150 / 600 = 0.25. The result
    // is not clamped: content pulled 30 past the left edge reads -0.05.
    return (viewBounds_.min().x - contentBounds_.min().x) / (contentBounds_.size().x - viewBounds_.size().x);
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    SetNormalizedPosition(value, 0);
}

float ScrollRect::verticalNormalizedPosition() const {
    const_cast<ScrollRect*>(this)->UpdateBounds();
    if (contentBounds_.size().y <= viewBounds_.size().y ||
        Mathf::Approximately(contentBounds_.size().y, viewBounds_.size().y))
        return viewBounds_.min().y > contentBounds_.min().y ? 1.0f : 0.0f;
    // Measured from the bottom: content from -600 to 200 in a view from 0 to 200 gives 600 / 600 =
    // 1, the top.
    return (viewBounds_.min().y - contentBounds_.min().y) / (contentBounds_.size().y - viewBounds_.size().y);
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    SetNormalizedPosition(value, 1);
}

// Shared by the public setters and the scrollbar listeners. It writes the local position directly,
// so `value` is not clamped and the horizontal and vertical switches are not consulted.
void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* c = content_.get();
    if (!c) return;
    UpdateBounds();
    // With a view from 0 to 200, content 800 wide and value 0.25, hidden is 600 and the content's
    // low edge belongs at -150. If that edge is now at 0 and the local position is 40, the target
    // is 40 - 0 - 150 = -110. The shift is measured in the view's space and added to the local
    // position, so both need the same axes and scale.
    const float hidden = contentBounds_.size()[axis] - viewBounds_.size()[axis];
    const float contentMin = viewBounds_.min()[axis] - value * hidden;
    const float target = c->localPosition()[axis] - contentBounds_.min()[axis] + contentMin;
    Vector3 local = c->localPosition();
    // Differences up to 0.01 are ignored and leave the velocity alone. A real jump clears it on
    // this axis, or inertia would carry the content away from the requested position.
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
    // The "m_" names bind straight to the members and bypass the setters: a scrollbar assigned
    // that way is hooked only by a later HookScrollbars, such as on enabling. The
    // normalizedPosition setter is a lambda because SetNormalizedPosition is overloaded.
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
        .Field("m_VerticalScrollbarVisibility", &ScrollRect::verticalVisibility_)
        .Property("velocity", &ScrollRect::velocity, &ScrollRect::SetVelocity)
        .Property("normalizedPosition", &ScrollRect::normalizedPosition,
                  [](ScrollRect& s, const Vector2& p) { s.SetNormalizedPosition(p); })
        .Property("horizontalNormalizedPosition", &ScrollRect::horizontalNormalizedPosition,
                  &ScrollRect::SetHorizontalNormalizedPosition)
        .Property("verticalNormalizedPosition", &ScrollRect::verticalNormalizedPosition,
                  &ScrollRect::SetVerticalNormalizedPosition)
        .Method("StopMovement", &ScrollRect::StopMovement)
        .StaticMethod("RubberDelta", &ScrollRect::RubberDelta);
    // Registers the one event member under both its property name and its field name.
    RegisterEventMember<ScrollRect>("ScrollRect", "onValueChanged", "m_OnValueChanged",
                                    &ScrollRect::onValueChanged_);
}

}  // namespace slg::platform
