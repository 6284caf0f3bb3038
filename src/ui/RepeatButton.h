// RepeatButton: press, hold-repeat, release and click events. Holding raises onPress first `interval`
// seconds after the press and then every `activeInterval` (at most once a frame); a click is reported
// only for a press that did not repeat.
#pragma once

#include <memory>

#include "platform/core/Vector2.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/ui/events/EventHandlers.h"
#include "platform/ui/events/UnityEvent.h"

namespace slg {

class RepeatButton : public platform::MonoBehaviour,
                     public platform::IPointerDownHandler,
                     public platform::IPointerUpHandler,
                     public platform::IPointerClickHandler {
  public:
    using ButtonEvent = platform::UnityEvent<>;

    platform::Vector2 position;
    bool interactable = true;
    bool invokeOnce = false;
    float interval = 3.0f;
    float activeInterval = 0.1f;
    bool hadInvoke = false;
    bool isPointerDown = false;
    float recordTime = 0.0f;

    ButtonEvent& onClickDown() { return *onClickDown_; }
    ButtonEvent& onPress() { return *onPress_; }
    ButtonEvent& onRelease() { return *onRelease_; }
    ButtonEvent& onClick() { return *onClick_; }
    void RemoveAddListener();

    void OnPointerDown(platform::PointerEventData& eventData) override;
    void OnPointerUp(platform::PointerEventData& eventData) override;
    void OnPointerClick(platform::PointerEventData& eventData) override;

  protected:
    void Update() override;
    void OnDisable() override;

  private:
    friend void RegisterRepeatButton();
    std::shared_ptr<ButtonEvent> onClickDown_ = std::make_shared<ButtonEvent>();
    std::shared_ptr<ButtonEvent> onPress_ = std::make_shared<ButtonEvent>();
    std::shared_ptr<ButtonEvent> onRelease_ = std::make_shared<ButtonEvent>();
    std::shared_ptr<ButtonEvent> onClick_ = std::make_shared<ButtonEvent>();
};

void RegisterRepeatButton();

}  // namespace slg
