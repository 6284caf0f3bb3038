// Resources: mark from the assets held outside the store, sweep the groups nothing reached.
#include "platform/assets/Resources.h"

#include "platform/assets/AssetRefTraits.h"
#include "platform/reflect/Reflect.h"

#include <map>
#include <set>

#include "platform/assets/AssetBundle.h"

namespace slg::platform {

namespace {
// Frees stored assets by mark and sweep. The store is made of the groups in loaded bundles plus a
// static list of loose groups filled by KeepLoose. UnloadUnusedAssets gathers the groups, takes as
// roots the assets whose use_count shows a holder outside the store, follows References from them,
// and then destroys each group without a marked member. Marking has to finish before the sweep
// starts, because the sweep destroys objects and erases groups.
std::vector<Resources::ObjectGroup>& Loose() {
    static std::vector<Resources::ObjectGroup> loose;
    return loose;
}

// Every group of the store: loaded bundles' entries and the loose groups.
std::vector<Resources::ObjectGroup*> StoreGroups() {
    std::vector<Resources::ObjectGroup*> groups;
    for (const auto& bundle : AssetBundle::GetAllLoadedAssetBundles()) {
        for (auto& [entry, group] : bundle->loadedGroups()) groups.push_back(&group);
    }
    for (auto& group : Loose()) groups.push_back(&group);
    return groups;
}

// Holders outside the store are what use_count shows beyond the store's own pointer and the pointers
// that other stored assets keep.
std::set<const Asset*> HeldFromOutside(const std::vector<Resources::ObjectGroup*>& groups) {
    std::map<const Asset*, long> inside;
    for (const auto* group : groups) {
        for (const auto& object : *group) {
            inside[object.get()] += 1;
            // References has to list an asset once for each shared pointer held to it. A pointer
            // left out would look like an outside holder and keep the group loaded.
            for (const Asset* referenced : object->References()) inside[referenced] += 1;
        }
    }
    std::set<const Asset*> roots;
    for (const auto* group : groups) {
        for (const auto& object : *group) {
            // A texture in the store that one stored sprite uses has an inside count of 1 + 1 = 2.
            // A use_count of 2 means nobody else holds it; 3 makes it a root.
            if (object.use_count() > inside[object.get()]) roots.insert(object.get());
        }
    }
    return roots;
}

std::set<const Asset*> Reachable(const std::set<const Asset*>& roots) {
    std::set<const Asset*> marked;
    std::vector<const Asset*> pending(roots.begin(), roots.end());
    while (!pending.empty()) {
        const Asset* asset = pending.back();
        pending.pop_back();
        // An asset already marked is skipped, so reference cycles end and shared assets are
        // expanded once.
        if (!marked.insert(asset).second) continue;
        for (const Asset* referenced : asset->References()) pending.push_back(referenced);
    }
    return marked;
}

bool AnyMarked(const Resources::ObjectGroup& group, const std::set<const Asset*>& marked) {
    for (const auto& object : group) {
        if (marked.contains(object.get())) return true;
    }
    return false;
}

size_t DestroyGroup(Resources::ObjectGroup& group) {
    // All objects are destroyed before the group lets go of any pointer, so the group's members
    // still exist while the others are being destroyed.
    for (auto& object : group) object->DestroyAsset();
    const size_t count = group.size();
    group.clear();
    return count;
}
}  // namespace

size_t Resources::UnloadUnusedAssets() {
    // These are raw pointers into the containers that the loops below erase from, so they must not
    // be used once the sweep begins.
    const auto groups = StoreGroups();
    const auto marked = Reachable(HeldFromOutside(groups));
    size_t destroyed = 0;
    for (const auto& bundle : AssetBundle::GetAllLoadedAssetBundles()) {
        auto& loaded = bundle->loadedGroups();
        for (auto it = loaded.begin(); it != loaded.end();) {
            if (AnyMarked(it->second, marked)) {
                ++it;
            } else {
                destroyed += DestroyGroup(it->second);
                // Erasing invalidates the current iterator, so the loop goes on from the one erase
                // returns.
                it = loaded.erase(it);
            }
        }
    }
    auto& loose = Loose();
    for (auto it = loose.begin(); it != loose.end();) {
        if (AnyMarked(*it, marked)) {
            ++it;
        } else {
            destroyed += DestroyGroup(*it);
            it = loose.erase(it);
        }
    }
    return destroyed;
}

void Resources::KeepLoose(ObjectGroup group) {
    // An empty group holds nothing to keep or destroy, so it is not stored.
    if (!group.empty()) Loose().push_back(std::move(group));
}

size_t Resources::LooseObjectCount() {
    size_t count = 0;
    for (const auto& group : Loose()) count += group.size();
    return count;
}

void RegisterResources() {
    Reflect::Class<Resources>("Resources")
        .StaticMethod("UnloadUnusedAssets", [] { return static_cast<int64_t>(Resources::UnloadUnusedAssets()); });
}

}  // namespace slg::platform
