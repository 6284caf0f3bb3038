// PhysicsAreaLookup: a ray straight down from 1 unit above the position, 1000 units long, against the
// layer "AreaConnect" only; every collider hit, nearest first.
#pragma once

#include "worldmap/AreaLookup.h"

namespace slg {

class PhysicsAreaLookup final : public AreaLookup {
  public:
    std::vector<std::string> HitNames(const platform::Vector3& position) const override;
};

}  // namespace slg
