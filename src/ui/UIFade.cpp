// UIFade: the per-frame approach and the fade requests.
#include "ui/UIFade.h"

#include <cmath>

#include "platform/base/Time.h"
#include "platform/core/Mathf.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"

namespace slg {

// Moves a canvas group's alpha towards UI_Alpha frame by frame. The fade requests set the target
// and the ray cast blocking, and Update makes the gradual change; a fast request also sets the
// alpha at once. After SetBlocksRaycasts has been called, later fades leave the blocking alone.
void UIFade::Start() {
    canvasGroup = GetComponent<platform::CanvasGroup>();
}

void UIFade::Update() {
    if (!canvasGroup || canvasGroup->alpha() == UI_Alpha) return;
    // Each step covers a share of the distance left, so the fade slows near its end. At speed 8
    // and 0.05 s the share is 0.4: from 0 towards 1 the alpha goes to 0.4, then 0.64.
    float alpha = platform::Mathf::Lerp(canvasGroup->alpha(), UI_Alpha,
                                        platform::Mathf::Clamp01(alphaSpeed * platform::Time::deltaTime()));
    if (std::fabs(alpha - UI_Alpha) < kSnap) alpha = UI_Alpha;
    canvasGroup->SetAlpha(alpha);
}

void UIFade::FadeTo(float alpha, bool blocks, bool fast) {
    UI_Alpha = alpha;
    // A fade can be requested before Start has looked up the group.
    if (!canvasGroup) canvasGroup = GetComponent<platform::CanvasGroup>();
    if (!canvasGroup) return;
    if (!_bBlockSet) canvasGroup->SetBlocksRaycasts(blocks);
    if (fast) canvasGroup->SetAlpha(alpha);
}

void UIFade::UIFadeIn(bool bFast) {
    FadeTo(1.0f, true, bFast);
}

void UIFade::UIFadeOut(bool bFast) {
    FadeTo(0.0f, false, bFast);
}

void UIFade::SetBlocksRaycasts(bool bBlock) {
    _bBlock = bBlock;
    _bBlockSet = true;
    if (!canvasGroup) canvasGroup = GetComponent<platform::CanvasGroup>();
    if (canvasGroup) canvasGroup->SetBlocksRaycasts(bBlock);
}

void RegisterUIFade() {
    platform::Reflect::Class<UIFade>("UIFade")
        .Base<platform::MonoBehaviour>()
        .Field("canvasGroup", &UIFade::canvasGroup)
        .Field("UI_Alpha", &UIFade::UI_Alpha)
        .Field("alphaSpeed", &UIFade::alphaSpeed)
        .Field("_bBlock", &UIFade::_bBlock, false)
        .Field("_bBlockSet", &UIFade::_bBlockSet, false)
        .Method("UIFadeIn", &UIFade::UIFadeIn)
        .Method("UIFadeOut", &UIFade::UIFadeOut)
        .Method("SetBlocksRaycasts", &UIFade::SetBlocksRaycasts);
}

}  // namespace slg
