// BundleArchiveWriter: deterministic zip output through an in-memory libzip source.
#include "platform/assets/BundleArchiveWriter.h"

#include <zip.h>

#include <fstream>

#include "platform/assets/AssetError.h"
#include "platform/assets/AssetName.h"

namespace slg::platform {

namespace {
// MS-DOS date of 1980-01-01 (day 1, month 1, year 0) and time 00:00:00.
constexpr zip_uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;
constexpr zip_uint16_t kDosTime = 0;
// Regular file, rw-r--r--, as the upper half of the external attributes of a Unix-made entry.
constexpr zip_uint32_t kUnixFileAttributes = 0100644u << 16;
constexpr zip_uint32_t kDeflateLevel = 9;

[[noreturn]] void Fail(const std::string& what, zip_t* archive) {
    throw AssetError("writing bundle: " + what + ": " + (archive ? zip_strerror(archive) : "out of memory"));
}

std::vector<uint8_t> ReadWholeSource(zip_source_t* source) {
    if (zip_source_open(source) != 0) throw AssetError("writing bundle: cannot reopen the output");
    std::vector<uint8_t> bytes;
    uint8_t chunk[64 * 1024];
    zip_int64_t got = 0;
    while ((got = zip_source_read(source, chunk, sizeof chunk)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    zip_source_close(source);
    if (got < 0) throw AssetError("writing bundle: cannot read the output back");
    return bytes;
}

void AddEntry(zip_t* archive, const std::string& name, const std::vector<uint8_t>& bytes) {
    // The buffer stays owned by the writer: libzip reads it at zip_close without copying.
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    if (source == nullptr) Fail("entry " + name, archive);
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        Fail("entry " + name, archive);
    }
    const auto at = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(archive, at, ZIP_CM_DEFLATE, kDeflateLevel) != 0 ||
        zip_file_set_dostime(archive, at, kDosTime, kDosDate, 0) != 0 ||
        zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_UNIX, kUnixFileAttributes) != 0) {
        Fail("entry " + name, archive);
    }
}
}  // namespace

void BundleArchiveWriter::Add(const std::string& entryName, std::vector<uint8_t> bytes) {
    AssetName::RequirePlain(entryName, "entry");
    if (entries_.contains(entryName)) throw AssetError("entry \"" + entryName + "\" added twice");
    entries_.emplace(entryName, std::move(bytes));
}

std::vector<uint8_t> BundleArchiveWriter::Build() const {
    // libzip removes an archive that ends up empty instead of writing it; an empty bundle is still a
    // valid archive, so it gets the bare end-of-central-directory record.
    if (entries_.empty()) {
        std::vector<uint8_t> empty(22, 0);
        empty[0] = 0x50, empty[1] = 0x4b, empty[2] = 0x05, empty[3] = 0x06;
        return empty;
    }
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* output = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (output == nullptr) throw AssetError("writing bundle: " + std::string(zip_error_strerror(&error)));
    zip_error_fini(&error);
    zip_t* archive = zip_open_from_source(output, ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        zip_source_free(output);
        throw AssetError("writing bundle: cannot start the archive");
    }
    // Keep the output source alive past zip_close, which is when the bytes are produced.
    zip_source_keep(output);
    try {
        for (const auto& [name, bytes] : entries_) AddEntry(archive, name, bytes);
    } catch (...) {
        zip_discard(archive);
        zip_source_free(output);
        throw;
    }
    if (zip_close(archive) != 0) {
        const std::string problem = zip_strerror(archive);
        zip_discard(archive);
        zip_source_free(output);
        throw AssetError("writing bundle: " + problem);
    }
    std::vector<uint8_t> bytes;
    try {
        bytes = ReadWholeSource(output);
    } catch (...) {
        zip_source_free(output);
        throw;
    }
    zip_source_free(output);
    return bytes;
}

void BundleArchiveWriter::WriteTo(const std::filesystem::path& path) const {
    const std::vector<uint8_t> bytes = Build();
    std::filesystem::path temporary = path;
    temporary += ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) throw AssetError("cannot write " + temporary.string());
    }
    std::error_code failure;
    std::filesystem::rename(temporary, path, failure);
    if (failure) {
        std::filesystem::remove(temporary, failure);
        throw AssetError("cannot write " + path.string());
    }
}

}  // namespace slg::platform
