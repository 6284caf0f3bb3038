// LuaDragBehaviour: a script behaviour that also takes UI drags ("OnBeginDrag", "OnDrag", "OnEndDrag",
// each with the pointer event data) and value changes of a two-axis control ("OnValueChange" with x
// and y).
#pragma once

#include "luahost/LuaBehaviour.h"
#include "platform/core/Vector2.h"
#include "platform/ui/events/EventHandlers.h"

namespace slg {

class LuaDragBehaviour : public LuaBehaviour,
                         public platform::IBeginDragHandler,
                         public platform::IDragHandler,
                         public platform::IEndDragHandler {
  public:
    platform::LuaFunction luaOnBeginDrag, luaOnDrag, luaOnEndDrag, luaOnValueChange;

    void OnBeginDrag(platform::PointerEventData& eventData) override;
    void OnDrag(platform::PointerEventData& eventData) override;
    void OnEndDrag(platform::PointerEventData& eventData) override;
    void OnValueChange(const platform::Vector2& vector);

  protected:
    void WakeUp() override;
    void OnDestroy() override;

  private:
    // The script gets its own copy of the event data (it may keep it past the call); marking the
    // copy used marks the event used.
    static void Deliver(const platform::LuaFunction& function, platform::PointerEventData& eventData);
};

}  // namespace slg
