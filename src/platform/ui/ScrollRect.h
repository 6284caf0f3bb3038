// ScrollRect: scrolls a content rectangle inside a viewport by dragging and the mouse wheel, along the
// enabled axes. Unrestricted lets the content go anywhere; Elastic lets it go past the edges with
// growing resistance and springs it back (elasticity: the spring's smoothing time); Clamped stops it at
// the edges. After a drag the content keeps its velocity with inertia, slowing by decelerationRate per
// second. Scrollbars follow the position and move it; auto-hiding bars can widen the viewport. Time is
// unscaled frame time.
//
// The model is shared with the game's own scroll containers, which derive from this class: they change
// the glide (GlideVelocity), hear about drag moves and releases (OnContentDragged, OnDragReleased) and
// may veto moves (SetContentAnchoredPosition). The change event is raised from the frame step only, at
// most once a frame, never on the first frame (the post-layout rebuild records the starting state).
#pragma once

#include <array>
#include <memory>

#include "platform/core/Bounds.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector2.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/DrivenRectTransformTracker.h"
#include "platform/ui/ICanvasElement.h"
#include "platform/ui/UIBehaviour.h"
#include "platform/ui/events/EventHandlers.h"
#include "platform/ui/events/UnityEvent.h"
#include "platform/ui/layout/ILayoutElement.h"

namespace slg::platform {

class RectTransform;
class Scrollbar;

class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IEndDragHandler,
                   public IDragHandler,
                   public IScrollHandler,
                   public ICanvasElement,
                   public ILayoutElement,
                   public ILayoutController {
  public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
    enum class ScrollbarVisibility { Permanent = 0, AutoHide = 1, AutoHideAndExpandViewport = 2 };
    using ScrollRectEvent = UnityEvent<Vector2>;

    ScrollRect();
    ~ScrollRect() override;

    RectTransform* content() const;
    void SetContent(RectTransform* content) { content_ = content; }
    RectTransform* viewport() const;
    void SetViewport(RectTransform* viewport);
    // The viewport, or this object's own rectangle without one (looked up once, until the settings change).
    RectTransform* viewRect();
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
    void SetHorizontalScrollbarVisibility(ScrollbarVisibility v);
    ScrollbarVisibility verticalScrollbarVisibility() const { return verticalVisibility_; }
    void SetVerticalScrollbarVisibility(ScrollbarVisibility v);
    float horizontalScrollbarSpacing() const { return horizontalSpacing_; }
    void SetHorizontalScrollbarSpacing(float spacing);
    float verticalScrollbarSpacing() const { return verticalSpacing_; }
    void SetVerticalScrollbarSpacing(float spacing);
    ScrollRectEvent& onValueChanged() { return *onValueChanged_; }
    const DrivenRectTransformTracker& tracker() const { return tracker_; }

    // Content units per second.
    const Vector2& velocity() const { return velocity_; }
    void SetVelocity(const Vector2& v) { velocity_ = v; }
    // 0 at the left (bottom), 1 at the right (top); content no larger than the view reads 0 or 1.
    Vector2 normalizedPosition();
    void SetNormalizedPosition(const Vector2& position);
    float horizontalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float value);
    float verticalNormalizedPosition();
    void SetVerticalNormalizedPosition(float value);
    bool dragging() const { return dragging_; }
    void StopMovement() { velocity_ = Vector2::zero; }
    // Enabled on an active object, with a content set.
    bool IsActive() const;

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;
    // The after-all-updates frame step; derived containers call it directly.
    void LateUpdate() override;

    // Canvas element: pre-layout caches the bars, post-layout records the starting state.
    void Rebuild(CanvasUpdate executing) override;
    Transform* elementTransform() const override;
    void LayoutComplete() override {}
    void GraphicUpdateComplete() override {}

