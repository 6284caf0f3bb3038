// RenderingData: what a render pass knows about the camera render it is part of.
#pragma once

#include "platform/render/RenderTexture.h"

namespace slg::platform {

class Camera;

struct CameraData {
    Camera* camera = nullptr;
    // The size and format of the camera's target (its pixel rect).
    RenderTextureDescriptor cameraTargetDescriptor;
};

struct RenderingData {
    CameraData cameraData;
};

}  // namespace slg::platform
