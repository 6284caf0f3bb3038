// AssetBundle: a loaded bundle file; hands out its entries as assets, decoding each on first request.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/assets/AssetRef.h"
#include "platform/assets/BundleArchive.h"

namespace slg::platform {

class AssetBundle : public Asset {
  public:
    // The objects one entry became: the main asset first, then its sub-assets (a texture's sprite,
    // an atlas's sprites, a mixer's groups).
    using ObjectGroup = std::vector<std::shared_ptr<Asset>>;

    // Loads the bundle file at `path`; the bundle is named after the file. None (with a logged error)
    // when the file does not exist or cannot be read, or a bundle of that name is already loaded.
    // Throws AssetError when the file is there but broken (not an archive, a hostile entry name).
    static AssetRef<AssetBundle> LoadFromFile(const std::string& path);
    // The same from bytes already in memory.
    static AssetRef<AssetBundle> LoadFromMemory(std::vector<uint8_t> bytes, const std::string& bundleName);

    static std::vector<AssetRef<AssetBundle>> GetAllLoadedAssetBundles();
    // The loaded bundle of that name, or none.
    static AssetRef<AssetBundle> FindLoaded(const std::string& bundleName);
    // Unloads every loaded bundle, like Unload on each.
    static void UnloadAllAssetBundles(bool unloadAllObjects);

    const char* TypeName() const override { return "AssetBundle"; }

    // The first asset of type T among the objects of the entry named `assetName` (entry name or the
    // name without its extension, ignoring case); none when there is none.
    template <typename T>
    AssetRef<T> LoadAsset(const std::string& assetName) {
        for (const auto& object : MatchingObjects(assetName)) {
            if (auto typed = std::dynamic_pointer_cast<T>(object)) return AssetRef<T>(typed);
        }
        return {};
    }
    // The main asset of that entry, whatever its type.
    AssetRef<Asset> LoadAsset(const std::string& assetName);

    // Every object of type T of the entry named `assetName`, main asset and sub-assets.
    template <typename T>
    std::vector<AssetRef<T>> LoadAssetWithSubAssets(const std::string& assetName) {
        return OfType<T>(MatchingObjects(assetName));
    }
    // Every object of type T of every entry.
    template <typename T>
    std::vector<AssetRef<T>> LoadAllAssets() {
        return OfType<T>(AllObjects());
    }

    // The entry names, as stored.
    std::vector<std::string> GetAllAssetNames() const;
    // The scene entries ("LoginScene.scene"); while the bundle is loaded the scene manager can load
    // each of them by its name without extension.
    std::vector<std::string> GetAllScenePaths() const;
    bool Contains(const std::string& assetName) const;

    // Unloads the bundle: it reads as none from then on. With `unloadAllLoadedObjects` every asset
    // loaded from it is destroyed (reads as none); otherwise those assets stay usable until
    // Resources::UnloadUnusedAssets finds them unused.
    void Unload(bool unloadAllLoadedObjects);

    // The objects of one entry, decoded now when not yet; throws AssetError when the entry cannot be
    // decoded (the packer checks content this way). LoadAsset logs such errors and gives none instead.
    const ObjectGroup& LoadEntry(const std::string& entryName);

    // An entry's stored bytes, undecoded; throws AssetError for a missing or damaged entry.
    std::vector<uint8_t> ReadEntryBytes(const std::string& entryName) const;

    // The entry groups decoded so far (the asset store walks them when unloading unused assets).
    std::map<std::string, ObjectGroup>& loadedGroups() { return groups_; }

    AssetBundle(std::string bundleName, std::unique_ptr<BundleArchive> archive);

  protected:
    void ReleaseData() override;

  private:
    void RegisterScenes();
    void UnregisterScenes();
    std::vector<std::string> MatchingEntries(const std::string& assetName) const;
    ObjectGroup MatchingObjects(const std::string& assetName);
    ObjectGroup AllObjects();
    const ObjectGroup* TryLoadEntry(const std::string& entryName);

    template <typename T>
    static std::vector<AssetRef<T>> OfType(const ObjectGroup& objects) {
        std::vector<AssetRef<T>> typed;
        for (const auto& object : objects) {
            if (auto cast = std::dynamic_pointer_cast<T>(object)) typed.emplace_back(cast);
        }
        return typed;
    }

    std::unique_ptr<BundleArchive> archive_;
    // Lower-case entry name and lower-case name without extension -> entries, in archive order; asset
    // lookups by name are the facade's hot path and bundles hold thousands of templates.
    std::unordered_map<std::string, std::vector<std::string>> byLowerName_;
    std::map<std::string, ObjectGroup> groups_;
    std::set<std::string> failedEntries_;
    std::set<std::string> decoding_;  // entries being decoded, to refuse reference cycles
    std::set<std::string> sceneNames_;
};

}  // namespace slg::platform
