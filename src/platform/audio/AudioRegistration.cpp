// AudioRegistration: the registration list of this component, in dependency order.
#include "platform/audio/AudioRegistration.h"

#include "platform/assets/AssetsRegistration.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSource.h"

namespace slg::platform {

void RegisterAudio() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterAssets();
    RegisterAudioSource();
    RegisterAudioOutput();
}

}  // namespace slg::platform
