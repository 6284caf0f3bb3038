// RenderRegistration: the registration list of this component, in dependency order.
#include "platform/render/RenderRegistration.h"

#include "platform/assets/AssetsRegistration.h"
#include "platform/render/AnimationCurve.h"
#include "platform/render/AnimationState.h"
#include "platform/render/Camera.h"
#include "platform/render/Debug.h"
#include "platform/render/Graphics.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "platform/render/SeparableBlur.h"
#include "platform/render/Shader.h"
#include "platform/render/ShaderPrograms.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/VideoPlayer.h"
#include "platform/render/WorldRenderer.h"
#include "platform/render/WorldShaders.h"

namespace slg::platform {

// Runs the registration of the assets component and then of the render types, once per process
// however often it is called. Class entries go through a nested Reflection struct, which can bind
// private members such as MeshFilter's sharedMesh_; the others are free functions. The flag is a
// plain bool without locking, so the first call belongs on a single thread.
void RegisterRender() {
    static bool registered = false;
    if (registered) return;
    // Set before the calls below, so a registration that leads back here returns at once instead
    // of recursing.
    registered = true;
    // Comes first, as later entries name asset types, such as Mesh in MeshFilter and Texture2D in
    // the property block's methods.
    RegisterAssets();
    Camera::Reflection::Register();
    Graphics::Reflection::Register();
    LineRenderer::Reflection::Register();
    MeshFilter::Reflection::Register();
    MeshRenderer::Reflection::Register();
    RenderTexture::Reflection::Register();
    Renderer::Reflection::Register();
    Shader::Reflection::Register();
    RegisterShaderPrograms();
    RegisterSeparableBlur();
    SpriteRenderer::Reflection::Register();
    RegisterKeyframe();
    RegisterAnimationCurve();
    RegisterAnimationState();
    RegisterTextMesh();
    RegisterMaterialPropertyBlock();
    RegisterDebug();
    RegisterWorldRenderer();
    RegisterWorldShaders();
    RegisterVideoPlayer();
}

}  // namespace slg::platform
