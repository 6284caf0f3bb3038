// The world picture's classes (world renderer, snapshots, property blocks, debug lines, frames run by
// scripts) registered with the reflection registry.
#include "platform/reflect/Reflect.h"
#include "platform/render/Debug.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/WorldRenderer.h"
#include "platform/runtime/FrameRunner.h"
#include "platform/runtime/Screen.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Snapshot.h"

namespace slg::platform {

namespace {
// Until the explicit registration list lands.
const Reflect::Registrar registerWorldPicture([] {
    RegisterMaterialPropertyBlock();
    RegisterDebug();
    RegisterWorldRenderer();
    RegisterSnapshot();
    RegisterFrameRunner();
    RegisterScreen();
    RegisterTime();
});
}  // namespace

}  // namespace slg::platform
