// ShaderPrograms: the CPU programs that stand in for shaders when a blit names a material. A program
// is keyed by the material's shader name; the blit first copies (resamples) the source into the
// destination, then the program filters the destination in place, reading its parameters from the
// material with the global shader values as fallback (as a shader's uniforms would). A material
// whose shader has no program blits as a plain copy.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace slg::platform {

class Material;
class RenderTexture;

class ShaderPrograms {
  public:
    using Program = std::function<void(RenderTexture& destination, const Material& material)>;

    // Replaces any program registered under the same name.
    static void Register(std::string shaderName, Program program);
    static void Unregister(std::string_view shaderName);
    // None when no program is registered under that name.
    static const Program* Find(std::string_view shaderName);
    static bool Has(std::string_view shaderName) { return Find(shaderName) != nullptr; }

    // A float parameter as a program reads it: the material's own value, else the global one.
    static float ReadFloat(const Material& material, std::string_view property);
};

// Makes the table visible to scripts ("ShaderPrograms.Has(name)").
void RegisterShaderPrograms();

}  // namespace slg::platform
