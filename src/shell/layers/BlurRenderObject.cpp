// BlurRenderObject: enqueuing the scene blur, and installing both blur features.
#include "shell/layers/BlurRenderObject.h"

#include <algorithm>

#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderPipeline.h"
#include "platform/render/SeparableBlur.h"
#include "platform/scene/SceneObject.h"
#include "shell/layers/BlurUIRenderObject.h"

namespace slg {

// Decides for each camera render whether a blur capture is enqueued, and adds both blur features
// to the pipeline. Create must run first: until it has built the pass, AddRenderPasses returns
// without doing anything. Derived features replace only MakePass, and the arming check reaches
// their pass through the virtual Armed.
BlurRenderObject::BlurRenderObject() {
    name = "MyObjectsFeature";
}

void BlurRenderObject::Create() {
    // A material set beforehand is kept, and one made here is reused if Create runs again.
    if (!settings.Mat)
        settings.Mat = platform::AssetRef<platform::Material>(
            std::make_shared<platform::Material>("BlurMaterial", platform::SeparableBlur::kShaderName));
    // MakePass is called here and not in the constructor, where a derived override would not yet
    // be reached.
    pass_ = MakePass();
}

std::unique_ptr<BlurObjectsPass> BlurRenderObject::MakePass() const {
    return std::make_unique<BlurObjectsPass>(settings);
}

bool BlurRenderObject::CameraTakesPart(const std::string& cameraName) {
    return cameraName != "SceneCamera" && cameraName != "MailCamera";
}

void BlurRenderObject::AddRenderPasses(platform::ScriptableRenderer& renderer,
                                       platform::RenderingData& renderingData) {
    const platform::Camera* camera = renderingData.cameraData.camera;
    if (!pass_ || camera == nullptr || !CameraTakesPart(camera->gameObject()->name())) return;
    if (!pass_->Armed()) return;
    // Must be set before the pass runs, as Record reads it for the first blit.
    pass_->passSource = renderer.cameraColorTarget();
    // The renderer gets a plain pointer; the feature keeps ownership of the pass.
    renderer.EnqueuePass(pass_.get());
}

void BlurRenderObject::InstallBlurFeatures() {
    const auto& features = platform::RenderPipeline::rendererFeatures();
    // The null probe is never dereferenced; it only carries the feature type into the lambda.
    auto present = [&features](auto* probe) {
        using Feature = std::remove_pointer_t<decltype(probe)>;
        // Compares exact types. BlurUIRenderObject derives from BlurRenderObject, so a
        // dynamic_cast would take an installed UI feature for the scene one and leave the scene
        // blur out.
        return std::any_of(features.begin(), features.end(),
                           [](const auto& f) { return f && typeid(*f) == typeid(Feature); });
    };
    if (!present(static_cast<BlurRenderObject*>(nullptr)))
        platform::RenderPipeline::AddRendererFeature(std::make_shared<BlurRenderObject>());
    if (!present(static_cast<BlurUIRenderObject*>(nullptr)))
        platform::RenderPipeline::AddRendererFeature(std::make_shared<BlurUIRenderObject>());
}

void RegisterBlurRenderObject() {
    platform::Reflect::Class<BlurRenderObject>("BlurRenderObject")
        .StaticMethod("InstallBlurFeatures", &BlurRenderObject::InstallBlurFeatures);
}

}  // namespace slg
