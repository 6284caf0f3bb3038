// CleanScene: the component of the scene "CleanScene", the hand-over scene between the start scene and
// the next one: it lets a second pass, releases the old scripts and bundles, and continues to the scene
// named in LuaHelp.sChangeScene (starting the scripts afresh when that is the login scene).
#pragma once

#include "platform/runtime/Coroutine.h"
#include "platform/runtime/MonoBehaviour.h"

namespace slg {

class CleanScene : public platform::MonoBehaviour {
  public:
    static constexpr float kSettleSeconds = 1.0f;  // let the previous scene's last frames finish

    // Continues to the next scene.
    void LoadScript();

  protected:
    void Start() override;

  private:
    platform::Coroutine CleanAndContinue();
};

}  // namespace slg
