// ShaderPrograms: the table of programs by shader name.
#include "platform/render/ShaderPrograms.h"

#include <map>

#include "platform/assets/Material.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/Shader.h"

namespace slg::platform {

namespace {

// Keeps a process-wide map from shader name to filter function, built on first use, so a
// registration can't come before the map exists. The transparent comparator lets Unregister and
// Find search by string_view without making a string.
std::map<std::string, ShaderPrograms::Program, std::less<>>& Table() {
    static std::map<std::string, ShaderPrograms::Program, std::less<>> programs;
    return programs;
}

}  // namespace

void ShaderPrograms::Register(std::string shaderName, Program program) {
    Table()[std::move(shaderName)] = std::move(program);
}

void ShaderPrograms::Unregister(std::string_view shaderName) {
    auto& table = Table();
    if (auto it = table.find(shaderName); it != table.end()) table.erase(it);
}

const ShaderPrograms::Program* ShaderPrograms::Find(std::string_view shaderName) {
    const auto& table = Table();
    auto it = table.find(shaderName);
    // An empty function counts as no program, since calling it would throw. The pointer leads into
    // the map, so it holds only until that name is unregistered.
    return it == table.end() || !it->second ? nullptr : &it->second;
}

float ShaderPrograms::ReadFloat(const Material& material, std::string_view property) {
    const std::string name(property);
    if (material.HasProperty(name)) return material.GetFloat(name);
    // With neither value set, this gives 0.
    return Shader::GetGlobalFloat(property);
}

void RegisterShaderPrograms() {
    Reflect::Class<ShaderPrograms>("ShaderPrograms").StaticMethod("Has", [](const std::string& name) {
        return ShaderPrograms::Has(name);
    });
}

}  // namespace slg::platform
