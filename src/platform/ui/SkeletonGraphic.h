// SkeletonGraphic: a skeletal animation shown on the UI canvas. It plays the animations of its
// skeleton data through an AnimationState stepped every frame by the frame's delta time and its own
// time scale; the starting animation plays from the first frame. The skeleton's attachments are not
// modelled, so it draws nothing of its own; pointer hits use its rectangle as any graphic's do.
#pragma once

#include <memory>
#include <string>

#include "platform/assets/AssetRef.h"
#include "platform/assets/SkeletonData.h"
#include "platform/render/AnimationState.h"
#include "platform/ui/MaskableGraphic.h"

namespace slg::platform {

class SkeletonGraphic : public MaskableGraphic {
  public:
    AssetRef<SkeletonData> skeletonDataAsset;
    std::string startingAnimation;
    bool startingLoop = false;
    float timeScale = 1.0f;
    // While set, frames do not advance the animation.
    bool freeze = false;

    // The playing state, made from the skeleton data on first use (or by Initialize); nullptr without
    // skeleton data.
    const std::shared_ptr<AnimationState>& AnimationStatePtr();
    AnimationState* animationState() { return AnimationStatePtr().get(); }
    // Builds the state afresh from the data (listeners and tracks go) when `overwrite` or when there
    // is none yet, and starts the starting animation.
    void Initialize(bool overwrite);
    // Advances the animation by `delta` seconds (scaled by timeScale).
    void UpdateAnimation(float delta);

  protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnPopulateMesh(VertexHelper& vh) override;

  private:
    std::shared_ptr<AnimationState> state_;
};

void RegisterSkeletonGraphic();

}  // namespace slg::platform
