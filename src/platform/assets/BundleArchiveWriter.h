// BundleArchiveWriter: writes a bundle file whose bytes depend on nothing but its entries.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace slg::platform {

class BundleArchiveWriter {
  public:
    // Adds an entry; throws AssetError when the name is not plain or already added.
    void Add(const std::string& entryName, std::vector<uint8_t> bytes);

    size_t EntryCount() const { return entries_.size(); }

    // The archive: entries in byte order of their names, each deflated at a fixed level with the
    // same time stamp (1980-01-01 00:00) and file attributes, so the same entries always give the
    // same bytes and the same digest. Throws AssetError when libzip fails.
    std::vector<uint8_t> Build() const;

    // Build() written to `path` through a temporary file beside it and a rename, so a reader never
    // sees half a bundle.
    void WriteTo(const std::filesystem::path& path) const;

  private:
    std::map<std::string, std::vector<uint8_t>> entries_;
};

}  // namespace slg::platform
