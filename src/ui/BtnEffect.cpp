// BtnEffect: scale on press, punch on release.
#include "ui/BtnEffect.h"

#include "platform/reflect/Reflect.h"
#include "platform/tween/TweenShortcuts.h"

namespace slg {

using namespace platform;

void BtnEffect::Start() {
    // Start turns scripted punches on, overriding a StopPlay made before it.
    bIsPlay = true;
    _pfBtn = GetComponent<Button>();
}

// Callers must have checked `_pfBtn`. The running tween is killed first so that two punches do not
// drive the same scale together.
void BtnEffect::Punch() {
    Transform* t = _pfBtn->transform();
    DOKill(t);
    DOPunchScale(t, Vector3(0.1f, 0.1f, 1.0f), 0.1f, 10, 0.5f);
}

void BtnEffect::OnPointerDown(PointerEventData& /*eventData*/) {
    if (!_pfBtn) return;
    _pfBtn->transform()->SetLocalScale({0.9f, 0.9f, 1.0f});
}

void BtnEffect::OnPointerUp(PointerEventData& /*eventData*/) {
    if (!_pfBtn) return;
    // The pressed scale of 0.9 is undone before the punch, which therefore starts from full size.
    _pfBtn->transform()->SetLocalScale(Vector3::one);
    Punch();
}

void BtnEffect::PlayBtnEffect() {
    // `bIsPlay` gates this scripted punch alone; the one on release ignores it.
    if (_pfBtn && bIsPlay) Punch();
}

void RegisterBtnEffect() {
    Reflect::Class<BtnEffect>("BtnEffect")
        .Base<MonoBehaviour>()
        .Field("bIsPlay", &BtnEffect::bIsPlay, false)
        .Method("PlayBtnEffect", &BtnEffect::PlayBtnEffect)
        .Method("StopPlay", &BtnEffect::StopPlay)
        .Method("StartPlay", &BtnEffect::StartPlay);
}

}  // namespace slg
