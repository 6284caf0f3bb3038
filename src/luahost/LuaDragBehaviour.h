// LuaDragBehaviour: a script behaviour that also takes UI drags ("OnBeginDrag", "OnDrag", "OnEndDrag")
// and value changes of a two-axis control ("OnValueChange" with x and y).
#pragma once

#include "luahost/LuaBehaviour.h"
#include "platform/core/Vector2.h"

namespace slg {

class LuaDragBehaviour : public LuaBehaviour {
public:
    platform::LuaFunction luaOnBeginDrag, luaOnDrag, luaOnEndDrag, luaOnValueChange;

    void OnValueChange(const platform::Vector2& vector);

protected:
    void WakeUp() override;
    void OnDestroy() override;
};

}  // namespace slg
