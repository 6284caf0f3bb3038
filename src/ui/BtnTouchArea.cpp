// BtnTouchArea: the hit zone, its forwarding and its fitting once the button has a size.
#include "ui/BtnTouchArea.h"

#include <algorithm>
#include <cmath>

#include "platform/reflect/Reflect.h"
#include "platform/ui/NonDrawingGraphic.h"
#include "platform/ui/events/EventTrigger.h"
#include "platform/ui/events/ExecuteEvents.h"
#include "ui/LiveInstances.h"

namespace slg {

using namespace platform;

// Paired with the destructor, so the live list holds an instance for exactly as long as it exists.
BtnTouchArea::BtnTouchArea() {
    LiveInstances<BtnTouchArea>::Add(this);
}

BtnTouchArea::~BtnTouchArea() {
    LiveInstances<BtnTouchArea>::Remove(this);
}

void BtnTouchArea::ApplyAuthoringRule() {
    // The width is clamped first because the height may copy it: 0.5 and 0.01 become 1 and 1, and
    // the defaults 3 and 0.01 become 3 and 3. Running the rule again changes nothing, as the
    // height no longer matches 0.01.
    ClickAreaXScale = std::max(ClickAreaXScale, 1.0f);
    if (std::fabs(ClickAreaYScale - 0.01f) < 1e-5f) ClickAreaYScale = ClickAreaXScale;
}

void BtnTouchArea::Start() {
    ApplyAuthoringRule();
    if (!EventNode) EventNode = gameObject();
    rt = GetComponent<RectTransform>();
    // The zone must exist before the coroutine starts, since FitWhenSized gives up when
    // `touchRect_` is empty.
    BuildHitZone();
    StartCoroutine(FitWhenSized());
}

void BtnTouchArea::BuildHitZone() {
    SceneObject* zone = SceneObject::Create("BtnTouchArea");
    auto* rect = zone->AddComponent<RectTransform>();
    rect->SetParent(transform(), false);
    rect->SetAsLastSibling();
    // The enlargement lies in the scale, so the zone's size stays that of the button: a 40 by 20
    // button with scales of 3 is hit over 120 by 60.
    rect->SetLocalScale({ClickAreaXScale, ClickAreaYScale, ClickAreaXScale});
    zone->AddComponent<NonDrawingGraphic>();
    auto* trigger = zone->AddComponent<EventTrigger>();
    touchRect_ = rect;
    Ref<BtnTouchArea> self(this);
    // The node is looked up at each event, so an EventNode changed by ReSet takes effect without
    // new listeners, and a destroyed component yields null.
    auto target = [self]() -> SceneObject* { return self ? self->EventNode.get() : nullptr; };
    trigger->AddListener(EventTriggerType::PointerDown, [target](PointerEventData& e) {
        ExecuteEvents::Execute<IPointerDownHandler>(target(), e, ExecuteEvents::pointerDownHandler);
    });
    trigger->AddListener(EventTriggerType::PointerUp, [target](PointerEventData& e) {
        ExecuteEvents::Execute<IPointerUpHandler>(target(), e, ExecuteEvents::pointerUpHandler);
    });
    trigger->AddListener(EventTriggerType::PointerClick, [self, target](PointerEventData& e) {
        ExecuteEvents::Execute<IPointerClickHandler>(target(), e, ExecuteEvents::pointerClickHandler);
        // Checked again because the click handler just run may have destroyed this component.
        if (!self || !self->clickcbk) return;
        // The callback is moved out and cleared before it runs. It can then set a successor
        // through ReSet without losing it, and it stays alive in the local even if it destroys the
        // component.
        std::function<void()> once = std::move(self->clickcbk);
        self->clickcbk = nullptr;
        once();
    });
    trigger->AddListener(EventTriggerType::EndDrag, [target](PointerEventData& e) {
        ExecuteEvents::Execute<IEndDragHandler>(target(), e, ExecuteEvents::endDragHandler);
    });
    trigger->AddListener(EventTriggerType::Drag, [target](PointerEventData& e) {
        ExecuteEvents::Execute<IDragHandler>(target(), e, ExecuteEvents::dragHandler);
    });
}

// A button laid out by its parents may have no size on its first frames.
Coroutine BtnTouchArea::FitWhenSized() {
    while (true) {
        co_await WaitForEndOfFrame{};
        // Both references are fetched anew after every wait, because either object may have been
        // destroyed in the meantime.
        RectTransform* own = rt.get();
        RectTransform* zone = touchRect_.get();
        if (!own || !zone) co_return;
        const float width = own->rect().width;
        const float height = own->rect().height;
        if (width == 0.0f || height == 0.0f) continue;
        zone->SetSizeDelta({width, height});
        // Offsets the zone from the button's pivot to the middle of its rectangle: pivot (0, 0)
        // with 100 by 40 gives (50, 20), a centred pivot gives (0, 0).
        zone->SetLocalPosition({(0.5f - own->pivot().x) * width, (0.5f - own->pivot().y) * height, 0.0f});
        co_return;
    }
}

// Moves the button's own transform, not the zone. `size` is taken before scaling, so the hit area
// is larger by the two scales. A null node or an empty callback keeps the present one.
void BtnTouchArea::ReSet(const Vector3& localpos, const Vector2& size, SceneObject* eventNode,
                         std::function<void()> act) {
    transform()->SetLocalPosition(localpos);
    if (RectTransform* zone = touchRect_.get()) zone->SetSizeDelta(size);
    if (eventNode) EventNode = eventNode;
    if (act) clickcbk = std::move(act);
}

void BtnTouchArea::OnDestroy() {
    // Releases whatever the callback captured at destruction of the component, without waiting for
    // its memory to be freed.
    clickcbk = nullptr;
    MonoBehaviour::OnDestroy();
}

void RegisterBtnTouchArea() {
    Reflect::Class<BtnTouchArea>("BtnTouchArea")
        .Base<MonoBehaviour>()
        .Field("ClickAreaXScale", &BtnTouchArea::ClickAreaXScale)
        .Field("ClickAreaYScale", &BtnTouchArea::ClickAreaYScale)
        .Field("EventNode", &BtnTouchArea::EventNode)
        .Method("ReSet", &BtnTouchArea::ReSet);
}

}  // namespace slg
