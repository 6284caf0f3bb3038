// NonDrawingGraphic: a graphic that draws nothing but takes pointer hits over its rectangle, for
// invisible touch zones (a hit area larger than the button it serves).
#pragma once

#include "platform/ui/Graphic.h"

namespace slg::platform {

class NonDrawingGraphic : public Graphic {
  protected:
    void OnPopulateMesh(VertexHelper& vh) override;
};

void RegisterNonDrawingGraphic();

}  // namespace slg::platform
