// AB: the static asset facade; fetches assets by bundle and name, searches the template bundles for
// "pf", caches atlas sprites and loads scenes after their bundles.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "assets/AssetBundleHelper.h"
#include "platform/assets/AssetRef.h"
#include "platform/assets/Font.h"
#include "platform/assets/Material.h"
#include "platform/assets/Mesh.h"
#include "platform/assets/ScriptableObject.h"
#include "platform/assets/SkeletonData.h"
#include "platform/assets/Sprite.h"
#include "platform/assets/TemplateAsset.h"
#include "platform/assets/TextAsset.h"
#include "platform/assets/Texture2D.h"
#include "platform/base/Log.h"
#include "platform/core/Singleton.h"

namespace slg {

class AB {
  public:
    using SpriteMap = std::map<std::string, platform::AssetRef<platform::Sprite>>;

    // The template bundles searched, in order, when a template is asked for under "pf".
    static inline std::vector<std::string> listPfAB;
    // Atlas name -> sprite name -> sprite, for packed atlases.
    static inline std::map<std::string, SpriteMap> TPCache;
    // Asset name -> sprite name -> sprite, for soldier sprite sheets.
    static inline std::map<std::string, SpriteMap> SoCache;
    // Kept for the scripts; only ever reset.
    static inline std::map<std::string, std::map<std::string, platform::AssetRef<platform::Asset>>> ABCache;

    static void InitPfList();
    static void AddPfCell(const std::string& name);

    // The asset of type T from that bundle; none (with a warning when the bundle is missing) otherwise.
    template <typename T>
    static platform::AssetRef<T> GetABAsset(const std::string& bundleName, const std::string& assetName) {
        auto bundle = platform::Singleton<AssetBundleHelper>::Instance().GetAB(bundleName);
        if (!bundle) {
            LogGetAssetError(bundleName, assetName);
            return {};
        }
        return bundle->LoadAsset<T>(assetName);
    }

    // As GetABAsset; a miss under "pf" goes on through listPfAB in order.
    template <typename T>
    static platform::AssetRef<T> GetAsset(const std::string& bundleName, const std::string& assetName) {
        platform::AssetRef<T> asset = GetABAsset<T>(bundleName, assetName);
        if (!asset && bundleName == "pf") {
            for (const auto& templateBundle : listPfAB) {
                asset = GetABAsset<T>(templateBundle, assetName);
                if (asset) break;
            }
        }
        if (!asset) LogGetAssetError(bundleName, assetName);
        return asset;
    }

    // None for an empty asset name, otherwise GetAsset of that type.
    static platform::AssetRef<platform::TextAsset> GetAssetText(const std::string& bundleName,
                                                                const std::string& assetName);
    static platform::AssetRef<platform::ScriptableObject> GetAssetScriptObj(const std::string& bundleName,
                                                                            const std::string& assetName);
    static platform::AssetRef<platform::TemplateAsset> GetAssetSceneObject(const std::string& bundleName,
                                                                           const std::string& assetName);
    static platform::AssetRef<platform::Sprite> GetAssetSprite(const std::string& bundleName,
                                                               const std::string& assetName);
    static platform::AssetRef<platform::Material> GetAssetMaterial(const std::string& bundleName,
                                                                   const std::string& assetName);
    static platform::AssetRef<platform::Texture2D> GetAssetTexture(const std::string& bundleName,
                                                                   const std::string& assetName);
    static platform::AssetRef<platform::Mesh> GetAssetMesh(const std::string& bundleName,
                                                           const std::string& assetName);
    static platform::AssetRef<platform::SkeletonData> GetSkeletonAsset(const std::string& bundleName,
                                                                       const std::string& assetName);
    // "SourceHanSansCN-Heavy" comes from bundle "font_heavy", every other font from "font".
    static platform::AssetRef<platform::Font> GetFont(const std::string& assetName);

    // A sprite of a packed atlas, through TPCache; falls back to a single sprite of the prefix bundle.
    static platform::AssetRef<platform::Sprite> GetAssetTPSprite(const std::string& tpName,
                                                                 const std::string& assetName);
    static platform::AssetRef<platform::Sprite> GetAssetAtlasSprite(const std::string& atlasName,
                                                                    const std::string& assetName);
    // The single sprite `assetName` of the bundle named by the atlas prefix.
    static platform::AssetRef<platform::Sprite> GetAssetMiniSprite(const std::string& atlasName,
                                                                   const std::string& assetName);
    // Every sprite of that asset by sprite name (later ones replace earlier ones of the same name);
    // none when the bundle cannot be loaded.
    static std::optional<SpriteMap> GetAssetTPSpriteList(const std::string& bundleName,
                                                         const std::string& assetName);
    static std::optional<SpriteMap> GetAssetSoSpriteList(const std::string& bundleName,
                                                         const std::string& assetName, bool bForce);
    static platform::AssetRef<platform::Sprite> GetAssetTPSprite2(const std::string& tpName,
                                                                  const std::string& sprName);

    static void UnloadAll();
    static void UnloadSoCache(const std::string& assetName);

    // Loads the scene's bundle (the start and clean scenes are packaged and have none), then the scene.
    static void LoadScene(const std::string& sceneName);

    // The part of an atlas name before its first "_", in lower case ("Common_Icons" -> "common").
    static std::string AtlasPrefix(const std::string& atlasName);

  private:
    static void LogGetAssetError(const std::string& bundleName, const std::string& assetName) {
        platform::Log::Warning("AB GetAsset Error ===============" + bundleName + " # " + assetName);
    }
};

}  // namespace slg
