// BlurUIRenderObject: the render-pipeline feature of the UI blur, like the scene blur's with its own
// pass and tags.
#pragma once

#include "shell/layers/BlurRenderObject.h"

namespace slg {

class BlurUIRenderObject : public BlurRenderObject {
  public:
    BlurUIRenderObject();

  protected:
    std::unique_ptr<BlurObjectsPass> MakePass() const override;
};

void RegisterBlurUIRenderObject();

}  // namespace slg
