// AB: the facade's non-template operations and its sprite caches.
#include "assets/AB.h"

#include "platform/assets/AssetName.h"
#include "platform/assets/AssetRefTraits.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneManager.h"

namespace slg {

using platform::AssetRef;
using platform::Sprite;

// Fills the list in the order GetAsset searches it after a miss under "pf", so when two bundles
// hold a template of the same name, the earlier one wins. Calling it again changes nothing,
// because AddPfCell skips known names.
void AB::InitPfList() {
    for (const char* name :
         {"pf_activity",      "pf_alliance",  "pf_bag",          "pf_battle",   "pf_building",
          "pf_chat",          "pf_city",      "pf_earlywarning", "pf_effect",   "pf_gift",
          "pf_guide",         "pf_hero",      "pf_hotupdate",    "pf_login",    "pf_mail",
          "pf_mainui",        "pf_map",       "pf_pantheon",     "pf_petbox",   "pf_playerinfo",
          "pf_positionlabel", "pf_roguelite", "pf_task",         "pf_testcase", "pf_world"}) {
        AddPfCell(name);
    }
}

void AB::AddPfCell(const std::string& name) {
    // A name already listed keeps its place; a second entry would only make a miss search the same
    // bundle twice.
    if (std::find(listPfAB.begin(), listPfAB.end(), name) == listPfAB.end()) listPfAB.push_back(name);
}

AssetRef<platform::TextAsset> AB::GetAssetText(const std::string& bundleName, const std::string& assetName) {
    // The typed getters that start with this test return before GetAsset, so an empty name loads
    // no bundle and logs no warning.
    if (assetName.empty()) return {};
    return GetAsset<platform::TextAsset>(bundleName, assetName);
}

AssetRef<platform::ScriptableObject> AB::GetAssetScriptObj(const std::string& bundleName,
                                                           const std::string& assetName) {
    if (assetName.empty()) return {};
    return GetAsset<platform::ScriptableObject>(bundleName, assetName);
}

AssetRef<platform::TemplateAsset> AB::GetAssetSceneObject(const std::string& bundleName,
                                                          const std::string& assetName) {
    if (assetName.empty()) return {};
    return GetAsset<platform::TemplateAsset>(bundleName, assetName);
}

// Looks for a sprite that is an asset of its own in the bundle; the atlas caches are neither read
// nor filled.
AssetRef<Sprite> AB::GetAssetSprite(const std::string& bundleName, const std::string& assetName) {
    if (assetName.empty()) return {};
    return GetAsset<Sprite>(bundleName, assetName);
}

AssetRef<platform::Material> AB::GetAssetMaterial(const std::string& bundleName,
                                                  const std::string& assetName) {
    if (assetName.empty()) return {};
    return GetAsset<platform::Material>(bundleName, assetName);
}

AssetRef<platform::Texture2D> AB::GetAssetTexture(const std::string& bundleName,
                                                  const std::string& assetName) {
    if (assetName.empty()) return {};
    return GetAsset<platform::Texture2D>(bundleName, assetName);
}

AssetRef<platform::Mesh> AB::GetAssetMesh(const std::string& bundleName, const std::string& assetName) {
    if (assetName.empty()) return {};
    return GetAsset<platform::Mesh>(bundleName, assetName);
}

AssetRef<platform::SkeletonData> AB::GetSkeletonAsset(const std::string& bundleName,
                                                      const std::string& assetName) {
    if (assetName.empty()) return {};
    return GetAsset<platform::SkeletonData>(bundleName, assetName);
}

AssetRef<platform::Font> AB::GetFont(const std::string& assetName) {
    // The match is exact, including case. An empty name is not filtered here and goes to bundle
    // "font" like any other.
    return GetAsset<platform::Font>(assetName == "SourceHanSansCN-Heavy" ? "font_heavy" : "font", assetName);
}

std::string AB::AtlasPrefix(const std::string& atlasName) {
    // Without an underscore, find gives npos and substr keeps the whole name, so "Hero" becomes
    // "hero". A name that starts with an underscore gives an empty prefix.
    return platform::AssetName::ToLower(atlasName.substr(0, atlasName.find('_')));
}

// The cache key is the full atlas name as passed, while the bundle comes from its prefix:
// "Common_Icons" loads asset "Common_Icons" from bundle "common". The first request reads every
// sprite of the atlas, and later ones are two map lookups.
AssetRef<Sprite> AB::GetAssetTPSprite(const std::string& tpName, const std::string& assetName) {
    auto cached = TPCache.find(tpName);
    if (cached == TPCache.end()) {
        std::optional<SpriteMap> sprites = GetAssetTPSpriteList(AtlasPrefix(tpName), tpName);
        // A missing bundle leaves no entry in TPCache, so the next request asks for it again and
        // logs again. A bundle that opens but yields no sprites does leave an empty entry.
        if (!sprites) {
            platform::Log::Error("GetAssetTPSprite Error ==== " + tpName + " is not exists");
            return GetAssetMiniSprite(tpName, assetName);
        }
        // emplace returns the position of the new entry, so the lookup below works the same for a
        // fresh and a cached atlas.
        cached = TPCache.emplace(tpName, std::move(*sprites)).first;
    }
    auto sprite = cached->second.find(assetName);
    if (sprite != cached->second.end()) return sprite->second;
    return GetAssetMiniSprite(tpName, assetName);
}

AssetRef<Sprite> AB::GetAssetAtlasSprite(const std::string& atlasName, const std::string& assetName) {
    return GetAssetTPSprite(atlasName, assetName);
}

// Goes through GetABAsset and not GetAsset, so listPfAB is not searched and a sprite missing from
// an existing bundle is not reported by this class.
AssetRef<Sprite> AB::GetAssetMiniSprite(const std::string& atlasName, const std::string& assetName) {
    if (assetName.empty()) return {};
    return GetABAsset<Sprite>(AtlasPrefix(atlasName), assetName);
}

std::optional<AB::SpriteMap> AB::GetAssetTPSpriteList(const std::string& bundleName,
                                                      const std::string& assetName) {
    auto bundle = platform::Singleton<AssetBundleHelper>::Instance().GetAB(bundleName);
    // No value means the bundle is missing, an empty map means it holds no such sprites;
    // GetAssetTPSprite and GetAssetSoSpriteList cache only the second case.
    if (!bundle) return std::nullopt;
    SpriteMap sprites;
    for (const auto& sprite : bundle->LoadAssetWithSubAssets<Sprite>(assetName))
        sprites[sprite->name()] = sprite;
    return sprites;
}

// The cache is keyed by asset name alone and the bundle name matters only when loading, so sheets
// need distinct names across bundles. bForce skips the cached copy but still stores the new one.
std::optional<AB::SpriteMap> AB::GetAssetSoSpriteList(const std::string& bundleName,
                                                      const std::string& assetName, bool bForce) {
    auto cached = SoCache.find(assetName);
    if (cached != SoCache.end() && !bForce) return cached->second;
    std::optional<SpriteMap> sprites = GetAssetTPSpriteList(bundleName, assetName);
    // A failed forced reload returns no value but leaves the earlier entry in place.
    if (sprites) SoCache[assetName] = *sprites;
    return sprites;
}

AssetRef<Sprite> AB::GetAssetTPSprite2(const std::string& tpName, const std::string& sprName) {
    // Here the whole name in lower case is the bundle, not just its prefix: "Soldier_01" is looked
    // up in bundle "soldier_01", where GetAssetTPSprite would use "soldier".
    std::optional<SpriteMap> sprites =
        GetAssetSoSpriteList(platform::AssetName::ToLower(tpName), tpName, false);
    if (!sprites) return {};
    auto sprite = sprites->find(sprName);
    return sprite == sprites->end() ? AssetRef<Sprite>() : sprite->second;
}

// Drops only the references held in these maps; the bundles stay with AssetBundleHelper, whose
// CleanAB calls this before it unloads them.
void AB::UnloadAll() {
    ABCache.clear();
    TPCache.clear();
    SoCache.clear();
}

// The next GetAssetSoSpriteList for this name loads the sheet again. An unknown name is ignored.
void AB::UnloadSoCache(const std::string& assetName) {
    SoCache.erase(assetName);
}

void AB::LoadScene(const std::string& sceneName) {
    // The lower-case form serves the comparison and the bundle name; the scene manager receives
    // the name as the caller spelled it.
    const std::string lower = platform::AssetName::ToLower(sceneName);
    if (lower == "startscene" || lower == "cleanscene") {
        platform::Log::Info("[场景跳转] 此场景不需要加载AB," + lower);
    } else {
        // The result can be dropped because the helper's map keeps the bundle. A bundle that fails
        // to load does not stop the scene load from being tried.
        platform::Singleton<AssetBundleHelper>::Instance().GetAB(lower);
    }
    // A scene that neither the packaged set nor a loaded bundle offers is reported, like a missing asset.
    try {
        platform::SceneManager::LoadScene(sceneName);
    } catch (const platform::SceneLoadError& error) {
        platform::Log::Error("Scene '" + sceneName + "' couldn't be loaded: " + error.what());
    }
}

namespace {
using Bundle = const std::string&;
// The facade as scripts see it: every operation, the template list and the sprite caches.
}  // namespace

void RegisterAB() {
    using platform::Value;
    // A missing bundle reaches scripts as an empty Value, so they can tell it from a bundle
    // without sprites, which arrives as an empty map.
    auto spriteMap = [](const std::optional<AB::SpriteMap>& sprites) {
        return sprites ? platform::ValueTraits<AB::SpriteMap>::ToValue(*sprites) : Value();
    };
    // Scripts reach these members by the quoted names, so changing one breaks scripts while the
    // C++ still compiles.
    platform::Reflect::Class<AB>("AB")
        .StaticField("listPfAB", &AB::listPfAB)
        .StaticField("TPCache", &AB::TPCache)
        .StaticField("SoCache", &AB::SoCache)
        .StaticField("ABCache", &AB::ABCache)
        .StaticMethod("InitPfList", &AB::InitPfList)
        .StaticMethod("AddPfCell", &AB::AddPfCell)
        .StaticMethod("GetAssetText", &AB::GetAssetText)
        .StaticMethod("GetAssetScriptObj", &AB::GetAssetScriptObj)
        .StaticMethod("GetAssetSceneObject", &AB::GetAssetSceneObject)
        .StaticMethod("GetAssetSprite", &AB::GetAssetSprite)
        .StaticMethod("GetAssetMaterial", &AB::GetAssetMaterial)
        .StaticMethod("GetAssetTexture", &AB::GetAssetTexture)
        .StaticMethod("GetAssetMesh", &AB::GetAssetMesh)
        .StaticMethod("GetSkeletonAsset", &AB::GetSkeletonAsset)
        .StaticMethod("GetFont", &AB::GetFont)
        .StaticMethod("GetAssetTPSprite", &AB::GetAssetTPSprite)
        .StaticMethod("GetAssetAtlasSprite", &AB::GetAssetAtlasSprite)
        .StaticMethod("GetAssetMiniSprite", &AB::GetAssetMiniSprite)
        .StaticMethod("GetAssetTPSpriteList",
                      [spriteMap](Bundle b, Bundle a) { return spriteMap(AB::GetAssetTPSpriteList(b, a)); })
        .StaticMethod("GetAssetSoSpriteList",
                      [spriteMap](Bundle b, Bundle a, bool force) {
                          return spriteMap(AB::GetAssetSoSpriteList(b, a, force));
                      })
        .StaticMethod("GetAssetTPSprite2", &AB::GetAssetTPSprite2)
        .StaticMethod("UnloadAll", &AB::UnloadAll)
        .StaticMethod("UnloadSoCache", &AB::UnloadSoCache)
        .StaticMethod("LoadScene", &AB::LoadScene);
}

}  // namespace slg
