// BundleArchive: opens zip bytes with libzip, validates every entry up front, reads entries on demand.
#include "platform/assets/BundleArchive.h"

#include <zip.h>

#include "platform/assets/AssetError.h"
#include "platform/assets/AssetName.h"

namespace slg::platform {

namespace {
// Turns zip bytes into a checked reader that finds entries by name. FromBytes builds the object,
// opens a libzip handle over the member buffer and then indexes it, so a caller gets either a
// fully checked archive or an AssetError. Indexing fills the name list and both maps together, and
// Read relies on them agreeing when it unpacks one entry per call.
std::string ZipErrorText(zip_error_t* error) {
    // Copied into a string first, because zip_error_fini frees text that zip_error_strerror may
    // have allocated.
    std::string text = zip_error_strerror(error);
    zip_error_fini(error);
    return text;
}
}  // namespace

std::unique_ptr<BundleArchive> BundleArchive::FromBytes(std::vector<uint8_t> bytes,
                                                        const std::string& label) {
    std::unique_ptr<BundleArchive> archive(new BundleArchive(std::move(bytes), label));
    archive->Open();
    archive->IndexEntries();
    return archive;
}

BundleArchive::BundleArchive(std::vector<uint8_t> bytes, std::string label)
    : bytes_(std::move(bytes)), label_(std::move(label)) {}

// The body runs before the members are destroyed, so libzip lets go of bytes_ while the buffer
// still exists. zip_ is still null when Open threw.
BundleArchive::~BundleArchive() {
    if (zip_ != nullptr) zip_discard(zip_);
}

void BundleArchive::Open() {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves ownership of the buffer with bytes_, which must not be resized or replaced
    // while zip_ is open.
    zip_source_t* source = zip_source_buffer_create(bytes_.data(), bytes_.size(), 0, &error);
    if (source == nullptr) throw AssetError("bundle " + label_ + ": " + ZipErrorText(&error));
    zip_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (zip_ == nullptr) {
        // libzip takes over the source only when the open succeeds; after a failure it still has
        // to be freed here.
        zip_source_free(source);
        throw AssetError("bundle " + label_ + " is not a valid archive: " + ZipErrorText(&error));
    }
    zip_error_fini(&error);
}

void BundleArchive::IndexEntries() {
    const zip_int64_t count = zip_get_num_entries(zip_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(zip_, static_cast<zip_uint64_t>(i), 0, &stat) != 0 || stat.name == nullptr) {
            throw AssetError("bundle " + label_ + ": unreadable entry " + std::to_string(i));
        }
        const std::string name = stat.name;
        AssetName::RequirePlain(name, "bundle " + label_ + ": entry");
        if (index_.contains(name)) throw AssetError("bundle " + label_ + ": entry \"" + name + "\" repeats");
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
            throw AssetError("bundle " + label_ + ": entry \"" + name + "\" is encrypted");
        }
        // Read allocates its buffer from this declared size, so the limit has to hold before any
        // entry is read. An entry of exactly 268435456 bytes passes, one byte more is refused.
        if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > kMaxEntryBytes) {
            throw AssetError("bundle " + label_ + ": entry \"" + name + "\" has no usable size");
        }
        index_[name] = static_cast<uint64_t>(i);
        sizes_[name] = stat.size;
        names_.push_back(name);
    }
}

uint64_t BundleArchive::EntrySize(const std::string& entryName) const {
    auto found = sizes_.find(entryName);
    if (found == sizes_.end()) throw AssetError("bundle " + label_ + " has no entry \"" + entryName + "\"");
    return found->second;
}

std::vector<uint8_t> BundleArchive::Read(const std::string& entryName) const {
    auto found = index_.find(entryName);
    if (found == index_.end()) throw AssetError("bundle " + label_ + " has no entry \"" + entryName + "\"");
    const uint64_t size = sizes_.at(entryName);
    zip_file_t* file = zip_fopen_index(zip_, found->second, 0);
    if (file == nullptr) {
        throw AssetError("bundle " + label_ + ": cannot open entry \"" + entryName +
                         "\": " + zip_strerror(zip_));
    }
    std::vector<uint8_t> data(size);
    uint64_t done = 0;
    // zip_fread may deliver less than asked for, so the loop goes on from done. An early end or an
    // error leaves done below size, which is reported as damage below.
    while (done < size) {
        const zip_int64_t got = zip_fread(file, data.data() + done, size - done);
        if (got <= 0) break;
        done += static_cast<uint64_t>(got);
    }
    // Reading past the end is what makes libzip compare the CRC of the whole entry.
    uint8_t probe = 0;
    // Only a tail of 0 is good: a short read is marked with -1, and a tail of 1 means the entry
    // holds more than its declared size.
    const zip_int64_t tail = done == size ? zip_fread(file, &probe, 1) : -1;
    std::string problem;
    // The error text belongs to the open file, so it is copied before zip_fclose.
    if (done != size || tail != 0) problem = zip_file_strerror(file);
    zip_fclose(file);
    if (!problem.empty()) {
        throw AssetError("bundle " + label_ + ": entry \"" + entryName + "\" is damaged: " + problem);
    }
    return data;
}

}  // namespace slg::platform
