// AssetBundle: the process's loaded bundles, lazy entry decoding and the two ways to unload.
#include "platform/assets/AssetBundle.h"

#include "platform/assets/AssetRefTraits.h"
#include "platform/reflect/Reflect.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/assets/AssetDecoder.h"
#include "platform/assets/AssetError.h"
#include "platform/assets/AssetName.h"
#include "platform/assets/Resources.h"
#include "platform/base/Log.h"
#include "platform/scene/SceneManager.h"

namespace slg::platform {

namespace {
// Loaded bundles by name; a bundle leaves the list when it is unloaded.
std::map<std::string, std::shared_ptr<AssetBundle>>& Loaded() {
    // Built on the first call, so loading a bundle does not depend on the order in which other
    // files' statics are set up. The map keeps names sorted, which fixes the order in which
    // GetAllLoadedAssetBundles lists them.
    static std::map<std::string, std::shared_ptr<AssetBundle>> loaded;
    return loaded;
}

// Gives false for a missing path, a folder or a file that does not open. An empty file still gives
// true with no bytes, and BundleArchive then judges them. The error_code form keeps a failed file
// check from throwing.
bool ReadFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes) {
    std::error_code failure;
    if (!std::filesystem::is_regular_file(path, failure)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}
}  // namespace

// Indexes each entry under its lower-case full name and its lower-case stem: "Icon.png" is listed
// under "icon.png" and "icon". An entry without an extension has equal forms and is listed once.
// The archive must not be null, since it is read here.
AssetBundle::AssetBundle(std::string bundleName, std::unique_ptr<BundleArchive> archive)
    : Asset(std::move(bundleName)), archive_(std::move(archive)) {
    for (const auto& entry : archive_->EntryNames()) {
        const std::string full = AssetName::ToLower(entry);
        const std::string stem = AssetName::ToLower(AssetName::Stem(entry));
        byLowerName_[full].push_back(entry);
        if (stem != full) byLowerName_[stem].push_back(entry);
    }
}

AssetRef<AssetBundle> AssetBundle::LoadFromFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!ReadFile(path, bytes)) {
        Log::Error("Unable to open archive file: " + path);
        return {};
    }
    // The extension stays in the name: "data/ui.bundle" loads as "ui.bundle". Files of the same
    // name in different folders therefore count as the same bundle.
    return LoadFromMemory(std::move(bytes), std::filesystem::path(path).filename().string());
}

AssetRef<AssetBundle> AssetBundle::LoadFromMemory(std::vector<uint8_t> bytes, const std::string& bundleName) {
    AssetName::RequirePlain(bundleName, "bundle");
    // Checked before the archive is parsed, because the assignment below would otherwise replace
    // the loaded bundle in the table.
    if (Loaded().contains(bundleName)) {
        Log::Error("The AssetBundle '" + bundleName +
                   "' can't be loaded because another AssetBundle with the same name is already loaded.");
        return {};
    }
    auto archive = BundleArchive::FromBytes(std::move(bytes), bundleName);
    auto bundle = std::make_shared<AssetBundle>(bundleName, std::move(archive));
    // Reached only once the archive has parsed, so a broken one leaves no trace in the table. The
    // bundle is listed before its scenes are registered because their sources find it through
    // FindLoaded.
    Loaded()[bundleName] = bundle;
    bundle->RegisterScenes();
    return AssetRef<AssetBundle>(bundle);
}

std::vector<AssetRef<AssetBundle>> AssetBundle::GetAllLoadedAssetBundles() {
    std::vector<AssetRef<AssetBundle>> bundles;
    for (const auto& [name, bundle] : Loaded()) bundles.emplace_back(bundle);
    return bundles;
}

AssetRef<AssetBundle> AssetBundle::FindLoaded(const std::string& bundleName) {
    auto found = Loaded().find(bundleName);
    return found == Loaded().end() ? AssetRef<AssetBundle>() : AssetRef<AssetBundle>(found->second);
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
    // Walks a copy of the list: Unload erases the bundle from Loaded(), which would invalidate an
    // iterator over the table itself.
    for (const auto& bundle : GetAllLoadedAssetBundles()) {
        if (bundle) bundle->Unload(unloadAllObjects);
    }
}

