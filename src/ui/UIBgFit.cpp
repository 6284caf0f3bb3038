// UIBgFit: the image's width from the screen's shape and the texture's height.
#include "ui/UIBgFit.h"

#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "platform/runtime/Screen.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/Image.h"

namespace slg {

// Runs once, at creation, and changes only the width, giving the image the screen's proportions at
// the texture's own height. A texture at least as wide in shape as the screen leaves the size
// alone.
void UIBgFit::Awake() {
    const auto* image = GetComponent<platform::Image>();
    auto* rect = GetComponent<platform::RectTransform>();
    if (!image || !rect || !image->sprite() || !image->sprite()->texture()) return;
    const auto texture = image->sprite()->texture();
    const float tw = static_cast<float>(texture->width());
    const float th = static_cast<float>(texture->height());
    const float sw = static_cast<float>(platform::Screen::width());
    const float sh = static_cast<float>(platform::Screen::height());
    if (th <= 0.0f || sh <= 0.0f) return;
    // A 1000 x 500 texture on a 2400 x 1000 screen has shape 2 against 2.4, so the width becomes
    // 500 / 1000 * 2400 = 1200.
    if (tw / th < sw / sh) rect->SetSizeDelta(platform::Vector2(th / sh * sw, rect->sizeDelta().y));
}

void RegisterUIBgFit() {
    platform::Reflect::Class<UIBgFit>("UIBgFit").Base<platform::MonoBehaviour>();
}

}  // namespace slg
