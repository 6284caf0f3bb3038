// UiTestFonts: the real system fonts the UI tests lay text out with, loaded once per test binary.
#pragma once

#include "platform/assets/AssetRef.h"
#include "platform/assets/Font.h"

namespace slg::test {

// DejaVu Sans (Latin, no CJK glyphs).
platform::AssetRef<platform::Font> LatinFont();
// WenQuanYi Micro Hei (CJK and Latin).
platform::AssetRef<platform::Font> CjkFont();

}  // namespace slg::test
