// BlurUIRenderObject: the UI blur's tags and pass.
#include "shell/layers/BlurUIRenderObject.h"

#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "shell/layers/BlurUIObjectsPass.h"

namespace slg {

// Reuses the scene feature's camera filter and enqueuing with its own names, and builds a pass
// whose Armed follows the OpenUI counter.
BlurUIRenderObject::BlurUIRenderObject() {
    name = "MyUIObjectsFeature";
    // Has to be set before Create, since the pass copies passTag when it is built.
    settings.passTag = "MyUIObjectsFeature";
    settings.PassTag = "MyUIPassTag";
}

std::unique_ptr<BlurObjectsPass> BlurUIRenderObject::MakePass() const {
    return std::make_unique<BlurUIObjectsPass>(settings);
}

void RegisterBlurUIRenderObject() {
    platform::Reflect::Class<BlurUIRenderObject>("BlurUIRenderObject").Base<BlurRenderObject>();
}

}  // namespace slg
