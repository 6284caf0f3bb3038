// BundleArchive: the read side of a bundle file, a zip archive held in memory whose entries are assets.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct zip;

namespace slg::platform {

class BundleArchive {
  public:
    // An entry larger than this is taken for a corrupt or hostile header: bundles are read whole into
    // memory, and no asset of this game comes near it.
    static constexpr uint64_t kMaxEntryBytes = 256ull * 1024 * 1024;

    // Opens archive bytes; `label` names the archive in error texts. Throws AssetError when the bytes
    // are no zip archive, an entry name is not a plain name, a name repeats, or an entry is encrypted
    // or too large.
    static std::unique_ptr<BundleArchive> FromBytes(std::vector<uint8_t> bytes, const std::string& label);

    ~BundleArchive();
    BundleArchive(const BundleArchive&) = delete;
    BundleArchive& operator=(const BundleArchive&) = delete;

    // Entry names in archive order.
    const std::vector<std::string>& EntryNames() const { return names_; }
    bool Has(const std::string& entryName) const { return index_.contains(entryName); }
    uint64_t EntrySize(const std::string& entryName) const;

    // The entry's bytes, checked against its CRC. Throws AssetError for a missing or damaged entry.
    std::vector<uint8_t> Read(const std::string& entryName) const;

  private:
    BundleArchive(std::vector<uint8_t> bytes, std::string label);
    void Open();
    void IndexEntries();

    std::vector<uint8_t> bytes_;  // libzip reads from this buffer without copying it
    std::string label_;
    zip* zip_ = nullptr;
    std::vector<std::string> names_;
    std::map<std::string, uint64_t> index_;
    std::map<std::string, uint64_t> sizes_;
};

}  // namespace slg::platform
