// LuaHelp's text measuring: fitting a text into a width with the built-in font, the way a label of
// that font would lay it out on one line.
#include <stdexcept>

#include "luahost/LuaHelp.h"
#include "platform/assets/BuiltinFonts.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/FontAtlas.h"
#include "platform/ui/Utf8.h"

namespace slg {

using platform::FontAtlas;
using platform::Utf8;

namespace {
constexpr const char* kMeasuringFont = "Arial.ttf";

FontAtlas& MeasuringAtlas() {
    const auto font = platform::BuiltinFonts::Get(kMeasuringFont);
    if (!font) throw std::runtime_error("LuaHelp: the built-in font is missing");
    return FontAtlas::Of(font);
}

// The advances of the text's characters, asked of the font after it prepared them.
std::vector<int> Advances(const std::vector<char32_t>& characters, int size) {
    FontAtlas& atlas = MeasuringAtlas();
    atlas.RequestCharacters(characters, size, platform::FontStyle::Normal);
    std::vector<int> advances;
    advances.reserve(characters.size());
    for (char32_t c : characters)
        advances.push_back(atlas.Character(c, size, platform::FontStyle::Normal).advance);
    return advances;
}
}  // namespace

int LuaHelp::MeasureWidth(std::string_view text, int size) {
    int width = 0;
    for (int advance : Advances(Utf8::Decode(text), size)) width += advance;
    return width;
}

std::string LuaHelp::GetStringByLen(const std::string& message, int maxLen, int size, bool append,
                                    const std::string& strAppend) {
    const std::vector<char32_t> characters = Utf8::Decode(message);
    const std::vector<int> advances = Advances(characters, size);
    int width = 0;
    std::size_t fitting = 0;
    for (int advance : advances) {
        width += advance;
        if (width <= maxLen) ++fitting;
    }
    if (width >= maxLen || !append) {
        // Whole characters: a cut inside a multi-byte character would leave broken text.
        if (fitting == characters.size()) return message;
        return Utf8::Encode(std::vector<char32_t>(characters.begin(), characters.begin() + fitting));
    }
    const int appendWidth = MeasureWidth(strAppend, size);
    if (appendWidth == 0) return message;
    std::string padded = message;
    for (int copies = (maxLen - width) / appendWidth; copies > 0; --copies) padded += strAppend;
    return padded;
}

void RegisterLuaHelpText() {
    platform::Reflect::Class<LuaHelp>("LuaHelp").StaticMethod("GetStringByLen", &LuaHelp::GetStringByLen);
}

}  // namespace slg
