// FogAnimation: plays the fog's show or hide state on its object's animator, shows `root` while it
// runs and calls the end callback once when it ends.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/runtime/Animator.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/scene/SceneObject.h"

namespace slg {

class FogAnimation : public platform::MonoBehaviour {
  public:
    using Callback = std::function<void()>;

    std::vector<platform::Ref<platform::SceneObject>> fogs;
    bool playEnd = true;
    platform::Ref<platform::SceneObject> root;
    Callback playStartFunc;
    Callback playEndFunc;
    platform::Ref<platform::Animator> fogAni;

    void Awake() override;
    void PlayAnimation(bool bShow, const Callback& start, const Callback& end);
    void PlayEnd();
    bool GetPlayEnd() const { return playEnd; }
};

void RegisterFogAnimation();

}  // namespace slg