// Tries the matching entries in archive order and stops at the first that yields an object. If
// "hero" matches hero.png and hero.atlas and the first is damaged, the atlas answers. The typed
// overload instead decodes every match before it picks.
AssetRef<Asset> AssetBundle::LoadAsset(const std::string& assetName) {
    for (const auto& entry : MatchingEntries(assetName)) {
        const ObjectGroup* group = TryLoadEntry(entry);
        if (group != nullptr && !group->empty()) return AssetRef<Asset>(group->front());
    }
    return {};
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    return archive_ ? archive_->EntryNames() : std::vector<std::string>{};
}

std::vector<std::string> AssetBundle::GetAllScenePaths() const {
    std::vector<std::string> scenes;
    for (const auto& entry : GetAllAssetNames()) {
        if (AssetDecoder::KindOf(entry) == AssetDecoder::Kind::Scene) scenes.push_back(entry);
    }
    return scenes;
}

// Runs after loading and again whenever another bundle is unloaded, so the same scenes pass
// through repeatedly; sceneNames_ is a set and keeps each once.
void AssetBundle::RegisterScenes() {
    for (const auto& entry : GetAllScenePaths()) {
        const std::string scene = AssetName::Stem(entry);
        if (!SceneManager::IsValidSceneName(scene)) {
            Log::Warning("AssetBundle " + name() + ": scene " + entry +
                         " has a name the scene manager refuses");
            continue;
        }
        // The source looks the bundle up when the scene loads, so an unloaded bundle is never touched.
        SceneManager::RegisterSource(scene, [bundleName = name(), entry]() -> std::string {
            AssetRef<AssetBundle> bundle = FindLoaded(bundleName);
            if (!bundle)
                throw SceneLoadError("the bundle " + bundleName + " of scene " + entry + " is not loaded");
            const std::vector<uint8_t> bytes = bundle->ReadEntryBytes(entry);
            size_t start = 0;
            // Skips a UTF-8 byte order mark so the scene text starts at its first real character:
            // EF BB BF 7B becomes "{". The size test comes first to keep the three reads in range.
            if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) start = 3;
            return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
        });
        sceneNames_.insert(scene);
    }
}

void AssetBundle::UnregisterScenes() {
    for (const auto& scene : sceneNames_) SceneManager::UnregisterSource(scene);
    sceneNames_.clear();
}

// Looks at names only and decodes nothing, so an entry that later fails to decode still counts as
// contained.
bool AssetBundle::Contains(const std::string& assetName) const {
    return !MatchingEntries(assetName).empty();
}

std::vector<std::string> AssetBundle::MatchingEntries(const std::string& assetName) const {
    if (!archive_ || assetName.empty()) return {};
    auto found = byLowerName_.find(AssetName::ToLower(assetName));
    if (found == byLowerName_.end()) return {};
    // A single match has no order to settle, which spares the usual lookup a walk over every
    // archive name.
    if (found->second.size() < 2) return found->second;
    // An entry can be listed under its full name and, for another entry, as a stem ("a.png" and
    // "a.png.txt"): answer in archive order without repeats.
    std::vector<std::string> entries;
    for (const auto& entry : archive_->EntryNames()) {
        if (std::find(found->second.begin(), found->second.end(), entry) != found->second.end())
            entries.push_back(entry);
    }
    return entries;
}

// Joins the groups of all matching entries; those that fail add nothing. The result holds its own
// shares of the objects.
AssetBundle::ObjectGroup AssetBundle::MatchingObjects(const std::string& assetName) {
    ObjectGroup objects;
    for (const auto& entry : MatchingEntries(assetName)) {
        if (const ObjectGroup* group = TryLoadEntry(entry))
            objects.insert(objects.end(), group->begin(), group->end());
    }
    return objects;
}

AssetBundle::ObjectGroup AssetBundle::AllObjects() {
    ObjectGroup objects;
    for (const auto& entry : GetAllAssetNames()) {
        if (const ObjectGroup* group = TryLoadEntry(entry))
            objects.insert(objects.end(), group->begin(), group->end());
    }
    return objects;
}

// The pointer leads into groups_ and holds until Unload empties that map. Only AssetError is
// turned into none; other exceptions pass through without marking the entry. A mark lasts until
// the bundle is released, even if the cause has gone by then.
const AssetBundle::ObjectGroup* AssetBundle::TryLoadEntry(const std::string& entryName) {
    // An entry being decoded is skipped by name lookups it makes itself (an atlas looking for the
    // texture of its own name), not counted as failed.
    if (failedEntries_.contains(entryName) || decoding_.contains(entryName)) return nullptr;
    try {
        return &LoadEntry(entryName);
    } catch (const AssetError& error) {
        // A damaged entry is reported once and then stays none, like a missing one.
        failedEntries_.insert(entryName);
        Log::Error("AssetBundle " + name() + ": cannot load " + entryName + ": " + error.what());
        return nullptr;
    }
}

