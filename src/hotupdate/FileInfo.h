// FileInfo: what a manifest says about one bundle file, its digest and its size.
#pragma once

#include <cstdint>
#include <string>

namespace slg {

struct FileInfo {
    // 32 lower-case hexadecimal digits as the manifest spells them; compared as text, so case matters.
    std::string md5;
    // Bytes; the manifests carry a 32-bit decimal.
    int32_t size = 0;

    bool operator==(const FileInfo&) const = default;
};

}  // namespace slg
