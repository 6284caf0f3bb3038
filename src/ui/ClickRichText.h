// ClickRichText: finds the <link=ID> under a click on a rich text label and hands the link's ID to a
// script callback (linkUrl(ID)). Clicks on plain text, and clicks while no callback is set, do nothing.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Ref.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/ui/Text.h"
#include "platform/ui/events/EventHandlers.h"

namespace slg {

class ClickRichText : public platform::MonoBehaviour, public platform::IPointerClickHandler {
  public:
    // The camera clicks are seen through.
    static constexpr const char* kCameraObject = "UICamera";

    platform::Ref<platform::Text> text;             // the label (its own object's when unset)
    std::function<void(std::string)> setluaAction;  // linkUrl(ID)

    void OnPointerClick(platform::PointerEventData& eventData) override;

  protected:
    void Awake() override;
    void OnDestroy() override;
};

void RegisterClickRichText();

}  // namespace slg
