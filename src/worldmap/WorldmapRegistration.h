// WorldmapRegistration: the world map's classes, registered in order.
#pragma once

namespace slg {

void RegisterWorldmap();

}  // namespace slg