const AssetBundle::ObjectGroup& AssetBundle::LoadEntry(const std::string& entryName) {
    if (IsDestroyed() || !archive_) throw AssetError("bundle " + name() + " is unloaded");
    auto found = groups_.find(entryName);
    if (found != groups_.end()) return found->second;
    if (decoding_.contains(entryName))
        throw AssetError("bundle " + name() + ": " + entryName + " refers to itself");
    // Marked before decoding because the decoder may call back into this bundle for textures.
    decoding_.insert(entryName);
    ObjectGroup group;
    try {
        group = AssetDecoder::Decode(*this, entryName, archive_->Read(entryName));
    } catch (...) {
        // The mark must go on failure too, or TryLoadEntry would take the entry for one still
        // being decoded and skip it silently.
        decoding_.erase(entryName);
        throw;
    }
    decoding_.erase(entryName);
    // Stored only after a full decode. Map nodes do not move, so the returned reference survives
    // later loads that add groups.
    return groups_.emplace(entryName, std::move(group)).first->second;
}

std::vector<uint8_t> AssetBundle::ReadEntryBytes(const std::string& entryName) const {
    if (IsDestroyed() || !archive_) throw AssetError("bundle " + name() + " is unloaded");
    return archive_->Read(entryName);
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    if (IsDestroyed()) return;
    // Taken out first, so the bundle no longer lists these objects while they are destroyed or
    // handed over. The clear() is there because a moved-from map has no guaranteed content.
    std::map<std::string, ObjectGroup> groups = std::move(groups_);
    groups_.clear();
    if (unloadAllLoadedObjects) {
        for (auto& [entry, group] : groups) {
            for (auto& object : group) object->DestroyAsset();
        }
    } else {
        for (auto& [entry, group] : groups) Resources::KeepLoose(std::move(group));
    }
    auto self = Loaded().find(name());
    std::shared_ptr<AssetBundle> keepAlive;
    if (self != Loaded().end() && self->second.get() == this) {
        // The table may hold the last share of this bundle; without this copy the erase could
        // delete the object in the middle of its own method. Comparing pointers ensures that only
        // this bundle's own listing is removed.
        keepAlive = self->second;
        Loaded().erase(self);
    }
    // Must come before the loop below: sources are removed by scene name alone, so doing it later
    // would also remove those the other bundles had just restored.
    UnregisterScenes();
    // Another loaded bundle may hold a scene of the same name; it answers for it again.
    for (const auto& [other, bundle] : Loaded()) bundle->RegisterScenes();
    DestroyAsset();
}

// Frees only the archive and the name records. Groups, scene sources and the table entry are
// already dealt with when Unload gets here.
void AssetBundle::ReleaseData() {
    archive_.reset();
    byLowerName_.clear();
    failedEntries_.clear();
}

void RegisterAssetBundle() {
    Reflect::Class<AssetBundle>("AssetBundle")
        .Base<Asset>()
        .Method("LoadAsset", [](AssetBundle& b, const std::string& name) { return b.LoadAsset(name); })
        .Method("LoadAllAssets", [](AssetBundle& b) { return b.LoadAllAssets<Asset>(); })
        .Method("LoadAssetWithSubAssets",
                [](AssetBundle& b, const std::string& name) { return b.LoadAssetWithSubAssets<Asset>(name); })
        .Method("GetAllAssetNames", &AssetBundle::GetAllAssetNames)
        .Method("GetAllScenePaths", &AssetBundle::GetAllScenePaths)
        .Method("Contains", &AssetBundle::Contains)
        .Method("Unload", &AssetBundle::Unload)
        .StaticMethod("LoadFromFile", &AssetBundle::LoadFromFile)
        .StaticMethod("GetAllLoadedAssetBundles", &AssetBundle::GetAllLoadedAssetBundles)
        .StaticMethod("UnloadAllAssetBundles", &AssetBundle::UnloadAllAssetBundles);
}

}  // namespace slg::platform
