// TimeRegistration: Time's frame values for the scripts.
#include "platform/runtime/TimeRegistration.h"

#include "platform/base/Time.h"
#include "platform/reflect/Reflect.h"

namespace slg::platform {

// Publishes the frame clock's static values to the reflection registry under the class name
// "Time". Only timeScale is registered with a setter next to its getter; the other properties are
// given a getter alone.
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

}  // namespace slg::platform
