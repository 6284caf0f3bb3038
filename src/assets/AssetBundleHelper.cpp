// AssetBundleHelper: bundle resolution, dependency loading, unloading and the packaged-resource check.
#include "assets/AssetBundleHelper.h"

#include <filesystem>
#include <vector>

#include "assets/AB.h"
#include "platform/assets/AssetError.h"
#include "platform/assets/AssetName.h"
#include "platform/assets/AssetRefTraits.h"
#include "platform/assets/Resources.h"
#include "platform/base/Application.h"
#include "platform/base/Log.h"
#include "platform/core/Singleton.h"
#include "platform/reflect/Reflect.h"
#include "platform/runtime/MonoBehaviour.h"

namespace slg {

using platform::Application;
using platform::AssetBundle;
using platform::AssetBundleManifest;
using platform::AssetRef;
using platform::Log;
using platform::RuntimePlatform;

namespace {
// Uses the overload that does not throw: a missing path, an unreadable one or a directory all
// count as no file.
bool IsFile(const std::string& path) {
    std::error_code failure;
    return std::filesystem::is_regular_file(path, failure);
}
}  // namespace

AssetBundleHelper::AssetBundleHelper()
    : strIphoneAssetPath(Application::dataPath() + "/Raw/"),
      assetNameMap{{"common", "common"}, {"hero", "hero"}} {}

std::string AssetBundleHelper::UpdateFolder() {
    // Ends with a slash, so file names are appended directly, whereas PackagedFolder has none and
    // its users add one.
    return Application::persistentDataPath() + "/update/";
}

std::string AssetBundleHelper::PackagedFolder() {
    return Application::streamingAssetsPath();
}

// Sets dir for the platform, then loads the manifest that GetAB and UnloadAB need for
// dependencies. The loads here go through UpdateFolder and PackagedFolder, not through dir.
void AssetBundleHelper::Init() {
    switch (Application::platform()) {
        case RuntimePlatform::Android:
            dir = Application::dataPath() + "!assets/";
            break;
        case RuntimePlatform::IPhonePlayer:
            dir = strIphoneAssetPath;
            break;
        case RuntimePlatform::Desktop:
            dir = PackagedFolder();
            break;
    }
    const std::string name = AssetBundleManifest::PlatformBundleName(Application::platform());
    AssetRef<AssetBundle> bundle;
    // A downloaded manifest bundle takes precedence over the packaged one. If it exists but cannot
    // be read, LoadABFromCache returns nothing and the packaged one is not tried.
    if (IsFile(UpdateFolder() + name)) {
        bundle = LoadABFromCache(name);
    } else {
        try {
            bundle = AssetBundle::LoadFromFile(PackagedFolder() + "/" + name);
        } catch (const platform::AssetError&) {
            Log::Warning("Can not find Streaming AB File" + name);
        }
    }
    // Leaves any earlier manifest in place when no new one could be opened.
    if (!bundle) return;
    manifest = bundle->LoadAsset<AssetBundleManifest>("AssetBundleManifest");
    // The manifest stays in use after its bundle is closed, hence false.
    bundle->Unload(false);
}

// Loads what the bundle depends on first, then the bundle, and keeps both in assetBundleMap. If
// "pf_city" depends on "common", the first call loads "common" and then "pf_city"; a second call
// finds both in the map.
AssetRef<AssetBundle> AssetBundleHelper::GetAB(const std::string& bundleName) {
    platform::AssetName::RequirePlain(bundleName, "bundle");
    // As long as no manifest could be loaded, each call tries again, and bundles are then loaded
    // without their dependencies.
    if (!manifest) Init();
    if (manifest) {
        for (const auto& dependency : manifest->GetAllDependencies(bundleName)) {
            // Dependencies are loaded directly and not through GetAB, so their own dependencies
            // must already be in the manifest's list.
            if (!assetBundleMap.contains(dependency))
                assetBundleMap[dependency] = LoadABFromCache(dependency);
        }
    }
    auto found = assetBundleMap.find(bundleName);
    if (found != assetBundleMap.end()) return found->second;
    AssetRef<AssetBundle> bundle = LoadABFromCache(bundleName);
    // A failed load is stored too, as an empty reference. Later calls return it without touching
    // the disk, so a file that arrives afterwards is noticed only once the entry has been erased.
    assetBundleMap[bundleName] = bundle;
    return bundle;
}

// Picks the source of a bundle: the update folder first, then the packaged set. Despite its name
// it neither reads nor fills assetBundleMap; GetAB does that.
AssetRef<AssetBundle> AssetBundleHelper::LoadABFromCache(const std::string& fileName) {
    platform::AssetName::RequirePlain(fileName, "bundle");
    const std::string updated = UpdateFolder() + fileName;
    if (IsFile(updated)) {
        // A damaged download is reported and treated as missing rather than breaking the caller.
        try {
            return AssetBundle::LoadFromFile(updated);
        } catch (const platform::AssetError& error) {
            Log::Error("Can not load Update AB File" + fileName + " " + error.what());
            return {};
        }
    }
    // Scripts are only ever taken from a download; without one the Lua loader falls back to "script_luac".
    if (fileName == "script") return {};
    return LoadPackaged(fileName);
}

AssetRef<AssetBundle> AssetBundleHelper::LoadPackaged(const std::string& fileName) {
    try {
        return AssetBundle::LoadFromFile(PackagedFolder() + "/" + fileName);
    } catch (const platform::AssetError&) {
        // These two names may be absent without a warning; the caller still gets an empty
        // reference.
        if (fileName != "Android" && fileName != "data")
            Log::Warning("Can not find Streaming AB File" + fileName);
        return {};
    }
}

void AssetBundleHelper::UnloadAB(const std::string& bundleName, bool bForce) {
    // On desktop outside the editor nothing is unloaded here, and the map keeps its entries.
    if (Application::platform() == RuntimePlatform::Desktop && !Application::isEditor()) return;
    auto found = assetBundleMap.find(bundleName);
    if (found == assetBundleMap.end()) return;
    // The entry may be an empty reference left by a failed load.
    if (found->second) found->second->Unload(bForce);
    assetBundleMap.erase(found);
    if (!bForce || !manifest) return;
    std::vector<std::string> names;
    // The names are copied first because the loop below erases from the map, which would
    // invalidate an iterator over it.
    for (const auto& [name, bundle] : assetBundleMap) names.push_back(name);
    // After a forced unload, loaded bundles that depend on this one are dropped as well, so the
    // next GetAB reloads them together with it. They go in descending name order: forcing out
    // "common" while "hero" and "pf_city" need it drops "pf_city", then "hero".
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        const auto dependencies = manifest->GetAllDependencies(*it);
        if (std::find(dependencies.begin(), dependencies.end(), bundleName) == dependencies.end()) continue;
        auto& dependant = assetBundleMap[*it];
        if (dependant) dependant->Unload(false);
        assetBundleMap.erase(*it);
    }
}

