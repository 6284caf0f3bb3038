// ManifestMap: bundle name -> FileInfo, enumerated in the order the names were first added.
#pragma once

#include "hotupdate/FileInfo.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace slg {

// The download plan walks the server manifest in file order and the progress list is rewritten in
// map order, so the order of first insertion is part of the behaviour. Replacing an entry keeps its
// place; there is no removal because the updater only ever adds, replaces or starts afresh.
class ManifestMap {
  public:
    using Entry = std::pair<std::string, FileInfo>;
    using const_iterator = std::vector<Entry>::const_iterator;

    // Adds a new name at the end, or replaces the value of a known name in place.
    void Set(const std::string& name, FileInfo info);

    // nullptr when the name is absent.
    const FileInfo* Find(std::string_view name) const;
    bool Contains(std::string_view name) const { return Find(name) != nullptr; }

    void Clear();
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    // The names in enumeration order.
    std::vector<std::string> Keys() const;

  private:
    std::vector<Entry> entries_;
    std::unordered_map<std::string, size_t> positions_;
};

}  // namespace slg
