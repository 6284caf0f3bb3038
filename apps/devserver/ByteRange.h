// ByteRange: the one byte range a resource request asks for with its Range header.
#pragma once

#include <cstdint>
#include <string_view>

namespace slg::devserver {

struct ByteRange {
    enum class Kind {
        Whole,          // no usable Range header: answer 200 with the whole file
        Partial,        // answer 206 with bytes first..last
        Unsatisfiable,  // answer 416: the range starts at or past the end
    };
    Kind kind = Kind::Whole;
    std::uint64_t first = 0;
    std::uint64_t last = 0;  // inclusive

    std::uint64_t Length() const { return last - first + 1; }

    // "bytes=a-b", "bytes=a-" and "bytes=-n" for a resource of `size` bytes. Headers that are not
    // well formed, other units and lists of several ranges are ignored (the whole file is sent), as a
    // server may do.
    static ByteRange Parse(std::string_view header, std::uint64_t size);
};

}  // namespace slg::devserver
