// UnderLineText: the underscore child and its fill.
#include "ui/UnderLineText.h"

#include <cmath>
#include <string>

#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"

namespace slg {

namespace {
// A label wider than this many underscores is not a single-line link; the count stops there.
constexpr int kMaxUnderscores = 4096;
}  // namespace

// Builds the underscore label as a child and copies the look of the label on this object. The copy
// is made once, so later changes of colour or font do not carry over. Without a Text here no child
// is made, and OnTxtUpdate then does nothing.
void UnderLineText::Awake() {
    linktxt = GetComponent<platform::Text>();
    if (!linktxt) return;
    platform::SceneObject* object = platform::SceneObject::Create("Underline");
    auto* rect = object->AddComponent<platform::RectTransform>();
    rect->SetParent(linktxt->transform(), false);
    auto* label = object->AddComponent<platform::Text>();
    label->SetColor(linktxt->color());
    label->SetFontSize(linktxt->fontSize());
    label->SetFont(linktxt->font());
    label->SetFontStyle(linktxt->fontStyle());
    label->SetAlignment(linktxt->alignment());
    rect->SetLocalScale(platform::Vector3::one);
    rect->SetAnchoredPosition3D(platform::Vector3::zero);
    // The anchors stretch the child over its parent, and the lower offset of -2 puts its bottom
    // edge 2 units further down.
    rect->SetAnchorMin(platform::Vector2(0.0f, 0.0f));
    rect->SetAnchorMax(platform::Vector2(1.0f, 1.0f));
    rect->SetOffsetMax(platform::Vector2(0.0f, 0.0f));
    rect->SetOffsetMin(platform::Vector2(0.0f, -2.0f));
    underline = label;
}

void UnderLineText::Start() {
    OnTxtUpdate();
}

int UnderLineText::UnderscoreCount(float textWidth, float underscoreWidth) {
    // The negated comparisons also catch NaN, which fails every ordering test.
    if (!(underscoreWidth > 0.0f) || !(textWidth > 0.0f)) return 1;
    // With underscores 10 wide, a text of 95 gives 9.5 and rounds to 10, while 85 gives 8.5 and
    // rounds to 8.
    const float n = std::nearbyint(textWidth / underscoreWidth);  // the default rounding: ties to even
    if (n < 1.0f) return 1;
    // The limit is tested before the cast, because converting a float beyond the range of int is
    // undefined.
    return n > static_cast<float>(kMaxUnderscores) ? kMaxUnderscores : static_cast<int>(n);
}

void UnderLineText::OnTxtUpdate() {
    if (!linktxt || !underline) return;
    // A single underscore is set first so that preferredWidth measures one character; the full row
    // then replaces it.
    underline->SetText("_");
    const float w1 = underline->preferredWidth();
    const float w = linktxt->preferredWidth();
    underline->SetText(std::string(static_cast<size_t>(UnderscoreCount(w, w1)), '_'));
}

void RegisterUnderLineText() {
    platform::Reflect::Class<UnderLineText>("UnderLineText")
        .Base<platform::MonoBehaviour>()
        .Field("linktxt", &UnderLineText::linktxt)
        .Field("underline", &UnderLineText::underline, false)
        .Method("OnTxtUpdate", &UnderLineText::OnTxtUpdate);
}

}  // namespace slg
