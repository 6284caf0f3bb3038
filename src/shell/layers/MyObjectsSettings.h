// MyObjectsSettings: the settings of one blur feature of the render pipeline.
#pragma once

#include <string>

#include "platform/assets/AssetRef.h"
#include "platform/assets/Material.h"
#include "platform/render/ScriptableRenderPass.h"

namespace slg {

struct MyObjectsSettings {
    // Names the feature's command buffer.
    std::string passTag = "MyObjectsFeature";
    // When the pass runs in a camera render: after the transparent objects (the UI among them).
    platform::RenderPassEvent Event = platform::RenderPassEvent::AfterRenderingTransparents;
    // The blur material; none gives one with the separable blur shader.
    platform::AssetRef<platform::Material> Mat;
    // Divisor of the camera image's size for the working buffers.
    int DownSample = 2;
    // Blur passes over the working buffers.
    int Loop = 2;
    // Blur size; the shader reads it plus one as "_blurSizeXY".
    float Blur = 2.0f;
    std::string PassTag = "MyPassTag";
};

// Makes the settings readable and writable by scripts.
void RegisterMyObjectsSettings();

}  // namespace slg
