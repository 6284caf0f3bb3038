// BuiltinFonts: the fonts the engine carries itself, by the names scripts and components ask for
// ("Arial.ttf", "LegacyRuntime.ttf"). Each is served by the system's DejaVu Sans, the font the build
// installs; it is read once and kept for the process.
#pragma once

#include <string>

#include "platform/assets/AssetRef.h"
#include "platform/assets/Font.h"

namespace slg::platform {

class BuiltinFonts {
  public:
    static constexpr const char* kDejaVuSansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // The built-in font of that name; none for a name the engine does not carry. Throws AssetError
    // when the font file cannot be read or opened.
    static AssetRef<Font> Get(const std::string& name);
    static bool IsBuiltin(const std::string& name);
};

void RegisterBuiltinFonts();

}  // namespace slg::platform
