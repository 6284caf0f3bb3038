// WorldShaders: how materials of a named shader colour their pixels in the world picture, beyond the
// default "vertex colour times main texture". Game components register programs for their own shaders
// (a territory cell's fill and borders, say) from their registration; a mesh whose material names a
// registered shader draws through the program, every other mesh as before.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Vector2.h"

namespace slg::platform {

class Material;

// One pixel: the interpolated colour (vertex colour, draw colour and main texture already applied)
// and texture coordinate in, the colour to blend out.
using WorldFragment = std::function<Color(const Color& color, const Vector2& uv)>;

class WorldShaders {
  public:
    // Makes the pixel program of one material, read once per draw (so a material's parameters as they
    // are when the picture is taken are what it shows).
    using Program = std::function<WorldFragment(const Material& material)>;

    // Installs (or replaces) the program of a shader name.
    static void Add(const std::string& shader, Program program);
    // The pixel program for a material: none when its shader has no program.
    static WorldFragment For(const Material& material);
    // Whether a shader name has a program (scripts can ask: WorldShaders.Has("Map/AllianceArea")).
    static bool Has(const std::string& shader);
};

void RegisterWorldShaders();

}  // namespace slg::platform
