// Graphics: CPU blits between textures and reading screen pixels. Blits copy the source into the
// destination, averaging the covered source pixels when shrinking and sampling bilinearly when
// growing; then the CPU program of the material's shader (ShaderPrograms) filters the result. A
// material whose shader has no program changes nothing.
#pragma once

#include "platform/assets/AssetRef.h"
#include "platform/assets/Material.h"
#include "platform/assets/Texture2D.h"
#include "platform/core/Rect.h"
#include "platform/render/RenderTexture.h"

namespace slg::platform {

class CommandBuffer;

class Graphics {
  public:
    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

    // A none destination means the screen buffer.
    static void Blit(const RenderTexture& source, RenderTexture* destination,
                     const Material* material = nullptr);
    static void Blit(const Texture2D& source, RenderTexture* destination, const Material* material = nullptr);
    static void Blit(const AssetRef<RenderTexture>& source, const AssetRef<RenderTexture>& destination,
                     const AssetRef<Material>& material = {});
    // Runs a command buffer outside any camera: the camera target is the screen buffer.
    static void ExecuteCommandBuffer(const CommandBuffer& buffer);
    // Copies pixels of the active render texture (or the screen) inside `source` into `target` at
    // (destX, destY); parts outside either are skipped.
    static void ReadPixels(Texture2D& target, const Rect& source, int destX, int destY);
};

}  // namespace slg::platform
