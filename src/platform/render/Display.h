// Display: the screen's colour buffer, which cameras without a target texture render into. It follows
// the screen's size (a resize drops its contents).
#pragma once

#include "platform/assets/AssetRef.h"
#include "platform/render/RenderTexture.h"

namespace slg::platform {

class Display {
  public:
    static int renderingWidth();
    static int renderingHeight();
    // The screen buffer, resized to the screen when that changed.
    static AssetRef<RenderTexture> colorBuffer();
    static void ResetForTests();
};

}  // namespace slg::platform
