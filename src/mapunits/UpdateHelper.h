// UpdateHelper: the batched sweep over the soldier sprites. A sweep starts every myInterval seconds
// and steps countPreFrame sprites per frame until it has been through the list, so every sprite is
// stepped about once per interval however many there are. Sprites that are gone or were told to stop
// leave the list as the sweep passes them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"

namespace slg {

class UpdateMaterial;

class UpdateHelper {
  public:
    static constexpr int kMinCountPerFrame = 100;

    UpdateHelper() { updateList.reserve(1024); }
    static UpdateHelper& Instance();

    std::vector<platform::Ref<UpdateMaterial>> updateList;
    std::int32_t countPreFrame = kMinCountPerFrame;
    std::int32_t curIndex = 0;
    float myInterval = 0.1f;
    float actTime = 0.0f;

    void RegisterSoldier(UpdateMaterial* m);
    void Update();
    void UpdateCount();
    void Clear();
};

void RegisterUpdateHelper();

}  // namespace slg
