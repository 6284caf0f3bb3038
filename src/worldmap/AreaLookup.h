// AreaLookup: which area shapes lie under a map position, as the names of their scene objects in hit
// order. The map scene answers through physics ray casts; tests and tools answer from polygons.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Vector3.h"

namespace slg {

class AreaLookup {
  public:
    virtual ~AreaLookup() = default;
    virtual std::vector<std::string> HitNames(const platform::Vector3& position) const = 0;
};

}  // namespace slg
