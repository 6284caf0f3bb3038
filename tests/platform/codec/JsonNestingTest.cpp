// JsonNesting: the depth of arrays and objects, brackets inside strings left out.
#include "platform/base/JsonNesting.h"

#include <gtest/gtest.h>

#include <string>

namespace slg::platform {
namespace {

TEST(JsonNesting, CountsArraysAndObjectsButNotBracketsInStrings) {
    struct Case {
        std::string json;
        std::size_t maxDepth;
        bool within;
    };
    const Case cases[] = {
        {"", 0, true},
        {"1", 0, true},
        {"[]", 0, false},
        {"[]", 1, true},
        {"{\"a\":[{}]}", 3, true},
        {"{\"a\":[{}]}", 2, false},
        {"[[],[],[]]", 2, true},        // siblings do not add up
        {"[\"[[[[\"]", 1, true},        // brackets in a string
        {"[\"\\\"[[[[\"]", 1, true},    // after an escaped quote the string goes on
        {"[\"\\\\\",[[]]]", 2, false},  // an escaped backslash ends before the quote
        {std::string(200000, '['), JsonNesting::kMaxDepth, false},  // unclosed, as a hostile server sends it
        {std::string(512, '[') + std::string(512, ']'), JsonNesting::kMaxDepth, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JsonNesting::Within(c.json, c.maxDepth), c.within)
            << c.json.substr(0, 40) << " / " << c.maxDepth;
    }
}

}  // namespace
}  // namespace slg::platform
