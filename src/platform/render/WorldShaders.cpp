// WorldShaders: a table from shader name to program, filled at registration (main thread only).
#include "platform/render/WorldShaders.h"

#include <map>
#include <utility>

#include "platform/assets/Material.h"

namespace slg::platform {

namespace {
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
    if (found == Programs().end() || !found->second) return {};
    return found->second(material);
}

}  // namespace slg::platform
