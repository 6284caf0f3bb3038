// BlurUIObjectsPass: counting down the UI blur's renders.
#include "shell/layers/BlurUIObjectsPass.h"

#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "shell/layers/BlurLayer.h"

namespace slg {

// Arms the inherited capture by a counter in place of a flag: OnSceneUIShot sets OpenUI to 2, and
// each executed pass takes one off until 0 disarms it.
bool BlurUIObjectsPass::Armed() const {
    return BlurLayer::OpenUI > 0;
}

void BlurUIObjectsPass::Consume() {
    if (BlurLayer::OpenUI > 0) --BlurLayer::OpenUI;
}

void RegisterBlurUIObjectsPass() {
    platform::Reflect::Class<BlurUIObjectsPass>("BlurUIObjectsPass").Base<BlurObjectsPass>();
}

}  // namespace slg
