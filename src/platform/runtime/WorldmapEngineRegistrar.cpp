// Registers the animator and the random generator with the reflection registry.
#include "platform/reflect/Reflect.h"
#include "platform/runtime/Animator.h"
#include "platform/runtime/Random.h"

namespace slg::platform {
namespace {
// Until the explicit registration list lands.
const Reflect::Registrar registerWorldmapEngineAdditions([] {
    RegisterAnimator();
    RegisterRandom();
});
}  // namespace
}  // namespace slg::platform
