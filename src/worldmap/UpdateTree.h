// UpdateTree: on a tree mesh, gives its renderer its own shader index ("_Index") through a property
// block, so every tree shares one material and still picks its own variant.
#pragma once

#include <cstdint>

#include "platform/runtime/MonoBehaviour.h"

namespace slg {

class UpdateTree : public platform::MonoBehaviour {
  public:
    int32_t Index = 0;

    // Applies Index again (after a script changed it).
    void SetIndex();
    // Sets "_Index" of this object's mesh renderer to `index`; the shared material stays as it is.
    void SetMat(int32_t index);

  protected:
    void Awake() override;
};

void RegisterUpdateTree();

}  // namespace slg
