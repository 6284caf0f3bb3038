// ButtonDrag: a button whose drag moves an object the script hands out at the drag's start and reports
// the object it was dropped on. The dragged object follows the pointer on a canvas scaled to a height
// of 720 units centred on the screen, and is destroyed at the drop.
#pragma once

#include <functional>

#include "platform/core/Ref.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/events/EventHandlers.h"

namespace slg {

class ButtonDrag : public platform::Button,
                   public platform::IBeginDragHandler,
                   public platform::IDragHandler,
                   public platform::IEndDragHandler {
  public:
    using DragDelegate = std::function<platform::Transform*(platform::SceneObject*)>;
    using DragDelegate2 = std::function<void(platform::SceneObject*, platform::SceneObject*)>;

    ButtonDrag();
    ~ButtonDrag() override;
    // Drops both callbacks (the Lua state they belong to is going away).
    void DropScriptCallbacks();

    void InitButtonDrag(DragDelegate begdragfuc, DragDelegate2 enddragfuc);
    platform::Transform* dragged() const { return t.get(); }

    void OnBeginDrag(platform::PointerEventData& eventData) override;
    void OnDrag(platform::PointerEventData& eventData) override;
    void OnEndDrag(platform::PointerEventData& eventData) override;

  protected:
    void OnDestroy() override;

  private:
    platform::Ref<platform::Transform> t;
    DragDelegate _Beg;
    DragDelegate2 _End;
};

void RegisterButtonDrag();

}  // namespace slg
