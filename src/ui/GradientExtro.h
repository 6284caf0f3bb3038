// GradientExtro: a vertical colour gradient over its graphic's mesh (text or image): each vertex takes
// the colour between bottomColor and topColor at its height within the mesh, replacing its own.
#pragma once

#include "platform/core/Color32.h"
#include "platform/ui/BaseMeshEffect.h"

namespace slg {

class GradientExtro : public platform::BaseMeshEffect {
  public:
    platform::Color32 topColor{255, 255, 255, 255};
    platform::Color32 bottomColor{0, 0, 0, 255};

    void ModifyMesh(platform::VertexHelper& vh) override;
};

void RegisterGradientExtro();

}  // namespace slg
