// LinkText: underline geometry from the label's layout, the underline images and the press feedback.
#include "ui/LinkText.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/assets/Sprite.h"
#include "platform/assets/Texture2D.h"
#include "platform/base/Log.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Utf8.h"

namespace slg {

namespace {

using platform::TextAnchor;

// Gives the pivot matching the text's alignment, x running from 0 (left) to 1 (right) and y from 0
// (bottom) to 1 (top). CreateUnderlines depends on it when it places an image, since the position
// refers to the pivot.
platform::Vector2 PivotFor(TextAnchor alignment) {
    switch (alignment) {
        case TextAnchor::UpperLeft:
            return {0.0f, 1.0f};
        case TextAnchor::UpperCenter:
            return {0.5f, 1.0f};
        case TextAnchor::UpperRight:
            return {1.0f, 1.0f};
        case TextAnchor::MiddleLeft:
            return {0.0f, 0.5f};
        case TextAnchor::MiddleCenter:
            return {0.5f, 0.5f};
        case TextAnchor::MiddleRight:
            return {1.0f, 0.5f};
        case TextAnchor::LowerLeft:
            return {0.0f, 0.0f};
        case TextAnchor::LowerCenter:
            return {0.5f, 0.0f};
        case TextAnchor::LowerRight:
            return {1.0f, 0.0f};
    }
    return {0.0f, 0.0f};
}

bool IsCentred(TextAnchor a) {
    return a == TextAnchor::UpperCenter || a == TextAnchor::MiddleCenter || a == TextAnchor::LowerCenter;
}

bool IsRight(TextAnchor a) {
    return a == TextAnchor::UpperRight || a == TextAnchor::MiddleRight || a == TextAnchor::LowerRight;
}

// The code point behind each UTF-16 unit of the text (0 for the second unit of a pair).
std::vector<char32_t> Utf16Units(const std::string& text) {
    // Keeps the list in step with the layout's character indices, which count UTF-16 units. For
    // "a", an emoji outside the basic plane and "b", the list is a, emoji, 0, b, so "b" is found
    // at index 3.
    std::vector<char32_t> units;
    size_t pos = 0;
    while (pos < text.size()) {
        const char32_t c = platform::Utf8::DecodeNext(text, pos);
        units.push_back(c);
        if (platform::Utf8::Utf16Units(c) == 2) units.push_back(0);
    }
    return units;
}

// Includes the full-width space 0x3000. The 0 that fills the second half of a pair is not blank,
// so trimming stops at such a character.
bool IsBlank(char32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0x3000;
}

// The tip layer lives in the screens tier above this one; it is reached by its registered name.
float CanvasScaleOfTipLayer() {
    const platform::ClassInfo* tipLayer = platform::Reflect::FindClass("TipLayer");
    const platform::PropertyInfo* instance = tipLayer ? tipLayer->FindStatic("Instance") : nullptr;
    if (!instance || !instance->canRead()) return 1.0f;
    auto* component = dynamic_cast<platform::Component*>(instance->get(nullptr).AsObject());
    if (!component) return 1.0f;
    // Lengths are divided by this scale, so a zero or negative value is replaced by 1, as is every
    // failed lookup above.
    const float scale = component->transform()->root()->localScale().x;
    return scale > 0.0f ? scale : 1.0f;
}

}  // namespace

void LinkText::Start() {
    scaleX = CanvasScaleOfTipLayer();
    _text = GetComponent<platform::Text>();
    auto* button = GetComponent<platform::Button>();
    if (!button) button = gameObject()->AddComponent<platform::Button>();
    // Reads _clickEvent at the time of the click, so the action can be set or replaced after
    // Start, and a label without one simply ignores clicks.
    button->onClick().AddListener([self = platform::Ref<LinkText>(this)] {
        if (self && self->_clickEvent) self->_clickEvent();
    });
}

void LinkText::Update() {
    // Waits, frame after frame, until the label has at least one laid-out line. The flag is then
    // set before the underlines are built, so this runs once even if every line turns out too
    // short to underline.
    if (_isInitUnderline || !_text) return;
    const platform::TextGenerator& layout = _text->cachedTextGenerator();
    if (layout.lineCount() < 1) return;
    _isInitUnderline = true;
    _curCharacterCount = layout.characterCount();
    CreateUnderlines(BuildUnderlineProperties());
}

void LinkText::OnDestroy() {
    _clickEvent = nullptr;
}

// Finds where the line ends, steps back over trailing blanks and measures between cursor
// positions. The result is 0 without a label, for a start outside the text or on the closing
// entry, and for a line of blanks only.
float LinkText::GetLineWidth(int start) const {
    if (!_text) return 0.0f;
    const platform::TextGenerator& layout = _text->cachedTextGenerator();
    const auto& chars = layout.characters();
    const auto& lines = layout.lines();
    const int count = static_cast<int>(chars.size());
    if (start < 0 || start >= count - 1) return 0.0f;
    // The line's characters run to the next line's first one (or to the closing caret entry).
    int end = count - 1;
    for (const platform::UILineInfo& line : lines)
        if (line.startCharIdx > start) {
            end = std::min(end, line.startCharIdx);
            break;
        }
    // Blanks at the end of a wrapped line (the space it broke after, a line feed) are not underlined.
    const std::vector<char32_t> units = Utf16Units(_text->text());
    // For "ab cd" wrapped after the space, the next line starts at 3, so `last` begins at 2, the
    // space, and moves back to 1. The check against units.size() stops the trimming if the layout
    // has more entries than the text has units.
    int last = end - 1;
    while (last >= start && last < static_cast<int>(units.size()) &&
           IsBlank(units[static_cast<size_t>(last)]))
        --last;
    if (last < start) return 0.0f;
    const auto& c = chars[static_cast<size_t>(last)];
    // With a first cursor at -50, a last cursor at 30, an advance of 10 and a scale of 2, the
    // width is (30 + 10 + 50) / 2 = 45.
    const float width = c.cursorPos.x + c.charWidth - chars[static_cast<size_t>(start)].cursorPos.x;
    return std::max(0.0f, width) / scaleX;
}

// Reads the current layout, so it must run after the label has been laid out. Lines of zero width
// are still returned here; CreateUnderlines is what drops them.
std::vector<UnderlineProperty> LinkText::BuildUnderlineProperties() const {
    std::vector<UnderlineProperty> properties;
    if (!_text) return properties;
    const platform::TextGenerator& layout = _text->cachedTextGenerator();
    platform::Log::Info("lineCount: " + std::to_string(layout.lineCount()) + " perferWidth: " +
                        std::to_string(_text->preferredWidth()) + "  scale:" + std::to_string(scaleX));
    const int fontSize = _text->fontSize();
    const auto& chars = layout.characters();
    for (const platform::UILineInfo& line : layout.lines()) {
        const int start = line.startCharIdx;
        if (start < 0 || start >= static_cast<int>(chars.size())) continue;
        const platform::UICharInfo& ch = chars[static_cast<size_t>(start)];
        UnderlineProperty p;
        p._color = _text->color();
        // A tenth of the font size in whole pixels, but at least one: size 24 gives 2 and size 8
        // gives 1.
        p._height = static_cast<float>(fontSize / 10 == 0 ? 1 : fontSize / 10);
        p._width = GetLineWidth(start);
        // x is left in layout units, and CreateUnderlines divides it by scaleX. For a cursor y of
        // 40 and font size 24, y is (40 - 24) * 0.5 - 12 = -4.
        p._position = platform::Vector3(
            ch.cursorPos.x,
            (ch.cursorPos.y - static_cast<float>(fontSize)) * 0.5f - static_cast<float>(fontSize / 2), 0.0f);
        p._privot = PivotFor(_text->alignment());
        properties.push_back(p);
    }
    return properties;
}

// Destroys every child of the label, not just earlier underlines, so other objects must not be
// kept under it. It then refills _lines and lineColors_ together, since PaintUnderlines pairs them
// by index.
void LinkText::CreateUnderlines(const std::vector<UnderlineProperty>& properties) {
    const std::vector<platform::Transform*> children = transform()->children();
    for (platform::Transform* child : children) platform::Object::Destroy(child->gameObject());
    _lines.clear();
    lineColors_.clear();
    const TextAnchor alignment = _text ? _text->alignment() : TextAnchor::UpperLeft;
    for (size_t i = 0; i < properties.size(); ++i) {
        const UnderlineProperty& p = properties[i];
        // Fractions are cut off, so a width of 45.9 makes a 45-pixel texture and 0.6 counts as
        // nothing to underline.
        const int width = static_cast<int>(p._width);
        const int height = static_cast<int>(p._height);
        // An empty line has nothing to underline (and no texture can be narrower than a pixel).
        if (width < 1 || height < 1) continue;
        platform::SceneObject* object = platform::SceneObject::Create("underline" + std::to_string(i));
        auto* rect = object->AddComponent<platform::RectTransform>();
        rect->SetParent(transform(), false);
        auto* image = object->AddComponent<platform::Image>();
        rect->SetPivot(p._privot);
        platform::Log::Info("list[i]._position: " + p._position.ToString());
        // Each underline owns a texture of its own size, which PaintUnderlines later rewrites
        // pixel by pixel.
        auto texture = std::make_shared<platform::Texture2D>("underline", width, height);
        const platform::Color32 color(p._color);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) texture->SetPixel32(x, y, color);
        image->SetSprite(platform::AssetRef<platform::Sprite>(platform::Sprite::Create(
            texture, platform::Rect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)),
            platform::Vector2(0.0f, 0.0f))));
        // Takes the image's size from its sprite, so it has to follow SetSprite.
        image->SetNativeSize();
        // A centred line sits at 0 because its pivot is its middle. A right-aligned one has its
        // pivot on the right edge, so its width is added to the left start: 20 with a width of 45
        // gives 65.
        float x = IsCentred(alignment) ? 0.0f : p._position.x / scaleX;
        if (IsRight(alignment)) x += p._width;
        rect->SetAnchoredPosition(platform::Vector2(x, p._position.y));
        _lines.emplace_back(image);
        lineColors_.push_back(p._color);
    }
}

