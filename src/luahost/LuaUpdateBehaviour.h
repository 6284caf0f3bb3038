// LuaUpdateBehaviour: a script behaviour that also gets a per-frame "update", and that runs the
// binding's maintenance step about once a second for all update behaviours together.
#pragma once

#include "luahost/LuaBehaviour.h"

namespace slg {

class LuaUpdateBehaviour : public LuaBehaviour {
  public:
    platform::LuaFunction luaUpdate;

  protected:
    void WakeUp() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace slg
