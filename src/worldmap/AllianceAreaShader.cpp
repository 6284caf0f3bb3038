// AllianceAreaShader: fill and border bands of a territory cell.
#include "worldmap/AllianceAreaShader.h"

#include "platform/assets/Material.h"
#include "platform/core/Vector4.h"

namespace slg {

namespace {
// Turns a cell material into a function that colours one pixel from its texture coordinates.
// Program reads the parameters once, with fallbacks for those the material lacks, and the returned
// function holds copies, so later material changes need a new Program call. Registration ties
// Program to the shader name.
float FloatOr(const platform::Material& material, const char* property, float fallback) {
    return material.HasProperty(property) ? material.GetFloat(property) : fallback;
}

// With width 0.12 a flagged +z side covers v from 0.88 up; where two bands meet, either flag is
// enough.
bool OnFlaggedSide(const platform::Vector4& sides, float width, const platform::Vector2& uv) {
    return (sides.x > 0.5f && uv.y >= 1.0f - width) || (sides.y > 0.5f && uv.y < width) ||
           (sides.z > 0.5f && uv.x < width) || (sides.w > 0.5f && uv.x >= 1.0f - width);
}
}  // namespace

platform::WorldFragment AllianceAreaShader::Program(const platform::Material& material) {
    const platform::Color fill = material.HasProperty("_AllianceColor") ? material.GetColor("_AllianceColor")
                                                                        : platform::Color(0, 0, 0, 0);
    const platform::Vector4 sides =
        material.HasProperty("_IsSides") ? material.GetVector("_IsSides") : platform::Vector4(0, 0, 0, 0);
    const float width = FloatOr(material, "_SideWidth", kDefaultSideWidth);
    const float sideAlpha = FloatOr(material, "_SideAlpha", kDefaultSideAlpha);
    return [fill, sides, width, sideAlpha](const platform::Color& color, const platform::Vector2& uv) {
        // A fill alpha of zero hides the border bands as well, whatever `_SideAlpha` is.
        if (fill.a <= 0.0f) return platform::Color(0, 0, 0, 0);
        const float alpha = OnFlaggedSide(sides, width, uv) ? sideAlpha : fill.a;
        return color * platform::Color(fill.r, fill.g, fill.b, alpha);
    };
}

void RegisterAllianceAreaShader() {
    platform::WorldShaders::Add(AllianceAreaShader::kShaderName, &AllianceAreaShader::Program);
}

}  // namespace slg
