// JsonNesting: the flat depth scan.
#include "platform/base/JsonNesting.h"

namespace slg::platform {

// Scans once, tracking open brackets and whether the position is inside a string, and stops at the
// first bracket beyond the limit. With maxDepth 1, "[[1]]" fails at its second bracket.
bool JsonNesting::Within(std::string_view json, std::size_t maxDepth) {
    std::size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : json) {
        if (inString) {
            if (escaped) {
                // Skips exactly one character after a backslash, so \" doesn't end the string.
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                if (++depth > maxDepth) return false;
                break;
            case ']':
            case '}':
                // Stray closers can't wrap the unsigned depth below zero.
                if (depth > 0) --depth;
                break;
            default:
                break;
        }
    }
    return true;
}

}  // namespace slg::platform
