// BaseEventData: what every UI event carries: the input module that sent it, the event system's
// selection, and a used flag a handler may set to stop others acting on it.
#pragma once

#include "platform/core/Ref.h"

namespace slg::platform {

class BaseInputModule;
class EventSystem;
class SceneObject;

class BaseEventData {
  public:
    explicit BaseEventData(EventSystem* eventSystem) : eventSystem_(eventSystem) {}
    virtual ~BaseEventData() = default;

    bool used() const { return used_; }
    void Use() { used_ = true; }
    void Reset() { used_ = false; }

    EventSystem* eventSystem() const { return eventSystem_; }
    BaseInputModule* currentInputModule() const;
    SceneObject* selectedObject() const;
    void SetSelectedObject(SceneObject* object);

  private:
    EventSystem* eventSystem_;
    bool used_ = false;
};

// A navigation move (arrow keys, gamepad); navigation is not driven by this engine's input module.
class AxisEventData : public BaseEventData {
  public:
    using BaseEventData::BaseEventData;
};

}  // namespace slg::platform
