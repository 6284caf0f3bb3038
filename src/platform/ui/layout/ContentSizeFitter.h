// ContentSizeFitter: sizes its own rectangle to the minimum or preferred size its layout elements
// (a label, a layout group) report, per axis, keeping its anchors.
#pragma once

#include "platform/ui/UIBehaviour.h"
#include "platform/ui/layout/ILayoutElement.h"

namespace slg::platform {

class ContentSizeFitter final : public UIBehaviour, public ILayoutSelfController {
  public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    size_t LayoutSettingsDigest() const override {
        return static_cast<size_t>(horizontalFit) * 3 + static_cast<size_t>(verticalFit) + 1;
    }

    void SetLayoutHorizontal() override { HandleSelfFittingAlongAxis(0); }
    void SetLayoutVertical() override { HandleSelfFittingAlongAxis(1); }

    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void HandleSelfFittingAlongAxis(int axis);
};

}  // namespace slg::platform
