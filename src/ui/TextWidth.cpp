// TextWidth: glyph advances summed per code point; cutting at the limit.
#include "ui/TextWidth.h"

#include <cstdlib>
#include <vector>

#include "platform/base/Log.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/FontAtlas.h"
#include "platform/ui/Utf8.h"

namespace slg {

namespace {

struct CodePoint {
    size_t start = 0;  // byte offset in the text
    size_t end = 0;    // one past its last byte
    int advance = 0;
};

// Each code point of the text with its advance in the label's font; empty without a label or font.
std::vector<CodePoint> Measure(const platform::Text* label, const std::string& message) {
    std::vector<CodePoint> points;
    if (!label || !label->font()) return points;
    platform::FontAtlas& atlas = platform::FontAtlas::Of(label->font());
    const int size = label->fontSize();
    const platform::FontStyle style = label->fontStyle();
    atlas.RequestCharactersInTexture(message, size, style);
    size_t pos = 0;
    while (pos < message.size()) {
        const size_t start = pos;
        const char32_t c = platform::Utf8::DecodeNext(message, pos);
        points.push_back({start, pos, atlas.Character(c, size, style).advance});
    }
    return points;
}

}  // namespace

void TextWidth::Awake() {
    suffixWidth = CalculateLengthOfText(suffix);
}

int TextWidth::CalculateLengthOfText(const std::string& message) const {
    int width = 0;
    for (const CodePoint& p : Measure(text.get(), message)) width += p.advance;
    return width;
}

std::string TextWidth::StripLength(const std::string& input, int maxWidth) const {
    const std::vector<CodePoint> points = Measure(text.get(), input);
    int width = 0;
    size_t kept = 0;
    for (const CodePoint& p : points) {
        if (width + p.advance > maxWidth) {
            platform::Log::InfoF("newLength {0},  totalLength {1}: ", width + p.advance, width);
            // The glyph across the limit stays when it ends at least as close to the limit as the
            // text would without it.
            if (std::abs(maxWidth - width) >= std::abs(width + p.advance - maxWidth)) {
                width += p.advance;
                kept = p.end;
            }
            break;
        }
        width += p.advance;
        kept = p.end;
    }
    platform::Log::InfoF("totalLength {0} : ", width);
    return input.substr(0, kept);
}

std::string TextWidth::StripLengthWithSuffix(const std::string& input, int maxWidth) const {
    if (CalculateLengthOfText(input) > maxWidth) return StripLength(input, maxWidth - suffixWidth) + suffix;
    return input;
}

void TextWidth::InterceptString() {
    if (!text) return;
    text->SetText(StripLengthWithSuffix(text->text(), MAX_WIDTH));
}

void RegisterTextWidth() {
    platform::Reflect::Class<TextWidth>("TextWidth")
        .Base<platform::MonoBehaviour>()
        .Field("text", &TextWidth::text)
        .Field("MAX_WIDTH", &TextWidth::MAX_WIDTH)
        .Field("suffixWidth", &TextWidth::suffixWidth, false)
        .StaticProperty("suffix", [] { return std::string(TextWidth::suffix); })
        .Method("CalculateLengthOfText", &TextWidth::CalculateLengthOfText)
        .Method("StripLength", &TextWidth::StripLength)
        .Method("StripLengthWithSuffix", &TextWidth::StripLengthWithSuffix)
        .Method("InterceptString", &TextWidth::InterceptString);
}

}  // namespace slg
