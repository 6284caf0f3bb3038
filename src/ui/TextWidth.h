// TextWidth: cuts a label's text to a width, with an ellipsis when it had to cut. Widths are the sums
// of the glyph advances in the label's font, size and style (font units, before canvas scaling). Texts
// are cut between code points, never inside a UTF-8 sequence, so what is left stays valid UTF-8 (it
// travels on in protobuf strings, which refuse anything else).
#pragma once

#include <string>

#include "platform/core/Ref.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/ui/Text.h"

namespace slg {

class TextWidth : public platform::MonoBehaviour {
  public:
    static constexpr const char* suffix = "...";

    platform::Ref<platform::Text> text;  // the label to cut (set in the template)
    int MAX_WIDTH = 200;                 // width limit in font units
    int suffixWidth = 0;                 // width of the ellipsis, measured at creation

    // Sum of the glyph advances of the text; 0 without a label or font.
    int CalculateLengthOfText(const std::string& message) const;
    // The longest prefix that fits in maxWidth (the glyph across the limit stays when that is closer).
    std::string StripLength(const std::string& input, int maxWidth) const;
    // The text itself when it fits, otherwise its cut prefix followed by "...".
    std::string StripLengthWithSuffix(const std::string& input, int maxWidth) const;
    // Cuts the label's own text to MAX_WIDTH.
    void InterceptString();

  protected:
    void Awake() override;
};

void RegisterTextWidth();

}  // namespace slg
