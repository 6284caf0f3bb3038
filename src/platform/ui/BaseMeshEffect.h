// BaseMeshEffect: a component that rewrites the mesh of the graphic on its object; turning it on or
// off rebuilds the graphic.
#pragma once

#include "platform/ui/IMeshModifier.h"
#include "platform/ui/UIBehaviour.h"

namespace slg::platform {

class Graphic;

class BaseMeshEffect : public UIBehaviour, public IMeshModifier {
  public:
    Graphic* graphic() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace slg::platform