// Scales only the alpha: a resting alpha of 0.5 becomes 0.35 at a share of 0.7, and a share of 1
// brings back the resting colour. Entries whose image, sprite or texture is gone are skipped
// without shifting the others' colours.
void LinkText::PaintUnderlines(float alphaShare) {
    for (size_t i = 0; i < _lines.size(); ++i) {
        platform::Image* image = _lines[i].get();
        if (!image || !image->sprite()) continue;
        platform::Texture2D* texture = image->sprite()->texture().get();
        if (!texture) continue;
        // Painted from the resting colour, so press and release restore it exactly.
        platform::Color color = lineColors_[i];
        color.a *= alphaShare;
        const platform::Color32 pixel(color);
        for (int y = 0; y < texture->height(); ++y)
            for (int x = 0; x < texture->width(); ++x) texture->SetPixel32(x, y, pixel);
        image->SetVerticesDirty();
    }
}

void LinkText::OnPointerDown(platform::PointerEventData& /*eventData*/) {
    PaintUnderlines(kPressedAlpha);
}

void LinkText::OnPointerUp(platform::PointerEventData& /*eventData*/) {
    PaintUnderlines(1.0f);
}

void RegisterLinkText() {
    platform::Reflect::Class<LinkText>("LinkText")
        .Base<platform::MonoBehaviour>()
        .Field("_curCharacterCount", &LinkText::_curCharacterCount, false)
        .Field("_isInitUnderline", &LinkText::_isInitUnderline, false)
        .Field("scaleX", &LinkText::scaleX, false)
        .Property("_text", [](const LinkText& l) { return l._text; })
        .Property("_lines", [](const LinkText& l) { return l._lines; })
        .Property("ClickEvent", &LinkText::ClickEvent, &LinkText::SetClickEvent)
        .Method("GetLineWidth", &LinkText::GetLineWidth)
        .Method("BuildUnderlineProperties", &LinkText::BuildUnderlineProperties);
}

}  // namespace slg
