// RenderTargetIdentifier: names what a command renders into or reads from: the camera's own target,
// a render texture, or a temporary texture by property id.
#pragma once

#include <string_view>

#include "platform/assets/AssetRef.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"

namespace slg::platform {

enum class BuiltinRenderTextureType { None = 0, CurrentActive = 1, CameraTarget = 2 };

struct RenderTargetIdentifier {
    BuiltinRenderTextureType type = BuiltinRenderTextureType::None;
    AssetRef<RenderTexture> texture;
    int nameID = -1;

    RenderTargetIdentifier() = default;
    RenderTargetIdentifier(BuiltinRenderTextureType builtin)
        : type(builtin) {}  // NOLINT(google-explicit-constructor)
    RenderTargetIdentifier(AssetRef<RenderTexture> rt)
        : texture(std::move(rt)) {}                 // NOLINT(google-explicit-constructor)
    RenderTargetIdentifier(int id) : nameID(id) {}  // NOLINT(google-explicit-constructor)
    RenderTargetIdentifier(std::string_view name)
        : nameID(Shader::PropertyToID(name)) {}  // NOLINT(google-explicit-constructor)

    bool operator==(const RenderTargetIdentifier& o) const {
        return type == o.type && texture == o.texture && nameID == o.nameID;
    }
};

}  // namespace slg::platform
