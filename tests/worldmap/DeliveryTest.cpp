// Delivery of finished searches to the script function: one per call in finish order with the tags,
// empty paths for failed requests, a request made from inside "LuaFindWay", and nothing once the Lua
// environment has dropped its references.
#include <gtest/gtest.h>

#include "luahost/LuaInitGlobal.h"
#include "platform/core/Singleton.h"
#include "platform/lua/LuaState.h"
#include "worldmap/AsynAStar.h"

namespace slg {
namespace {

using platform::Value;

// The script side: LuaFindWay records what it got in `got`.
const char* const kScript = R"(
    got = {}
    function LuaFindWay(res, index, uId, targetId, pathId)
        local keys = 0
        for _ in pairs(res) do keys = keys + 1 end
        got[#got + 1] = { keys = keys, index = index, uId = uId, targetId = targetId, pathId = pathId,
                          goal = res[1], start = res[#res] }
        if onFound then onFound(pathId) end
    end
    finder = AsynAStar.Instance
)";

class DeliveryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::Singleton<AsynAStar>::Reset();
        state_.DoString(kScript);
        AsynAStar::luaFindWayCall = state_.GetGlobalFunction("LuaFindWay");
    }
    void TearDown() override {
        AsynAStar::luaFindWayCall.reset();
        platform::Singleton<AsynAStar>::Reset();
    }
    AsynAStar& Finder() { return platform::Singleton<AsynAStar>::Instance(); }
    void Wait() { ASSERT_TRUE(Finder().WaitForSearches(std::chrono::seconds(30))); }
    Value Eval(const std::string& expression) { return state_.DoString("return " + expression).front(); }
    std::int64_t Received() { return Eval("#got").AsInt(); }

    platform::LuaState state_;
};

TEST_F(DeliveryTest, OneResultPerCallWithItsTagsAndPath) {
    state_.DoString(R"(
        finder:InitMaze(1234567890123, 30)
        finder:GoFindWay(1234567890123, Vector3(1.9, 0, 1.7), Vector3(10, 5, 1), 11, 12, 13)
        finder:GoFindWay(1234567890123, Vector3(3, 0, 3), {x = 3, y = 0, z = 20}, 21, 22, 23)
        finder:GoFindWay(1234567890123, Vector3(2, 0, 2), Vector3(2, 0, 2), 31, 32, 33)
    )");
    Wait();
    EXPECT_EQ(Received(), 0);  // nothing reaches the script outside the per-frame call
    for (int frame = 1; frame <= 3; ++frame) {
        Finder().CheckFindResult();
        EXPECT_EQ(Received(), frame);
    }
    Finder().CheckFindResult();
    EXPECT_EQ(Received(), 3);
    // Several workers may finish in any order: look each answer up by its path id.
    state_.DoString("byPath = {} for _, g in ipairs(got) do byPath[g.pathId] = g end");
    EXPECT_EQ(Eval("byPath[13].index").AsInt(), 11);
    EXPECT_EQ(Eval("byPath[13].uId").AsInt(), 1234567890123);
    EXPECT_EQ(Eval("byPath[13].targetId").AsInt(), 12);
    EXPECT_EQ(Eval("byPath[13].keys").AsInt(), 2);
    EXPECT_EQ(platform::FromValue<platform::Vector3>(Eval("byPath[13].goal")), platform::Vector3(10, 0, 1));
    EXPECT_EQ(platform::FromValue<platform::Vector3>(Eval("byPath[13].start")), platform::Vector3(1, 0, 1));
    EXPECT_EQ(Eval("byPath[23].index").AsInt(), 21);
    EXPECT_EQ(platform::FromValue<platform::Vector3>(Eval("byPath[23].goal")), platform::Vector3(3, 0, 20));
    // From a cell to itself there is no path: an empty table, still with its tags.
    EXPECT_EQ(Eval("byPath[33].keys").AsInt(), 0);
    EXPECT_EQ(Eval("byPath[33].index").AsInt(), 31);
    EXPECT_EQ(Eval("byPath[33].targetId").AsInt(), 32);
}

TEST(DeliveryOrderTest, ResultsLeaveTheQueueInTheOrderTheyFinished) {
    AsynAStar finder(1);  // one worker finishes them in the order they were asked for
    finder.InitMaze(1, 64);
    for (int pathId = 1; pathId <= 6; ++pathId)
        finder.GoFindWay(1, {0, 0, 0}, {static_cast<float>(70 - pathId * 10), 0, 40}, 0, 0, pathId);
    ASSERT_TRUE(finder.WaitForSearches(std::chrono::seconds(30)));
    for (int pathId = 1; pathId <= 6; ++pathId) {
        std::optional<FindResult> next = finder.TakeFinished();
        ASSERT_TRUE(next);
        EXPECT_EQ(next->pathId, pathId);
    }
    EXPECT_FALSE(finder.TakeFinished());
}

TEST_F(DeliveryTest, FailedRequestsDeliverEmptyPathsWithTheirTags) {
    Finder().InitMaze(1, 12);
    // A wall across the grid: no path from one side to the other.
    for (int y = 0; y < 12; ++y) Finder().MazeMap.at(1)->SetCell(6, y, MazeGrid::kBlocked);
    Finder().GoFindWay(1, {1, 0, 1}, {10, 0, 10}, 1, 2, 3);
    // No walkable cell anywhere: no search runs, and the answer is still an empty path, not one from
    // the grid's corner.
    Finder().InitMaze(2, 8);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) Finder().MazeMap.at(2)->SetCell(x, y, MazeGrid::kBlocked);
    Finder().GoFindWay(2, {3, 0, 3}, {4, 0, 4}, 4, 5, 6);
    Wait();
    Finder().CheckFindResult();
    Finder().CheckFindResult();
    ASSERT_EQ(Received(), 2);
    state_.DoString("byPath = {} for _, g in ipairs(got) do byPath[g.pathId] = g end");
    EXPECT_EQ(Eval("byPath[3].keys").AsInt(), 0);
    EXPECT_EQ(Eval("byPath[3].index").AsInt(), 1);
    EXPECT_EQ(Eval("byPath[6].keys").AsInt(), 0);
    EXPECT_EQ(Eval("byPath[6].targetId").AsInt(), 5);
    EXPECT_EQ(Eval("byPath[6].uId").AsInt(), 2);
}

