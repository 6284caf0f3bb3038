// CanvasLayersRegistration: the registration list of this component, in dependency order.
#include "shell/layers/CanvasLayersRegistration.h"

#include "luahost/LuaHostRegistration.h"
#include "shell/layers/BlurObjectsPass.h"
#include "shell/layers/BlurRenderObject.h"
#include "shell/layers/BlurUIObjectsPass.h"
#include "shell/layers/BlurUIRenderObject.h"
#include "shell/layers/MyObjectsSettings.h"

namespace slg {

// Registers the layer and blur classes with the reflection system once per process, then installs
// the blur features. The functions declared here are defined in other source files and are linked
// by name.
void RegisterWindowCanvasLayer();
void RegisterTopLayer();
void RegisterTopLayerFixScale();
void RegisterBlurLayer();
void RegisterLayerFrame();
void RegisterLayerCamera();

void RegisterCanvasLayers() {
    static bool registered = false;
    if (registered) return;
    // Set before the calls below, so a nested call returns at once.
    registered = true;
    RegisterLuaHost();
    RegisterWindowCanvasLayer();
    RegisterTopLayer();
    RegisterTopLayerFixScale();
    RegisterBlurLayer();
    RegisterLayerFrame();
    RegisterMyObjectsSettings();
    // Comes before the UI pass, whose registration names this class as its base.
    RegisterBlurObjectsPass();
    RegisterBlurUIObjectsPass();
    RegisterBlurRenderObject();
    RegisterBlurUIRenderObject();
    RegisterLayerCamera();
    // The build's renderer carries both blur features.
    BlurRenderObject::InstallBlurFeatures();
}

}  // namespace slg
