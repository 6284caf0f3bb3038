// SeparableBlur: the blur shader's CPU program. A tent kernel of radius r pixels (weights r + 1 - |i|)
// runs along the rows, then along the columns; edge pixels repeat beyond the border, so a flat
// image stays flat. The radius is the shader parameter "_blurSizeXY" rounded to whole pixels; a
// size below 1 (or not a number) leaves the image as it is, one above kMaxRadius is held there.
#pragma once

#include "platform/render/RenderTexture.h"

namespace slg::platform {

class Material;

class SeparableBlur {
  public:
    static constexpr const char* kShaderName = "Hidden/SeparableBlur";
    static constexpr const char* kSizeProperty = "_blurSizeXY";
    // Beyond this a kernel costs more than it shows on a down-sampled capture.
    static constexpr int kMaxRadius = 64;

    // The radius in pixels a "_blurSizeXY" value gives.
    static int RadiusFor(float blurSize);
    // Blurs the texture in place.
    static void Apply(RenderTexture& texture, int radius);
    // The program registered for kShaderName.
    static void Run(RenderTexture& destination, const Material& material);
};

// Adds the program to ShaderPrograms (the engine's registration list calls it).
void RegisterSeparableBlur();

}  // namespace slg::platform
