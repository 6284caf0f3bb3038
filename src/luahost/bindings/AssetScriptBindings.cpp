// Script bindings of the asset facade (AB) and of the assets it hands out. Assets travel to scripts
// as their references (classes "TextAssetRef", "SpriteRef", "SpriteAtlasRef", so the asset classes'
// own names stay free for the engine): a text asset's bytes and text, a sprite's name, an atlas's sprites.
#include <string>

#include "assets/AB.h"
#include "assets/AssetBundleHelper.h"
#include "platform/assets/SpriteAtlas.h"
#include "platform/core/Singleton.h"
#include "platform/reflect/Reflect.h"

namespace slg {

using platform::AssetRef;
using platform::Reflect;
using platform::Value;

namespace {

// The asset behind a reference, or an error naming what was asked of it.
template <typename T>
T& Live(const AssetRef<T>& asset, const char* what) {
    if (!asset) throw std::runtime_error(std::string(what) + ": the asset is none (missing or unloaded)");
    return *asset;
}

void RegisterAssets() {
    Reflect::Class<AssetRef<platform::TextAsset>>("TextAssetRef")
        .Property("name",
                  [](const AssetRef<platform::TextAsset>& a) { return Live(a, "TextAsset.name").name(); })
        .Property("text",
                  [](const AssetRef<platform::TextAsset>& a) { return Live(a, "TextAsset.text").text(); })
        .Property("bytes",
                  [](const AssetRef<platform::TextAsset>& a) {
                      const auto& bytes = Live(a, "TextAsset.bytes").bytes();
                      return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
                  })
        .Method("IsNone", [](const AssetRef<platform::TextAsset>& a) { return !a; });
    Reflect::Class<AssetRef<platform::Sprite>>("SpriteRef")
        .Property("name", [](const AssetRef<platform::Sprite>& a) { return Live(a, "Sprite.name").name(); })
        .Method("IsNone", [](const AssetRef<platform::Sprite>& a) { return !a; });
    Reflect::Class<AssetRef<platform::SpriteAtlas>>("SpriteAtlasRef")
        .Property("name",
                  [](const AssetRef<platform::SpriteAtlas>& a) { return Live(a, "SpriteAtlas.name").name(); })
        .Property("spriteCount",
                  [](const AssetRef<platform::SpriteAtlas>& a) {
                      return Live(a, "SpriteAtlas.spriteCount").spriteCount();
                  })
        .Method("GetSprite",
                [](const AssetRef<platform::SpriteAtlas>& a, const std::string& name) {
                    return Live(a, "SpriteAtlas.GetSprite").GetSprite(name);
                })
        .Method("IsNone", [](const AssetRef<platform::SpriteAtlas>& a) { return !a; });
}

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
                          return AB::GetAsset<platform::SpriteAtlas>(bundle, name);
                      })
        .StaticMethod("UnloadAll", &AB::UnloadAll)
        .StaticMethod("UnloadSoCache", &AB::UnloadSoCache)
        .StaticMethod("LoadScene", &AB::LoadScene)
        .StaticMethod("AtlasPrefix", &AB::AtlasPrefix);
    Reflect::Class<AssetBundleHelper>("AssetBundleHelper")
        .StaticMethod("UnloadAB",
                      [](const std::string& bundle, bool force) {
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

const platform::Reflect::Registrar registerAssetScriptBindings([] {
    RegisterAssets();
    RegisterAB();
});

}  // namespace
}  // namespace slg
