// ScrollRect: scrolls a content rectangle inside a viewport by dragging and the mouse wheel, along the
// enabled axes. Unrestricted lets the content go anywhere; Elastic lets it go past the edges with
// growing resistance and springs it back (elasticity: the spring's smoothing time); Clamped stops it at
// the edges. After a drag the content keeps its velocity with inertia, slowing by decelerationRate per
// second. Scrollbars follow the position and move it. Time is unscaled frame time.
#pragma once

#include <memory>

#include "platform/core/Bounds.h"
#include "platform/core/Vector2.h"
#include "platform/scene/RectTransform.h"
#include "platform/core/Ref.h"
#include "platform/ui/UIBehaviour.h"
#include "platform/ui/events/EventHandlers.h"
#include "platform/ui/events/UnityEvent.h"

namespace slg::platform {

class RectTransform;
class Scrollbar;

class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IEndDragHandler,
                   public IDragHandler,
                   public IScrollHandler {
  public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
    enum class ScrollbarVisibility { Permanent = 0, AutoHide = 1, AutoHideAndExpandViewport = 2 };
    using ScrollRectEvent = UnityEvent<Vector2>;

    ~ScrollRect() override;

    RectTransform* content() const;
    void SetContent(RectTransform* content) { content_ = content; }
    // The viewport, or this object's own rectangle without one.
    RectTransform* viewport() const;
    void SetViewport(RectTransform* viewport) { viewport_ = viewport; }
    RectTransform* viewRect() const;
    bool horizontal() const { return horizontal_; }
    void SetHorizontal(bool on) { horizontal_ = on; }
    bool vertical() const { return vertical_; }
    void SetVertical(bool on) { vertical_ = on; }
    MovementType movementType() const { return movementType_; }
    void SetMovementType(MovementType type) { movementType_ = type; }
    float elasticity() const { return elasticity_; }
    void SetElasticity(float e) { elasticity_ = e; }
    bool inertia() const { return inertia_; }
    void SetInertia(bool on) { inertia_ = on; }
    float decelerationRate() const { return decelerationRate_; }
    void SetDecelerationRate(float rate) { decelerationRate_ = rate; }
    float scrollSensitivity() const { return scrollSensitivity_; }
    void SetScrollSensitivity(float s) { scrollSensitivity_ = s; }
    Scrollbar* horizontalScrollbar() const;
    void SetHorizontalScrollbar(Scrollbar* scrollbar);
    Scrollbar* verticalScrollbar() const;
    void SetVerticalScrollbar(Scrollbar* scrollbar);
    ScrollbarVisibility horizontalScrollbarVisibility() const { return horizontalVisibility_; }
    void SetHorizontalScrollbarVisibility(ScrollbarVisibility v) { horizontalVisibility_ = v; }
    ScrollbarVisibility verticalScrollbarVisibility() const { return verticalVisibility_; }
    void SetVerticalScrollbarVisibility(ScrollbarVisibility v) { verticalVisibility_ = v; }
    ScrollRectEvent& onValueChanged() { return *onValueChanged_; }

    // Content units per second.
    const Vector2& velocity() const { return velocity_; }
    void SetVelocity(const Vector2& v) { velocity_ = v; }
    // 0 at the left (bottom), 1 at the right (top); content no larger than the view reads 0 or 1.
    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(const Vector2& position);
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value);
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);
    bool dragging() const { return dragging_; }
    void StopMovement() { velocity_ = Vector2::zero; }

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

    // The content's bounds and the view's, in the view's space (what the offsets are measured on).
    const Bounds& contentBounds() const { return contentBounds_; }
    const Bounds& viewBounds() const { return viewBounds_; }
    void UpdateBounds();
    // Resistance felt when dragging `overStretching` past an edge of a view of `viewSize`.
    static float RubberDelta(float overStretching, float viewSize);

    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    void SetContentAnchoredPosition(Vector2 position);
    // How far the content (moved by `delta`) is outside the allowed range.
    Vector2 CalculateOffset(const Vector2& delta) const;

  private:
    Bounds GetBounds() const;
    void SetNormalizedPosition(float value, int axis);
    void UpdateScrollbars(const Vector2& offset);
    void UpdateScrollbarVisibility();
    void UpdatePrevData();
    void HookScrollbars();
    void UnhookScrollbars();

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    bool horizontal_ = true;
    bool vertical_ = true;
    MovementType movementType_ = MovementType::Elastic;
    float elasticity_ = 0.1f;
    bool inertia_ = true;
    float decelerationRate_ = 0.135f;
    float scrollSensitivity_ = 1.0f;
    Ref<Scrollbar> horizontalScrollbar_;
    Ref<Scrollbar> verticalScrollbar_;
    ScrollbarVisibility horizontalVisibility_ = ScrollbarVisibility::Permanent;
    ScrollbarVisibility verticalVisibility_ = ScrollbarVisibility::Permanent;
    std::shared_ptr<ScrollRectEvent> onValueChanged_ = std::make_shared<ScrollRectEvent>();

    Vector2 pointerStartLocalCursor_;
    Vector2 contentStartPosition_;
    Bounds contentBounds_;
    Bounds viewBounds_;
    Vector2 velocity_;
    bool dragging_ = false;
    bool scrolling_ = false;
    Vector2 prevPosition_;
    Bounds prevContentBounds_;
    Bounds prevViewBounds_;
    bool hasPrevData_ = false;
    int horizontalHook_ = 0;
    int verticalHook_ = 0;
    Ref<Scrollbar> hookedHorizontal_;
    Ref<Scrollbar> hookedVertical_;
};

}  // namespace slg::platform
