// WorldShaders: a table from shader name to program, filled at registration (main thread only).
#include "platform/render/WorldShaders.h"

#include <map>
#include <utility>

#include "platform/assets/Material.h"
#include "platform/reflect/Reflect.h"

namespace slg::platform {

namespace {
// Keeps pixel programs by shader name and builds a material's fragment from them on request. The
// map is created on first use, so a registration that runs early still finds it constructed.
std::map<std::string, WorldShaders::Program>& Programs() {
    static std::map<std::string, WorldShaders::Program> programs;
    return programs;
}
}  // namespace

void WorldShaders::Add(const std::string& shader, Program program) {
    Programs()[shader] = std::move(program);
}

WorldFragment WorldShaders::For(const Material& material) {
    const auto found = Programs().find(material.shader());
    // An entry may hold an empty std::function, and calling one throws, so it is treated like a
    // name that was not found.
    if (found == Programs().end() || !found->second) return {};
    return found->second(material);
}

bool WorldShaders::Has(const std::string& shader) {
    const auto found = Programs().find(shader);
    return found != Programs().end() && static_cast<bool>(found->second);
}

void RegisterWorldShaders() {
    Reflect::Class<WorldShaders>("WorldShaders").StaticMethod("Has", &WorldShaders::Has);
}

}  // namespace slg::platform
