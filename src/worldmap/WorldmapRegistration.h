// WorldmapRegistration: the world map's classes registered with the reflection registry, in order.
#pragma once

namespace slg {

void RegisterWorldmap();

}  // namespace slg
