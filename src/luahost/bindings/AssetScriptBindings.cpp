// Script bindings of the asset facade (AB) and of the bundle loader: the members scripts reach beyond
// the facade's own registration. Assets travel as engine objects (TextAsset, Sprite, SpriteAtlas).
#include <string>

#include "assets/AB.h"
#include "assets/AssetBundleHelper.h"
#include "platform/assets/AssetRefTraits.h"
#include "platform/assets/SpriteAtlas.h"
#include "platform/core/Singleton.h"
#include "platform/reflect/Reflect.h"

namespace slg {

using platform::AssetRef;
using platform::Reflect;
using platform::Value;

namespace {

// The quoted names are the keys that go into the registry, separate from the C++ identifiers.
// Renaming a member leaves its key alone, whereas editing a string changes what scripts have to
// ask for.
void RegisterAB() {
    Reflect::Class<AB>("AB")
        .StaticField("listPfAB", &AB::listPfAB)
        .StaticMethod("InitPfList", &AB::InitPfList)
        .StaticMethod("AddPfCell", &AB::AddPfCell)
        .StaticMethod("GetAssetText", &AB::GetAssetText)
        .StaticMethod("GetAssetSprite", &AB::GetAssetSprite)
        .StaticMethod("GetAssetTPSprite", &AB::GetAssetTPSprite)
        .StaticMethod("GetAssetAtlasSprite", &AB::GetAssetAtlasSprite)
        .StaticMethod("GetAssetMiniSprite", &AB::GetAssetMiniSprite)
        .StaticMethod("GetAssetTPSprite2", &AB::GetAssetTPSprite2)
        .StaticMethod("GetAtlas",
                      [](const std::string& bundle, const std::string& name) {
                          // GetAsset is a template, so it has no single address to register. The
                          // lambda fixes the type to SpriteAtlas and leaves bundle and name as the
                          // only arguments.
                          return AB::GetAsset<platform::SpriteAtlas>(bundle, name);
                      })
        .StaticMethod("UnloadAll", &AB::UnloadAll)
        .StaticMethod("UnloadSoCache", &AB::UnloadSoCache)
        .StaticMethod("LoadScene", &AB::LoadScene)
        .StaticMethod("AtlasPrefix", &AB::AtlasPrefix);
    // The loader mixes two kinds of member. UpdateFolder and PackagedFolder are passed by address,
    // while the lambdas wrap calls that need an object.
    Reflect::Class<AssetBundleHelper>("AssetBundleHelper")
        .StaticMethod("UnloadAB",
                      [](const std::string& bundle, bool force) {
                          // The singleton is fetched inside the body, at each call, so registering
                          // this entry does not touch the loader instance. CleanAB and
                          // CheckLocalRes follow the same pattern.
                          platform::Singleton<AssetBundleHelper>::Instance().UnloadAB(bundle, force);
                      })
        .StaticMethod(
            "CleanAB",
            [](bool releaseObj) { platform::Singleton<AssetBundleHelper>::Instance().CleanAB(releaseObj); })
        .StaticMethod("CheckLocalRes",
                      [] { return platform::Singleton<AssetBundleHelper>::Instance().CheckLocalRes(); })
        .StaticMethod("UpdateFolder", &AssetBundleHelper::UpdateFolder)
        .StaticMethod("PackagedFolder", &AssetBundleHelper::PackagedFolder);
}
}  // namespace

void RegisterAssetScriptBindings() {
    RegisterAB();
}

}  // namespace slg
