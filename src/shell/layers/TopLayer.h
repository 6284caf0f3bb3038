// TopLayer: the layer of the game's window canvases (ten draw orders apart, so a blur layer fits one
// below any window). The HUD makes it from the template "TopLayer" of bundle "pf" on first use.
#pragma once

#include "platform/core/Ref.h"
#include "shell/layers/WindowCanvasLayer.h"

namespace slg {

class TopLayer : public WindowCanvasLayer {
  public:
    static constexpr int kOrderStep = 10;

    // The registered top layer; none before one woke or after it was destroyed.
    static TopLayer* Instance() { return _instance.get(); }
    static void SetInstance(TopLayer* layer) { _instance = layer; }

    // The canvas draws for the camera of the object "UICamera", else for the main camera, and its
    // scaler matches the screen's height.
    void SetCamera();

  protected:
    int orderStep() const override { return kOrderStep; }
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    static inline platform::Ref<TopLayer> _instance;
};

}  // namespace slg
