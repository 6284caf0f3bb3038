// Progress reports and the size texts shown with them.
#include "hotupdate/ABUpdater.h"
#include "shell/config/LANG.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace slg {
namespace {

TEST(SizeStringTest, DecimalKilobytesUpToOneMillionAndOneThenMegabytes) {
    // A kilobyte is 1000 bytes here, and the unit changes only above 1000000, so that value still
    // reads 1000.00KB. The size 1005000 gives 1.00MB because 1.005 has no exact binary form and is
    // stored slightly below.
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0.00KB"},          {999, "1.00KB"},           {1234, "1.23KB"},    {999999, "1000.00KB"},
        {1000000, "1000.00KB"}, {1000001, "1.00MB"},       {1005000, "1.00MB"}, {12400000, "12.40MB"},
        {16777216, "16.78MB"},  {2147483647, "2147.48MB"},
    };
    for (const auto& [size, text] : cases) EXPECT_EQ(ABUpdaterBase::GetSizeString(size), text) << size;
}

// Holds the arguments of one progress call, so they can be checked after the update returns.
struct Report {
    float fraction;
    std::string info, percent;
};

TEST(ProgressTest, FractionOfTheFirstTotalRoundedUpAndTheEmptyPlan) {
    ABUpdater updater;
    std::vector<Report> reports;
    updater.UpdateProgress();  // no receiver: nothing happens
    updater.onprogressBack = [&](float f, const std::string& info, const std::string& percent) {
        reports.push_back({f, info, percent});
    };
    updater.strInfo = "Downloading";
    updater.totalSize = 1999;
    // The divisor is this first total and not totalSize. Done so far is 1000 + 1 = 1001, and 1001
    // / 3000 is 33.37 percent, which is rounded up to 34%.
    updater.PreTotalSize = 3000;
    updater.downSize = 1000;
    updater.subSize = 1;
    updater.UpdateProgress();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FLOAT_EQ(reports[0].fraction, 1001.0f / 3000.0f);
    EXPECT_EQ(reports[0].percent, "34%");
    EXPECT_EQ(reports[0].info, "Downloading (1.00KB/3.00KB)");

    // An empty plan reports completion with its own text, even though the byte counts from before
    // are still set.
    updater.totalSize = 0;
    updater.UpdateProgress();
    EXPECT_EQ(reports[1].fraction, 1.0f);
    EXPECT_EQ(reports[1].percent, "100%");
    EXPECT_EQ(reports[1].info, LANG::LT("60020018"));
}

}  // namespace
}  // namespace slg
