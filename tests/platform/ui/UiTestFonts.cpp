// UiTestFonts: fonts decoded from the installed font files.
#include "UiTestFonts.h"

#include "support/AssetFiles.h"

namespace slg::test {

namespace {

// Decodes a font file on the first request and keeps the result in a function-local static, so
// later calls read no file and tests share one font object, including whatever is cached for it.
platform::AssetRef<platform::Font> Load(const std::filesystem::path& path, const char* name) {
    return platform::AssetRef<platform::Font>(platform::Font::Decode(name, ReadFile(path)));
}

}  // namespace

platform::AssetRef<platform::Font> LatinFont() {
    static const auto font = Load(LatinFontPath(), "DejaVuSans");
    return font;
}

platform::AssetRef<platform::Font> CjkFont() {
    static const auto font = Load(CjkFontPath(), "wqy-microhei");
    return font;
}

}  // namespace slg::test
