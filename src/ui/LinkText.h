// LinkText: underlines every line of the label on its object, dims the underlines while the label is
// pressed, and runs a script action when the label is clicked (through a button it adds). The
// underlines are made once, on the first frame the label has a layout; later text changes keep them.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/events/EventHandlers.h"
#include "ui/UnderlineProperty.h"

namespace slg {

class LinkText : public platform::MonoBehaviour,
                 public platform::IPointerDownHandler,
                 public platform::IPointerUpHandler {
  public:
    // Underlines take this share of their alpha while the label is pressed.
    static constexpr float kPressedAlpha = 0.7f;

    platform::Ref<platform::Text> _text;
    int _curCharacterCount = 0;
    std::vector<platform::Ref<platform::Image>> _lines;
    std::function<void()> _clickEvent;
    bool _isInitUnderline = false;
    float scaleX = 1.0f;  // the screen canvas's horizontal scale

    const std::function<void()>& ClickEvent() const { return _clickEvent; }
    void SetClickEvent(std::function<void()> action) { _clickEvent = std::move(action); }

    // One property per layout line of the label.
    std::vector<UnderlineProperty> BuildUnderlineProperties() const;
    // Length of the line starting at character `start`, in canvas units: from its first character's
    // cursor to the end of its last character's advance.
    float GetLineWidth(int start) const;

    void OnPointerDown(platform::PointerEventData& eventData) override;
    void OnPointerUp(platform::PointerEventData& eventData) override;

  protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void CreateUnderlines(const std::vector<UnderlineProperty>& properties);
    void PaintUnderlines(float alphaShare);

    std::vector<platform::Color> lineColors_;  // each underline's colour at rest
};

void RegisterLinkText();

}  // namespace slg
