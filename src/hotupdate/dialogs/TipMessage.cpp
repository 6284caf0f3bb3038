// TipMessage: the tip's moves, jump and fade, all through the tweening library.
#include "hotupdate/dialogs/TipMessage.h"

#include "platform/core/Color.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "platform/base/Log.h"
#include "platform/tween/DOTween.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace slg {

using platform::Color;
using platform::Log;
using platform::Ref;
using platform::Vector3;

namespace {

// Moves a tip by tweens and destroys its object when the fade completes. Show slides it in and
// stores in fDeltaY the distance that MoveTips later jumps, so without Show the jump ends where it
// began. RemoveTip schedules NormalMove, which starts the jump and the fade together. bIsNormal
// links the timed way out with the hurried ones: whichever starts first clears it, and a
// NormalMove that comes later does nothing.
constexpr float kShowDistance = 65.0f;
const Color kTransparentWhite{1.0f, 1.0f, 1.0f, 0.0f};

// Tweens all four colour channels from the graphic's current colour, so a red label drifts towards
// white while it turns transparent.
platform::Tweener FadeOut(platform::Graphic* graphic, float duration) {
    return platform::DOColor(
        graphic, [graphic] { return graphic->color(); }, [graphic](Color c) { graphic->SetColor(c); },
        kTransparentWhite, duration);
}

}  // namespace

void TipMessage::Show() {
    fDeltaY = kShowDistance;
    // The target is taken from the current world position: a tip at y 300 slides to 235, and the
    // later jump takes it on to 170.
    platform::DOMoveY(transform(), transform()->position().y - kShowDistance, 0.5f);
}

void TipMessage::InitText(const std::string& text) {
    if (platform::Text* label = txtText.get()) label->SetText(text);
}

void TipMessage::RemoveTip(const std::string&, float) { Invoke("NormalMove", 2.0f); }

void TipMessage::NormalMove() {
    Log::Info("NormalMove");
    // MoveTips clears the flag, so if RemoveTip was called twice the second timed call stops here
    // and no second jump or fade starts.
    if (!bIsNormal) return;
    MoveTips(0.5f);
    FadeTips();
}

void TipMessage::MoveTips(float dur) {
    bIsNormal = false;
    const Vector3 target = transform()->position() - Vector3(0.0f, fDeltaY, 0.0f);
    platform::DOJump(transform(), target, 1.0f, 1, dur);
}

// Joined tweens run side by side, so background and label together take duration, not twice that.
// Either may be missing.
void TipMessage::Fade(float duration) {
    platform::Sequence fade = platform::DOTween::Sequence();
    bool fading = false;
    if (auto* background = GetComponent<platform::Image>()) {
        fade.Join(FadeOut(background, duration));
        fading = true;
    }
    platform::Text* label = txtText.get();
    // The search also covers inactive children, for a tip whose txtText was not set.
    if (label == nullptr) label = GetComponentInChildren<platform::Text>(true);
    if (label != nullptr) {
        fade.Join(FadeOut(label, duration));
        fading = true;
    }
    // With nothing to fade the tip still goes once the fade's time is over.
    if (!fading) fade.AppendInterval(duration);
    // The object can be gone before the fade ends, as after RemoveTipIns, so the callback holds a
    // reference it can test instead of a bare pointer.
    Ref<platform::SceneObject> self(gameObject());
    fade.OnComplete([self] {
        if (self) platform::Object::Destroy(self.get());
    });
}

void TipMessage::FadeTips() { Fade(0.5f); }

void TipMessage::FadeTipsIn(float dur) {
    bIsNormal = false;
    Fade(dur);
}

void TipMessage::RemoveTipIns() {
    bIsNormal = false;
    FadeTipsIn(0.1f);
    platform::Object::Destroy(gameObject());
}

// Jump and fade get the same duration, so the tip vanishes as it lands.
void TipMessage::MoveDestroy(float dur) {
    bIsNormal = false;
    Log::Info("MoveDestroy");
    MoveTips(dur);
    FadeTipsIn(dur);
}

void RegisterTipMessage() {
    platform::Reflect::Class<TipMessage>("TipMessage")
        .Base<platform::MonoBehaviour>()
        .Field("txtText", &TipMessage::txtText)
        .Field("bIsNormal", &TipMessage::bIsNormal)
        .Field("fDeltaY", &TipMessage::fDeltaY)
        .Method("Show", &TipMessage::Show)
        .Method("InitText", &TipMessage::InitText)
        .Method("RemoveTip", &TipMessage::RemoveTip)
        .Method("NormalMove", &TipMessage::NormalMove)
        .Method("MoveTips", &TipMessage::MoveTips)
        .Method("FadeTips", &TipMessage::FadeTips)
        .Method("FadeTipsIn", &TipMessage::FadeTipsIn)
        .Method("RemoveTipIns", &TipMessage::RemoveTipIns)
        .Method("MoveDestroy", &TipMessage::MoveDestroy);
}

}  // namespace slg