void AssetBundleHelper::CleanAB(bool releaseObj) {
    // The sprite caches go first, so that their references do not keep sprites in use when unused
    // assets are collected below.
    AB::UnloadAll();
    AssetBundle::UnloadAllAssetBundles(releaseObj);
    platform::Resources::UnloadUnusedAssets();
    // Reads the manifest again, so one downloaded in the meantime takes effect. Init adds nothing
    // to assetBundleMap, so clearing it afterwards loses nothing.
    Init();
    assetBundleMap.clear();
}

bool AssetBundleHelper::CheckLocalRes() {
    try {
        // Tests the packaged folder alone, whatever the platform; a download in the update folder
        // does not count.
        AssetRef<AssetBundle> bundle = AssetBundle::LoadFromFile(PackagedFolder() + "/Android");
        if (!bundle) return false;
        bundle->Unload(true);
        return true;
    } catch (const platform::AssetError&) {
        Log::Warning("Can not find Android File");
        return false;
    }
}

// The loader as scripts see it: its single instance's fields and operations, reached by class name.
void RegisterAssetBundleHelper() {
    // Looks up the instance on each use and not at registration, so registering does not run the
    // constructor, which reads the data path.
    auto self = []() -> AssetBundleHelper& { return platform::Singleton<AssetBundleHelper>::Instance(); };
    platform::Reflect::Class<AssetBundleHelper>("AssetBundleHelper")
        .StaticProperty("dir", [self] { return self().dir; })
        .StaticProperty("manifest", [self] { return self().manifest; })
        .StaticProperty(
            "strIphoneAssetPath", [self] { return self().strIphoneAssetPath; },
            [self](const std::string& path) { self().strIphoneAssetPath = path; })
        .StaticProperty(
            "assetNameMap", [self] { return self().assetNameMap; },
            [self](const std::map<std::string, std::string>& names) { self().assetNameMap = names; })
        .StaticProperty("assetBundleMap", [self] { return self().assetBundleMap; })
        .StaticMethod("Init", [self] { self().Init(); })
        .StaticMethod("GetAB", [self](const std::string& name) { return self().GetAB(name); })
        .StaticMethod("UnloadAB",
                      [self](const std::string& name, bool force) { self().UnloadAB(name, force); })
        .StaticMethod("CleanAB", [self](bool releaseObj) { self().CleanAB(releaseObj); })
        .StaticMethod("CheckLocalRes", [self] { return self().CheckLocalRes(); })
        // The routine runs on the behaviour a script names, as routines run on their behaviour.
        .StaticMethod("LoadAsset",
                      [self](platform::MonoBehaviour* host) {
                          // Checked before the routine is created, so a script that passes no
                          // behaviour gets an error and nothing is started.
                          if (!host)
                              throw std::invalid_argument("LoadAsset: the behaviour to run on is missing");
                          host->StartCoroutine("LoadAsset", self().LoadAsset());
                      })
        .StaticMethod("LoadABFromCache",
                      [self](const std::string& name) { return self().LoadABFromCache(name); });
}

}  // namespace slg
