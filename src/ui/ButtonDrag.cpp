// ButtonDrag: the script's drag object, moved in canvas units.
#include "ui/ButtonDrag.h"

#include "platform/reflect/Reflect.h"
#include "platform/runtime/Screen.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/events/PointerEventData.h"
#include "ui/LiveInstances.h"

namespace slg {

using namespace platform;

// Runs one drag from start to drop. The begin callback supplies a Transform, which is held by
// reference in t; drag events move it, and the end callback hears of the drop before the object is
// destroyed. With no begin callback, or when it returns null, the later drag events return early.
// Each instance is listed in LiveInstances from construction to destruction.
ButtonDrag::ButtonDrag() {
    LiveInstances<ButtonDrag>::Add(this);
}

ButtonDrag::~ButtonDrag() {
    LiveInstances<ButtonDrag>::Remove(this);
}

void ButtonDrag::DropScriptCallbacks() {
    _Beg = nullptr;
    _End = nullptr;
}

void ButtonDrag::InitButtonDrag(DragDelegate begdragfuc, DragDelegate2 enddragfuc) {
    _Beg = std::move(begdragfuc);
    _End = std::move(enddragfuc);
}

void ButtonDrag::OnBeginDrag(PointerEventData& /*eventData*/) {
    t = _Beg ? _Beg(gameObject()) : nullptr;
}

void ButtonDrag::OnDrag(PointerEventData& eventData) {
    Transform* dragged = t.get();
    if (!dragged) return;
    // The pointer's own position: the ray-cast result has none over empty space.
    const Vector2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    // Moves the origin to the screen centre, then scales to 720 units of height: on a 2560x1440
    // screen the pointer at (2000, 1080) gives (720, 360) * 0.5 = (360, 180).
    const Vector2 local = (eventData.position - screen * 0.5f) * (720.0f / screen.y);
    dragged->SetLocalPosition({local.x, local.y, 0.0f});
}

void ButtonDrag::OnEndDrag(PointerEventData& eventData) {
    Transform* dragged = t.get();
    if (!dragged) return;
    if (_End) _End(gameObject(), eventData.pointerCurrentRaycast.gameObject.get());
    // Read again because the callback may itself have destroyed the object.
    if (Transform* still = t.get()) Object::Destroy(still->gameObject());
    t.reset();
}

void ButtonDrag::OnDestroy() {
    DropScriptCallbacks();
    Button::OnDestroy();
}

void RegisterButtonDrag() {
    Reflect::Class<ButtonDrag>("ButtonDrag")
        .Base<Button>()
        .Method("InitButtonDrag", &ButtonDrag::InitButtonDrag);
}

}  // namespace slg
