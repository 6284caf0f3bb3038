// AssetsRegistration: the registration list of this component, in dependency order.
#include "platform/assets/AssetsRegistration.h"

#include "platform/runtime/RuntimeRegistration.h"

namespace slg::platform {

// Runs the registration functions of the asset component, once per process. Declaring them here
// lets the list call functions defined beside their classes without including the class headers,
// so a new entry needs both a declaration and a call in RegisterAssets.
void RegisterAsset();
void RegisterAssetBundle();
void RegisterAssetBundleManifest();
void RegisterAudioClip();
void RegisterAudioMixer();
void RegisterBuiltinFonts();
void RegisterFont();
void RegisterMaterial();
void RegisterMesh();
void RegisterSubMeshDescriptor();
void RegisterResources();
void RegisterScriptableObject();
void RegisterSkeletonData();
void RegisterSprite();
void RegisterSpriteAtlas();
void RegisterTemplateAsset();
void RegisterTextAsset();
void RegisterTexture2D();

void RegisterAssets() {
    static bool registered = false;
    if (registered) return;
    // Set before the calls, so a nested call returns at once instead of recursing.
    registered = true;
    RegisterRuntime();
    // Comes ahead of the types that name Asset as their base, such as AudioClip and AudioMixer.
    RegisterAsset();
    RegisterAssetBundle();
    RegisterAssetBundleManifest();
    RegisterAudioClip();
    RegisterAudioMixer();
    RegisterBuiltinFonts();
    RegisterFont();
    RegisterMaterial();
    RegisterMesh();
    RegisterSubMeshDescriptor();
    RegisterResources();
    RegisterScriptableObject();
    RegisterSkeletonData();
    RegisterSprite();
    RegisterSpriteAtlas();
    RegisterTemplateAsset();
    RegisterTextAsset();
    RegisterTexture2D();
}

}  // namespace slg::platform
