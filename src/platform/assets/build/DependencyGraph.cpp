// DependencyGraph: depth-first closure; a bundle's full list is its dependencies' lists, then them.
#include "platform/assets/build/DependencyGraph.h"

#include <algorithm>
#include <set>

#include "platform/assets/AssetError.h"

namespace slg::platform {

// Checks the declared dependencies, then works out each bundle's full list and a build order in
// one depth-first pass. The constructor does all of it: names are validated first, then Visit
// fills all_ and order_ together, and the accessors merely look results up. Sorting the bundles
// beforehand makes the order independent of how the caller listed them.
DependencyGraph::DependencyGraph(const std::vector<std::string>& bundles,
                                 std::map<std::string, std::vector<std::string>> direct)
    : bundles_(bundles), direct_(std::move(direct)) {
    std::sort(bundles_.begin(), bundles_.end());
    const std::set<std::string> known(bundles_.begin(), bundles_.end());
    for (const auto& [bundle, dependencies] : direct_) {
        if (!known.contains(bundle))
            throw AssetError("dependencies are declared for unknown bundle \"" + bundle + "\"");
        for (const auto& dependency : dependencies) {
            if (!known.contains(dependency)) {
                throw AssetError("bundle \"" + bundle + "\" depends on unknown bundle \"" + dependency +
                                 "\"");
            }
            if (dependency == bundle) throw AssetError("bundle \"" + bundle + "\" depends on itself");
        }
    }
    for (const auto& bundle : bundles_) {
        std::vector<std::string> path;
        Visit(bundle, path);
    }
}

// With a needing b and b needing c, visiting a first finishes c with an empty list, then b with
// {c}, then a with {c, b}, and order_ becomes c, b, a.
void DependencyGraph::Visit(const std::string& bundle, std::vector<std::string>& path) {
    if (all_.contains(bundle)) return;
    // path holds the bundles still being worked out. Finished ones have already returned above, so
    // two bundles sharing a dependency are fine, and meeting a name on the path means a cycle.
    if (std::find(path.begin(), path.end(), bundle) != path.end()) {
        std::string cycle;
        for (auto it = std::find(path.begin(), path.end(), bundle); it != path.end(); ++it)
            cycle += *it + " -> ";
        throw AssetError("dependency cycle: " + cycle + bundle);
    }
    path.push_back(bundle);
    std::vector<std::string> all;
    for (const auto& dependency : Direct(bundle)) {
        Visit(dependency, path);
        // Visit has returned, so the dependency's list exists and at() finds it.
        for (const auto& indirect : all_.at(dependency)) {
            if (std::find(all.begin(), all.end(), indirect) == all.end()) all.push_back(indirect);
        }
        if (std::find(all.begin(), all.end(), dependency) == all.end()) all.push_back(dependency);
    }
    path.pop_back();
    all_[bundle] = std::move(all);
    order_.push_back(bundle);
}

const std::vector<std::string>& DependencyGraph::Direct(const std::string& bundle) const {
    static const std::vector<std::string> kNone;
    auto found = direct_.find(bundle);
    return found == direct_.end() ? kNone : found->second;
}

// An unknown bundle gets the shared empty list, so the returned reference stays valid.
const std::vector<std::string>& DependencyGraph::All(const std::string& bundle) const {
    static const std::vector<std::string> kNone;
    auto found = all_.find(bundle);
    return found == all_.end() ? kNone : found->second;
}

}  // namespace slg::platform
