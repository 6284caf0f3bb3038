// RuntimeRegistration: the registration list of this component, in dependency order.
#include "platform/runtime/RuntimeRegistration.h"

#include "platform/runtime/FrameRunner.h"
#include "platform/runtime/Screen.h"
#include "platform/runtime/TimeRegistration.h"
#include "platform/scene/SceneRegistration.h"

namespace slg::platform {

// Registers the scene types first, then the runtime types that follow them, at most once per
// process.
void RegisterMonoBehaviour();
void RegisterAnimator();
void RegisterRandom();
void RegisterStopwatch();

void RegisterRuntime() {
    static bool registered = false;
    if (registered) return;
    // Set before the calls, so a nested call returns at once; after an exception partway, a later
    // call does not resume the list.
    registered = true;
    RegisterScene();
    RegisterMonoBehaviour();
    RegisterTime();
    RegisterScreen();
    RegisterFrameRunner();
    RegisterAnimator();
    RegisterRandom();
    RegisterStopwatch();
}

}  // namespace slg::platform
