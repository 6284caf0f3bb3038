// ManifestMap: insertion-ordered entries with a name index beside them.
#include "hotupdate/ManifestMap.h"

namespace slg {

void ManifestMap::Set(const std::string& name, FileInfo info) {
    auto found = positions_.find(name);
    if (found != positions_.end()) {
        // Only the value changes, so the index in positions_ stays right and the name keeps its
        // place.
        entries_[found->second].second = std::move(info);
        return;
    }
    // The size before the append is the new entry's index: with two entries stored, the third is
    // noted at 2. Swapping these lines would note 3.
    positions_.emplace(name, entries_.size());
    entries_.emplace_back(name, std::move(info));
}

const FileInfo* ManifestMap::Find(std::string_view name) const {
    auto found = positions_.find(std::string(name));
    // The pointer leads into the vector, so adding a name or calling Clear can invalidate it.
    return found == positions_.end() ? nullptr : &entries_[found->second].second;
}

void ManifestMap::Clear() {
    entries_.clear();
    positions_.clear();
}

std::vector<std::string> ManifestMap::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(entries_.size());
    for (const auto& [name, info] : entries_) keys.push_back(name);
    return keys;
}

}  // namespace slg
