// AudioPoolRegistration: registers the classes of this component with the reflection registry (and
// whatever the components below it need first). Safe to call more than once.
#pragma once

namespace slg {

void RegisterAudioPool();

}  // namespace slg
