// TopLayerFixScale: the registered fixed-scale window layer.
#include "shell/layers/TopLayerFixScale.h"

#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"

namespace slg {

// Keeps the first layer to wake as the shared instance; later ones leave it alone.
void TopLayerFixScale::Awake() {
    if (!_instance) _instance = this;
}

void TopLayerFixScale::OnDestroy() {
    // Only the registered layer clears the reference, so destroying a duplicate keeps the
    // instance.
    if (_instance.get() == this) _instance.reset();
}

void RegisterTopLayerFixScale() {
    platform::Reflect::Class<TopLayerFixScale>("TopLayerFixScale")
        .Base<WindowCanvasLayer>()
        .StaticProperty("Instance", [] { return TopLayerFixScale::Instance(); });
}

}  // namespace slg
