// TopLayerFixScale: a second window layer whose canvases keep a fixed scale; its windows are two draw
// orders apart.
#pragma once

#include "platform/core/Ref.h"
#include "shell/layers/WindowCanvasLayer.h"

namespace slg {

class TopLayerFixScale : public WindowCanvasLayer {
  public:
    static constexpr int kOrderStep = 2;

    static TopLayerFixScale* Instance() { return _instance.get(); }

  protected:
    int orderStep() const override { return kOrderStep; }
    void Awake() override;
    void OnDestroy() override;

  private:
    static inline platform::Ref<TopLayerFixScale> _instance;
};

}  // namespace slg
