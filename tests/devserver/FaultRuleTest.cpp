// FaultRule and FaultPlan: the text form, matching and spending of uses.
#include "devserver/FaultPlan.h"

#include <gtest/gtest.h>

namespace slg::devserver {
namespace {

// Checks the text form of fault rules and how a plan hands them out. A rule is a path pattern or a
// connection number, a colon, and a comma-separated list of effects; parsing fills the fields that
// matching and the plan rely on. The plan searches its rules in the order they were added and
// counts down the uses of a limited one.
TEST(FaultRule, ParsesEveryEffectAndPrintsItBack) {
    const FaultRule rule = FaultRule::Parse(
        "/Android/*:stall=10,close=20,corrupt=3,delay=40,rate=500,status=503,hangup,times=2");
    EXPECT_EQ(rule.pathPattern, "/Android/*");
    EXPECT_EQ(rule.stallAfter, 10u);
    EXPECT_EQ(rule.closeAfter, 20u);
    EXPECT_EQ(rule.corruptAt, 3u);
    EXPECT_EQ(rule.delayMillis, 40u);
    EXPECT_EQ(rule.bytesPerSecond, 500u);
    EXPECT_EQ(rule.status, 503u);
    EXPECT_TRUE(rule.hangup);
    EXPECT_EQ(rule.times, 2u);
    // Compares printed text with printed text, so the printer may order the effects differently
    // from the input.
    EXPECT_EQ(FaultRule::Parse(rule.ToString()).ToString(), rule.ToString());
    EXPECT_EQ(FaultRule::Parse("#3:close=0").connection, 3u);
}

// Covers the edges of the ranges: status 99 and 600 lie just outside, and rate=0 is refused
// although close=0 is valid. A flag such as hangup takes no value.
TEST(FaultRule, MalformedTextIsRefusedWithAReason) {
    const char* bad[] = {"",
                         "/a",
                         "/a:",
                         "a:stall=1",
                         "#0:hangup",
                         "#x:hangup",
                         "/a:stall",
                         "/a:stall=-1",
                         "/a:stall=1x",
                         "/a:status=99",
                         "/a:status=600",
                         "/a:rate=0",
                         "/a:explode=1",
                         "/a:hangup=1"};
    for (const char* text : bad)
        EXPECT_THROW(FaultRule::Parse(text), std::invalid_argument) << '"' << text << '"';
}

TEST(FaultRule, MatchesExactPathsPrefixesEverythingOrOneConnection) {
    struct Case {
        const char* rule;
        const char* path;
        std::uint64_t connection;
        bool matches;
    };
    const Case cases[] = {
        {"/a/b.bin:hangup", "/a/b.bin", 1, true}, {"/a/b.bin:hangup", "/a/b.bin2", 1, false},
        {"/a/*:hangup", "/a/x/y", 1, true},       {"/a/*:hangup", "/b/a/x", 1, false},
        {"*:hangup", "/anything", 9, true},       {"#2:hangup", "/anything", 2, true},
        {"#2:hangup", "/anything", 3, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FaultRule::Parse(c.rule).Matches(c.path, c.connection), c.matches)
            << c.rule << " " << c.path;
    }
}

TEST(FaultPlan, FirstMatchWinsAndTimesAreSpent) {
    FaultPlan plan;
    plan.Add("/x:status=500,times=2");
    // Also matches "/x", so it must be added second; placed first, it would hide the limited rule.
    plan.Add("*:status=404");
    EXPECT_EQ(plan.Take("/x", 1)->status, 500u);
    EXPECT_EQ(plan.Take("/x", 1)->status, 500u);
    EXPECT_EQ(plan.Take("/x", 1)->status, 404u);  // the first rule is spent
    EXPECT_EQ(plan.Take("/y", 1)->status, 404u);
    plan.Clear();
    EXPECT_FALSE(plan.Take("/x", 1).has_value());
}

}  // namespace
}  // namespace slg::devserver
