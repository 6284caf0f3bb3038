// TopLayer: the registered window layer and its camera.
#include "shell/layers/TopLayer.h"

#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "shell/layers/LayerCamera.h"

namespace slg {

void TopLayer::Awake() {
    // A layer placed in a scene registers itself when none is registered yet.
    if (!_instance) _instance = this;
}

void TopLayer::Start() {
    SetCamera();
}

void TopLayer::OnDestroy() {
    if (_instance.get() == this) _instance.reset();
}

void TopLayer::SetCamera() {
    if (platform::Canvas* canvas = GetComponent<platform::Canvas>()) LayerCamera::Apply(*canvas);
    if (auto* scaler = GetComponent<platform::CanvasScaler>()) scaler->matchWidthOrHeight = 1.0f;
}

void RegisterTopLayer() {
    platform::Reflect::Class<TopLayer>("TopLayer")
        .Base<WindowCanvasLayer>()
        .StaticProperty("Instance", [] { return TopLayer::Instance(); })
        .Method("SetCamera", &TopLayer::SetCamera);
}

}  // namespace slg
