// WorldmapRegistration: the registration list of the world map, in dependency order.
#pragma once

namespace slg {

void RegisterWorldmap();

}  // namespace slg
