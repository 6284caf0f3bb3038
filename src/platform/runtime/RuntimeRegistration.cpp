// RuntimeRegistration: the registration list of this component, in dependency order.
#include "platform/runtime/RuntimeRegistration.h"

#include "platform/base/Time.h"
#include "platform/reflect/Reflect.h"
#include "platform/runtime/FrameRunner.h"
#include "platform/runtime/Screen.h"
#include "platform/scene/SceneRegistration.h"

namespace slg::platform {

void RegisterMonoBehaviour();
void RegisterAnimator();
void RegisterRandom();

namespace {

// Time lives in base, below the registry; scripts read it through this registration.
void RegisterTime() {
    Reflect::Class<Time>("Time")
        .StaticProperty("time", &Time::time)
        .StaticProperty("deltaTime", &Time::deltaTime)
        .StaticProperty("unscaledDeltaTime", &Time::unscaledDeltaTime)
        .StaticProperty("unscaledTime", &Time::unscaledTime)
        .StaticProperty("timeScale", &Time::timeScale, &Time::SetTimeScale)
        .StaticProperty("realtimeSinceStartup", &Time::realtimeSinceStartup)
        .StaticProperty("frameCount", &Time::frameCount);
}

}  // namespace

void RegisterRuntime() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterScene();
    RegisterMonoBehaviour();
    RegisterTime();
    RegisterScreen();
    RegisterFrameRunner();
    RegisterAnimator();
    RegisterRandom();
}

}  // namespace slg::platform
