// AssetBundleHelper: the one owner of the loaded bundles; resolves a bundle to the update folder's copy
// or the packaged one and loads its dependencies first.
#pragma once

#include <map>
#include <string>

#include "platform/assets/AssetBundle.h"
#include "platform/assets/AssetBundleManifest.h"
#include "platform/assets/AssetRef.h"
#include "platform/runtime/Coroutine.h"

namespace slg {

class AssetBundleHelper {
  public:
    AssetBundleHelper();

    // The packaged resources folder, set by Init for the platform.
    std::string dir;
    // Every bundle's dependencies; none until Init finds the platform bundle.
    platform::AssetRef<platform::AssetBundleManifest> manifest;
    std::string strIphoneAssetPath;
    // A name table for the scripts.
    std::map<std::string, std::string> assetNameMap;
    // Every bundle loaded so far by name; a failed load stays here as none.
    std::map<std::string, platform::AssetRef<platform::AssetBundle>> assetBundleMap;

    // Sets `dir` and loads the manifest from the platform bundle, which is unloaded again at once.
    void Init();
    // The bundle, loaded (after its dependencies) on first request. Throws AssetError for a name that
    // is not a plain file name.
    platform::AssetRef<platform::AssetBundle> GetAB(const std::string& bundleName);
    // Unloads one bundle; with `bForce` its objects go too, and so do the loaded bundles that depend
    // on it. Does nothing on the desktop player.
    void UnloadAB(const std::string& bundleName, bool bForce);
    // Unloads everything, empties the facade's caches and starts afresh with a new manifest.
    void CleanAB(bool releaseObj);
    // Whether the packaged resources are there (their platform bundle loads).
    bool CheckLocalRes();
    // A test routine over frames: fetches the packaged bundle "hero.th" from `dir` (a web address
    // through the HTTP client, a local folder from disk), loads its manifest asset and all its assets
    // and logs "hi". A bundle that cannot be fetched or opened is logged as a warning.
    platform::Coroutine LoadAsset();
    static constexpr const char* kTestBundleName = "hero.th";

    // The bundle file: the update folder's copy, else (except for "script") the packaged one.
    platform::AssetRef<platform::AssetBundle> LoadABFromCache(const std::string& fileName);

    // "<persistent data>/update/".
    static std::string UpdateFolder();
    // The engine's packaged-resource path (no trailing "/").
    static std::string PackagedFolder();

  private:
    platform::AssetRef<platform::AssetBundle> LoadPackaged(const std::string& fileName);
};

}  // namespace slg
