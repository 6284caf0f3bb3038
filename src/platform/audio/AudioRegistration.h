// AudioRegistration: the registration list of this component.
#pragma once

namespace slg::platform {

void RegisterAudio();

}  // namespace slg::platform