TEST_F(DeliveryTest, AScriptMayAskForTheNextPathFromInsideLuaFindWay) {
    state_.DoString(R"(
        finder:InitMaze(5, 20)
        function onFound(pathId)
            if pathId < 3 then finder:GoFindWay(5, Vector3(0, 0, 0), Vector3(pathId + 5, 0, 9), 0, 0, pathId + 1) end
        end
        finder:GoFindWay(5, Vector3(0, 0, 0), Vector3(9, 0, 9), 0, 0, 1)
    )");
    for (int frame = 1; frame <= 3; ++frame) {
        Wait();
        Finder().CheckFindResult();
        ASSERT_EQ(Received(), frame);
        EXPECT_EQ(Eval("got[" + std::to_string(frame) + "].pathId").AsInt(), frame);
    }
    Wait();
    Finder().CheckFindResult();
    EXPECT_EQ(Received(), 3);
}

TEST_F(DeliveryTest, NothingIsDeliveredAfterTheEnvironmentDropsItsReferences) {
    Finder().InitMaze(1, 20);
    Finder().GoFindWay(1, {0, 0, 0}, {9, 0, 9}, 0, 0, 1);
    Wait();
    // A long search still running when the references go: an enclosed goal makes it exhaust a large grid.
    Finder().InitMaze(2, 1500);
    for (int x = 1401; x <= 1403; ++x)
        for (int y = 1401; y <= 1403; ++y)
            if (x != 1402 || y != 1402) Finder().MazeMap.at(2)->SetCell(x, y, MazeGrid::kBlocked);
    Finder().GoFindWay(2, {0, 0, 0}, {1402.5f, 0, 1402.5f}, 0, 0, 2);
    LuaInitGlobal::ClearNativeRef();
    EXPECT_TRUE(AsynAStar::luaFindWayCall.IsNone());
    Finder().CheckFindResult();  // the finished one was dropped with the queue
    // The next environment binds its function before the old search finishes: it still hears nothing.
    AsynAStar::luaFindWayCall = state_.GetGlobalFunction("LuaFindWay");
    Wait();
    Finder().CheckFindResult();
    EXPECT_EQ(Received(), 0);
    EXPECT_EQ(Finder().FinishedCount(), 0u);
    // Its own requests are delivered as usual.
    Finder().GoFindWay(1, {0, 0, 0}, {9, 0, 9}, 0, 0, 3);
    Wait();
    Finder().CheckFindResult();
    ASSERT_EQ(Received(), 1);
    EXPECT_EQ(Eval("got[1].pathId").AsInt(), 3);
}

TEST_F(DeliveryTest, WithoutABoundFunctionResultsAreDropped) {
    AsynAStar::luaFindWayCall.reset();
    Finder().InitMaze(1, 10);
    Finder().GoFindWay(1, {0, 0, 0}, {5, 0, 5}, 0, 0, 1);
    Wait();
    EXPECT_EQ(Finder().FinishedCount(), 1u);
    Finder().CheckFindResult();
    EXPECT_EQ(Finder().FinishedCount(), 0u);
}

}  // namespace
}  // namespace slg
