// ByteRange: the one-range forms, clamping, unsatisfiable starts and ignored headers.
#include "devserver/ByteRange.h"

#include <gtest/gtest.h>

namespace slg::devserver {
namespace {

TEST(ByteRange, ReadsTheRangeForms) {
    using Kind = ByteRange::Kind;
    // first and last are inclusive byte offsets and are compared only for Partial; the zeros in
    // the other rows are fillers.
    struct Case {
        const char* header;
        std::uint64_t size;
        Kind kind;
        std::uint64_t first;
        std::uint64_t last;
    };
    // A suffix form counts from the end: for 10000 bytes "bytes=-500" starts at 10000 - 500 =
    // 9500, and a suffix longer than the file starts at 0. A well-formed range that selects no
    // byte is Unsatisfiable, which covers any start in an empty file, while a header that is
    // malformed or of another form is ignored and gives the Whole file.
    const Case cases[] = {
        {"bytes=4000-", 10000, Kind::Partial, 4000, 9999},
        {"bytes=0-0", 10000, Kind::Partial, 0, 0},
        {"bytes=100-199", 10000, Kind::Partial, 100, 199},
        {"bytes=9000-20000", 10000, Kind::Partial, 9000, 9999},  // end clamped
        {"bytes=-500", 10000, Kind::Partial, 9500, 9999},
        {"bytes=-50000", 10000, Kind::Partial, 0, 9999},
        {"bytes=9999-", 10000, Kind::Partial, 9999, 9999},
        {"bytes=10000-", 10000, Kind::Unsatisfiable, 0, 0},
        {"bytes=20000-30000", 10000, Kind::Unsatisfiable, 0, 0},
        {"bytes=0-", 0, Kind::Unsatisfiable, 0, 0},
        {"bytes=-0", 10000, Kind::Unsatisfiable, 0, 0},
        {"bytes=5-1", 10000, Kind::Whole, 0, 0},      // malformed: ignored
        {"bytes=1-2,5-6", 10000, Kind::Whole, 0, 0},  // several ranges: whole file
        {"items=1-2", 10000, Kind::Whole, 0, 0},
        {"bytes=a-", 10000, Kind::Whole, 0, 0},
        {"bytes=", 10000, Kind::Whole, 0, 0},
    };
    for (const auto& c : cases) {
        const auto range = ByteRange::Parse(c.header, c.size);
        EXPECT_EQ(range.kind, c.kind) << c.header;
        if (c.kind == Kind::Partial) {
            EXPECT_EQ(range.first, c.first) << c.header;
            EXPECT_EQ(range.last, c.last) << c.header;
        }
    }
}

}  // namespace
}  // namespace slg::devserver
