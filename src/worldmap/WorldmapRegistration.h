// The world map's classes, registered with the reflection registry in one ordered list.
#pragma once

namespace slg {

void RegisterWorldmap();

}  // namespace slg
