// MapunitsRegistration: registers the map units' classes with the reflection registry (and whatever the
// components below them need first). Safe to call more than once.
#pragma once

namespace slg {

void RegisterMapunits();

}  // namespace slg
