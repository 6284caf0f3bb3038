// FootPrint: a pool of footprint sprites that fade out behind walking units. A tick every 0.04 s
// fades every footprint by 0.02 of alpha (about two seconds of life) and returns every faded one to
// the pool, so the fading list stays as long as two seconds of steps.
#pragma once

#include <deque>

#include "platform/core/Ref.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/scene/SceneObject.h"

namespace slg {

class FootPrint : public platform::MonoBehaviour {
  public:
    static constexpr float kFirstTick = 0.03f;
    static constexpr float kTick = 0.04f;
    static constexpr float kFadePerTick = 0.02f;
    static constexpr float kFadedAlpha = 0.01f;
    static constexpr float kStride = 0.004f;

    std::deque<platform::Ref<platform::SpriteRenderer>> fpPool;
    std::deque<platform::Ref<platform::SpriteRenderer>> fadeFP;

    // A footprint beside obj: the right foot for idx 2, else the left, turned by r about the vertical.
    void GetFootPrint(platform::SceneObject* obj, int idx, float r);
    void CleanFootPrint();
    // The fading tick (called by name).
    void FadeTick();

  protected:
    void Start() override;

  private:
    platform::SpriteRenderer* TakeIdle();
    void ReturnToPool(platform::SpriteRenderer* print);
};

void RegisterFootPrint();

}  // namespace slg
