// LayerCamera: finding the UI camera.
#include "shell/layers/LayerCamera.h"

#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"

namespace slg {

// Picks the camera for a layer's canvas: the one on the object named "UICamera", or the main
// camera when that object or its Camera component is missing. The result can be null, which Apply
// allows for.
platform::Camera* LayerCamera::Find() {
    if (platform::SceneObject* ui = platform::SceneObject::Find("UICamera"))
        if (platform::Camera* camera = ui->GetComponent<platform::Camera>()) return camera;
    return platform::Camera::main();
}

void LayerCamera::Apply(platform::Canvas& canvas) {
    platform::Camera* camera = Find();
    canvas.SetWorldCamera(camera);
    // Only overlay canvases are switched; without a camera, the render mode stays as it was.
    if (camera != nullptr && canvas.renderMode() == platform::RenderMode::ScreenSpaceOverlay)
        canvas.SetRenderMode(platform::RenderMode::ScreenSpaceCamera);
}

void RegisterLayerCamera() {
    platform::Reflect::Class<LayerCamera>("LayerCamera").StaticMethod("Find", &LayerCamera::Find);
}

}  // namespace slg
