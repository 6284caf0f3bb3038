// BuiltinFonts: built-in names resolved to the bundled DejaVu Sans, opened on first use.
#include "platform/assets/BuiltinFonts.h"

#include <fstream>
#include <iterator>

#include "platform/assets/AssetError.h"
#include "platform/assets/AssetRefTraits.h"
#include "platform/reflect/Reflect.h"

namespace slg::platform {

namespace {
std::vector<uint8_t> ReadFontFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AssetError(std::string("BuiltinFonts: cannot read ") + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

bool BuiltinFonts::IsBuiltin(const std::string& name) {
    return name == "Arial.ttf" || name == "LegacyRuntime.ttf";
}

AssetRef<Font> BuiltinFonts::Get(const std::string& name) {
    if (!IsBuiltin(name)) return {};
    // One face for every built-in name: the engine's own font is one font under two names.
    static AssetRef<Font> sans;
    if (!sans) sans = AssetRef<Font>(Font::Decode("Arial", ReadFontFile(kDejaVuSansPath)));
    return sans;
}

void RegisterBuiltinFonts() {
    Reflect::Class<BuiltinFonts>("BuiltinFonts").StaticMethod("Get", &BuiltinFonts::Get);
}

}  // namespace slg::platform