    // Layout element with no opinion; layout controller sizing the viewport for auto-hiding bars.
    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float minWidth() const override { return -1.0f; }
    float preferredWidth() const override { return -1.0f; }
    float flexibleWidth() const override { return -1.0f; }
    float minHeight() const override { return -1.0f; }
    float preferredHeight() const override { return -1.0f; }
    float flexibleHeight() const override { return -1.0f; }
    int layoutPriority() const override { return -1; }
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

    // Moves the content (disabled axes keep their value); derived containers may refuse moves.
    virtual void SetContentAnchoredPosition(Vector2 position);
    virtual void SetNormalizedPosition(float value, int axis);

    // The content's bounds and the view's, in the view's space (what the offsets are measured on).
    const Bounds& contentBounds() const { return contentBounds_; }
    const Bounds& viewBounds() const { return viewBounds_; }
    void UpdateBounds();
    // How far the content (moved by `delta`) is outside the allowed range.
    Vector2 CalculateOffset(const Vector2& delta) const;

    // Resistance felt when dragging `overStretching` past an edge of a view of `viewSize`.
    static float RubberDelta(float overStretching, float viewSize);
    // Grows a content box smaller than the view to the view's size, its pivot-side edge in place.
    static void AdjustBounds(const Bounds& viewBounds, const Vector2& contentPivot, Vector3& contentSize,
                             Vector3& contentPos);
    static Bounds InternalGetBounds(const std::array<Vector3, 4>& corners, const Matrix4x4& viewWorldToLocal);
    static Vector2 InternalCalculateOffset(const Bounds& viewBounds, const Bounds& contentBounds,
                                           bool horizontal, bool vertical, MovementType movementType,
                                           const Vector2& delta);

    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The velocity of a gliding axis after `dt` seconds (the standard glide: decelerationRate per second).
    virtual float GlideVelocity(int axis, float dt);
    // A drag move has been applied.
    virtual void OnContentDragged() {}
    // The left button was released on a drag (whether or not the drag was active).
    virtual void OnDragReleased() {}

    void SetDirty();
    void SetDirtyCaching();
    void EnsureLayoutHasRebuilt();
    bool hScrollingNeeded() const;
    bool vScrollingNeeded() const;

    Vector2 velocity_;
    bool dragging_ = false;
    bool scrolling_ = false;

  private:
    Bounds GetBounds();
    void UpdateCachedData();
    void UpdateScrollbars(const Vector2& offset);
    void UpdatePrevData();
    void UpdateScrollbarVisibility();
    void UpdateScrollbarLayout();
    static void UpdateOneScrollbarVisibility(bool scrollingNeeded, bool axisEnabled,
                                             ScrollbarVisibility visibility, Scrollbar* scrollbar);
    void HookScrollbar(int axis);
    void UnhookScrollbar(int axis);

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
    float horizontalSpacing_ = 0.0f;
    float verticalSpacing_ = 0.0f;
    std::shared_ptr<ScrollRectEvent> onValueChanged_ = std::make_shared<ScrollRectEvent>();

    Vector2 pointerStartLocalCursor_;
    Vector2 contentStartPosition_;
    Ref<RectTransform> viewRectCache_;
    Bounds contentBounds_;
    Bounds viewBounds_;
    Vector2 prevPosition_;
    Bounds prevContentBounds_;
    Bounds prevViewBounds_;
    bool hasRebuiltLayout_ = false;
    bool hSliderExpand_ = false;
    bool vSliderExpand_ = false;
    float hSliderHeight_ = 0.0f;
    float vSliderWidth_ = 0.0f;
    Ref<RectTransform> horizontalScrollbarRect_;
    Ref<RectTransform> verticalScrollbarRect_;
    DrivenRectTransformTracker tracker_;
    std::array<Vector3, 4> corners_{};
    // Listener ids on the bars this rect listens to, per axis.
    std::array<Ref<Scrollbar>, 2> hookedBars_;
    std::array<int, 2> hookIds_{};
};

}  // namespace slg::platform
