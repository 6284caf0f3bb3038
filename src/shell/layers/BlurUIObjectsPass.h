// BlurUIObjectsPass: the UI blur pass: the same capture, armed for a number of camera renders
// (BlurLayer.OpenUI) instead of one.
#pragma once

#include "shell/layers/BlurObjectsPass.h"

namespace slg {

class BlurUIObjectsPass : public BlurObjectsPass {
  public:
    using BlurObjectsPass::BlurObjectsPass;

    bool Armed() const override;

  protected:
    void Consume() override;
};

void RegisterBlurUIObjectsPass();

}  // namespace slg
