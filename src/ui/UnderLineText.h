// UnderLineText: underlines a one-line label with a row of underscores, as wide as the label's text,
// in a child label laid 2 units below it. Scripts call OnTxtUpdate after changing the text.
#pragma once

#include "platform/core/Ref.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/ui/Text.h"

namespace slg {

class UnderLineText : public platform::MonoBehaviour {
  public:
    platform::Ref<platform::Text> linktxt;    // the label on this object
    platform::Ref<platform::Text> underline;  // the underscore label made beneath it

    // Refills the underscores to the label's current width (always at least one).
    void OnTxtUpdate();
    // How many underscores of width `underscoreWidth` cover `textWidth` (nearest, ties to even; one
    // when the underscore has no width, which would otherwise never cover anything).
    static int UnderscoreCount(float textWidth, float underscoreWidth);

  protected:
    void Awake() override;
    void Start() override;
};

void RegisterUnderLineText();

}  // namespace slg
