// ButtonBehaviourExtro1: grey, press scale and the release bounce.
#include "ui/ButtonBehaviourExtro1.h"

#include <vector>

#include "platform/reflect/Reflect.h"
#include "platform/tween/DOTween.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/ui/Image.h"

namespace slg {

using namespace platform;

namespace {
// Turns pointer events into press feedback. Awake picks the mode from the button's transition and
// records the resting scale; pointer down then greys, shrinks or does both, and pointer up undoes
// it. isSelected stays set from down to up, so leaving the button mid-press restores the colours
// and coming back applies the press again. sequence_scale is the handle of the release bounce: a
// new press kills it, and a release does not start a second one while it runs.
constexpr float kGrey = 0.78431374f;  // 200 / 255
}  // namespace

void ButtonBehaviourExtro1::Awake() {
    Button::Awake();
    switch (transition()) {
        case Transition::None:
            scale_fade = 3;
            break;
        case Transition::ColorTint:
            scale_fade = 1;
            break;
        default:
            scale_fade = 2;
            break;
    }
    // Taken once; each later target is a multiple of this value and not of the current scale, so
    // quick repeated presses cannot shrink the button further and further.
    scale = transform()->localScale();
}

void ButtonBehaviourExtro1::OnEnable() {
    Button::OnEnable();
    if (scale_fade != 1) RestoreColours();
    // A button disabled in mid-tween would otherwise come back at the scale it had reached.
    transform()->SetLocalScale(scale);
}

// The own image, then every image below except the first one found (which is the own image when
// there is one).
void ButtonBehaviourExtro1::SetImageColours(float rgb) {
    auto paint = [rgb](Image* image) {
        // Only rgb changes; the alpha is carried over so faded images stay faded.
        Color c = image->color();
        image->SetColor(Color(rgb, rgb, rgb, c.a));
    };
    if (Image* own = GetComponent<Image>()) paint(own);
    const std::vector<Image*> images = GetComponentsInChildren<Image>(true);
    for (size_t i = 1; i < images.size(); ++i) paint(images[i]);
}

void ButtonBehaviourExtro1::Grey() {
    SetImageColours(kGrey);
}

void ButtonBehaviourExtro1::RestoreColours() {
    // Writes white, not a remembered colour, so images are expected to be untinted at rest.
    SetImageColours(1.0f);
}

void ButtonBehaviourExtro1::PressScale() {
    // The bounce goes first, since it would otherwise keep driving the same scale as the shrink
    // below.
    if (sequence_scale.IsActive()) sequence_scale.Kill();
    DOKill(transform());
    DOScale(transform(), scale * 0.85f, 0.05f);
}

void ButtonBehaviourExtro1::Press() {
    isSelected = true;
    if (scale_fade == 2 || scale_fade == 3) Grey();
    if (scale_fade == 1 || scale_fade == 3) PressScale();
}

void ButtonBehaviourExtro1::OnPointerDown(PointerEventData& eventData) {
    Button::OnPointerDown(eventData);
    Press();
}

void ButtonBehaviourExtro1::OnPointerEnter(PointerEventData& eventData) {
    Button::OnPointerEnter(eventData);
    if (isSelected) Press();
}

void ButtonBehaviourExtro1::OnPointerExit(PointerEventData& eventData) {
    Button::OnPointerExit(eventData);
    if (isSelected && scale_fade != 1) RestoreColours();
}

void ButtonBehaviourExtro1::OnPointerUp(PointerEventData& eventData) {
    Button::OnPointerUp(eventData);
    isSelected = false;
    if ((scale_fade == 1 || scale_fade == 3) && !sequence_scale.IsActive()) {
        DOKill(transform());
        // The callback may run after the button is gone, so it holds a Ref and checks it before
        // use.
        Ref<ButtonBehaviourExtro1> self(this);
        // Shrink, overshoot, settle: a resting scale of 1 goes to 0.85, 1.1 and back to 1 in 0.17
        // seconds.
        sequence_scale = DOTween::Sequence()
                             .Append(DOScale(transform(), scale * 0.85f, 0.02f))
                             .Append(DOScale(transform(), scale * 1.1f, 0.05f))
                             .Append(DOScale(transform(), scale, 0.1f));
        sequence_scale.OnKill([self] {
            if (ButtonBehaviourExtro1* button = self.get()) button->sequence_scale = Sequence();
        });
    }
    if (scale_fade == 2 || scale_fade == 3) RestoreColours();
}

void RegisterButtonBehaviourExtro1() {
    Reflect::Class<ButtonBehaviourExtro1>("ButtonBehaviourExtro1")
        .Base<Button>()
        .Field("scale_fade", &ButtonBehaviourExtro1::scale_fade)
        .Field("scale", &ButtonBehaviourExtro1::scale)
        .Field("isSelected", &ButtonBehaviourExtro1::isSelected, false);
}

}  // namespace slg
