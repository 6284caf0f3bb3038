// The map units' classes in the registry, in order.
#pragma once

namespace slg {

void RegisterMapunits();

}  // namespace slg
