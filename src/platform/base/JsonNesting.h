// JsonNesting: how deeply a JSON text nests its arrays and objects, found by a flat scan. A text from
// the network or a file may nest a million levels deep; the parsers run iteratively, and the code that
// walks a parsed document recursively is protected by refusing such a text before it is parsed.
#pragma once

#include <cstddef>
#include <string_view>

namespace slg::platform {

class JsonNesting {
  public:
    // Deeper than any document this program reads or writes.
    static constexpr std::size_t kMaxDepth = 512;

    // True when no array or object of the text lies more than maxDepth levels deep. Brackets inside
    // strings do not count; the text need not be valid JSON (the parser says so afterwards).
    static bool Within(std::string_view json, std::size_t maxDepth = kMaxDepth);
};

}  // namespace slg::platform
