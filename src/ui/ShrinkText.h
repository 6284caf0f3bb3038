// ShrinkText: a label that, with best fit on, takes the largest font size between its best-fit
// maximum and minimum at which its whole text is visible (every UTF-16 unit on a visible line; markup
// is never visible, so a text with tags ends at the minimum). VisibleLines is the line count of the
// last layout. The layouts it tries come from the shared layout cache, so a text shown again in the
// same rectangle (a recycled cell) is not fitted again.
#pragma once

#include <array>
#include <memory>

#include "platform/ui/Text.h"
#include "platform/ui/TextGenerationSettings.h"
#include "platform/ui/TextGenerator.h"
#include "platform/ui/UIVertex.h"

namespace slg {

class ShrinkText : public platform::Text {
  public:
    int VisibleLines() const { return visibleLines_; }
    // The layout the mesh is built from (tries the sizes when best fit is on).
    std::shared_ptr<const platform::TextGenerator> _UseFitSettings() const;

  protected:
    void OnPopulateMesh(platform::VertexHelper& vh) override;

  private:
    // Tries the sizes from the best-fit maximum down; the first that shows the whole text, or the minimum.
    std::shared_ptr<const platform::TextGenerator> FitFontSize(
        platform::TextGenerationSettings settings) const;

    int visibleLines_ = 0;
};

void RegisterShrinkText();

}  // namespace slg
