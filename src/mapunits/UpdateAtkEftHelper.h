// UpdateAtkEftHelper: steps every registered projectile once per frame, in registration order;
// projectiles whose objects are gone leave the list.
#pragma once

#include <vector>

#include "platform/core/Ref.h"

namespace slg {

class LongRageAtkEft;

class UpdateAtkEftHelper {
  public:
    UpdateAtkEftHelper() { updateList.reserve(1024); }
    static UpdateAtkEftHelper& Instance();

    std::vector<platform::Ref<LongRageAtkEft>> updateList;

    void RegistAtkEft(LongRageAtkEft* atkEft);
    void Update();
    void Clear() { updateList.clear(); }
};

void RegisterUpdateAtkEftHelper();

}  // namespace slg
