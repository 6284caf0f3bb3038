// UIBgFit2: the even scale from the screen's shape and the panel's size.
#include "ui/UIBgFit2.h"

#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "platform/runtime/Screen.h"
#include "platform/scene/RectTransform.h"

namespace slg {

// Compares the panel's shape with the screen's once, at creation, and enlarges the panel by the
// ratio of the two; otherwise the scale stays untouched.
void UIBgFit2::Awake() {
    auto* rect = GetComponent<platform::RectTransform>();
    if (!rect) return;
    const float w = rect->sizeDelta().x;
    const float h = rect->sizeDelta().y;
    const float sw = static_cast<float>(platform::Screen::width());
    const float sh = static_cast<float>(platform::Screen::height());
    if (w <= 0.0f || h <= 0.0f || sh <= 0.0f) return;
    if (w / h < sw / sh) {
        // A 1000 x 500 panel on a 2400 x 1000 screen gets 2.4 / 2 = 1.2 on all three axes.
        const float s = (sw / sh) / (w / h);
        rect->SetLocalScale(platform::Vector3(s, s, s));
    }
}

void RegisterUIBgFit2() {
    platform::Reflect::Class<UIBgFit2>("UIBgFit2").Base<platform::MonoBehaviour>();
}

}  // namespace slg
