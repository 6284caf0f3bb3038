// The version rule: padded parts read as one number, the wider-part shift, other part counts, errors.
#include "UpdateFolderFixture.h"

#include "hotupdate/ABUpdaterBase.h"

#include <stdexcept>

namespace slg::testing {
namespace {

using VersionNumberTest = UpdateFolderFixture;

struct NumberCase {
    std::optional<std::string> text;
    int64_t number;
};

TEST_F(VersionNumberTest, FourPartsArePaddedAndReadAsOneNumber) {
    const NumberCase cases[] = {
        {"1.0.00.0000000", 100000000000},    // default of the installed version
        {"1.0.0.0000_0000", 1000000000000},  // default of the start-up cleaning: a different number
        {"1.2.3.4", 1020304},
        {"1.0.0.100", 10000100},  // the wide fourth part shifts the number ...
        {"1.0.1.0", 1000100},     // ... so 1.0.0.100 is newer than 1.0.1.0
        {"1.0.49.0102_03", 10049010203},
        {"12.345.6.7", 123450607},
        {"1..2.3", 1000203},    // an empty part pads to "00"
        {" 1.2.3.4", 1020304},  // white space around the digits is ignored ...
        {"1.2.3.4 ", 102034},   // ... but counts towards a part's two characters
        {std::nullopt, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ABUpdaterBase::VerionNumber(c.text), c.number) << c.text.value_or("<absent>");
    }
    EXPECT_FALSE(Logged("Version Number error"));
}

TEST_F(VersionNumberTest, OtherPartCountsCountAsZeroAndAreLogged) {
    const std::pair<std::string, std::string> cases[] = {
        {"1.2.3", "Hotupdate Version Number error 3##1.2.3"},
        {"1.2.3.4.5", "Hotupdate Version Number error 5##1.2.3.4.5"},
        {"1_2.3.4_5", "Hotupdate Version Number error 3##1_2.3.4_5"},
        {"", "Hotupdate Version Number error 1##"},
    };
    for (const auto& [text, message] : cases) {
        ClearLog();
        EXPECT_EQ(ABUpdaterBase::VerionNumber(text), 0) << text;
        ASSERT_EQ(Messages().size(), 1u) << text;
        EXPECT_EQ(Messages()[0], message);
    }
}

TEST_F(VersionNumberTest, NonDigitsAndOverflowReachTheCaller) {
    for (const char* text : {"1.a.3.4", "-1.2.3.4", "+1.2.3.4", "1.2. 3.4", "1.2.3.4x", "0x1.2.3.4"}) {
        EXPECT_THROW(ABUpdaterBase::VerionNumber(std::string(text)), std::invalid_argument) << text;
    }
    EXPECT_THROW(ABUpdaterBase::VerionNumber(std::string("9999999999999.0.0.0")), std::out_of_range);
}

TEST_F(VersionNumberTest, NewerMeansAGreaterNumber) {
    struct OrderCase {
        std::optional<std::string> oldV, newV;
        bool newer;
    };
    const OrderCase cases[] = {
        {"1.0.1.0", "1.0.0.100", true}, {"1.0.0.100", "1.0.1.0", false}, {"1.0.0.1", "1.0.0.1", false},
        {"1.0.0.1", "1.0.0.2", true},   {"1.2.3", "0.0.0.1", true},  // three parts count as 0
        {"1.2.3.4.5", "0.0.0.1", true},                              // five parts as well
        {"0.0.0.1", "9.9.9", false},    {std::nullopt, "0.0.0.1", true}, {"0.0.0.1", std::nullopt, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ABUpdaterBase::isNewVersion(c.oldV, c.newV), c.newer)
            << c.oldV.value_or("<absent>") << " -> " << c.newV.value_or("<absent>");
    }
}

}  // namespace
}  // namespace slg::testing
