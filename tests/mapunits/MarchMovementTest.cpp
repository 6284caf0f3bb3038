// March movers: path and single-move steps on a manual clock, catch-up after pauses, the reports to
// the unit's script, and the registry under callbacks that start and stop marches.
#include <gtest/gtest.h>

#include "MapUnitsFixture.h"
#include "mapunits/UpdateTeamPos.h"
#include "mapunits/UpdateTeamPosHelper.h"
#include "platform/base/Clock.h"
#include "platform/scene/Transform.h"
#include "shell/PersistentLayer.h"

namespace slg {
namespace {

using platform::Vector3;

// Drives UpdateTeamPos movers through timed frames and checks where they stand and what they
// report. A test starts a march with DoMyPath or DoMyLocalMove, lets time pass with UnitFrame or
// Step, then compares the position, the mover's own fields and the reports. The mover calls the
// Lua functions named in the start call, and these append to the global table seen, which Seen()
// reads back in order. Movers share one registry keyed by id, so tests that count its entries rely
// on it being empty at the start.
const char* const kUnit = R"(
    local function mover() return self:GetComponent('UpdateTeamPos') end
    function onPoint() seen[#seen + 1] = 'point ' .. mover():GetCurIndex() end
    function onEnd() seen[#seen + 1] = 'end' end
    function onArrive() seen[#seen + 1] = 'arrive' end
    -- Chains a second leg from the arrival report.
    function onEndChain()
        seen[#seen + 1] = 'end chain'
        mover():DoMyPath({Vector3(10, 0, 0), Vector3(10, 0, 4)}, 10, 0, '', 'onEnd', false)
    end
    -- Stops another march and starts a third from a point report.
    function onPointMeddle()
        seen[#seen + 1] = 'meddle'
        UpdateTeamPosHelper.Get(2):Reset()
        third:Init(3)
        third:DoMyLocalMove(Vector3(1, 0, 0), 1, 'onArrive')
    end
)";

class MarchMovementTest : public test::MapUnitsFixture {
  protected:
    void SetUp() override {
        MapUnitsFixture::SetUp();
        Scripts({{"Unit.lua", kUnit}});
    }
    // Init is what enters the mover in the registry under its id, so a unit made with MakeUnit
    // alone, as third is further down, stays out until something calls Init on it.
    UpdateTeamPos* Unit(std::int64_t id, const std::string& name = "unit") {
        UpdateTeamPos* m = MakeUnit<UpdateTeamPos>("Unit", name);
        m->Init(id);
        return m;
    }
    static Vector3 At(const UpdateTeamPos* m) { return m->transform()->localPosition(); }
    // Two legs of 10 units at a right angle: at speed 10 a leg takes one second, so half-second
    // frames land exactly on its middle and its end.
    const std::vector<Vector3> kPath{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
};

TEST_F(MarchMovementTest, APathAdvancesBySpeedTimesFrameTimeAndReportsEachPointOnce) {
    UpdateTeamPos* m = Unit(1);
    m->DoMyPath(kPath, 10, 0, "onPoint", "onEnd", false);
    UnitFrame(0.5);
    EXPECT_EQ(At(m), Vector3(5, 0, 0));
    EXPECT_EQ(m->curPathIndex, 0);
    UnitFrame(0.5);
    // Exactly on point 1: the covered distance must exceed the segment to pass it.
    EXPECT_EQ(At(m), Vector3(10, 0, 0));
    EXPECT_EQ(m->curPathIndex, 0);
    EXPECT_TRUE(Seen().empty());
    UnitFrame(0.5);
    EXPECT_EQ(At(m), Vector3(10, 0, 5));
    EXPECT_EQ(m->curPathIndex, 1);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"point 1"}));
    // This frame brings the distance to 20, exactly the length of the path, which does not yet
    // count as passing the last point. The next one goes beyond it and brings the report for point
    // 2, then the end report.
    UnitFrame(0.5);
    UnitFrame(0.5);
    EXPECT_EQ(At(m), Vector3(10, 0, 10));
    EXPECT_FALSE(m->_isUpdate);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"point 1", "point 2", "end"}));
    EXPECT_FLOAT_EQ(m->dTime, 0.5f);
}

TEST_F(MarchMovementTest, PassingSeveralPointsInOneStepReportsOnce) {
    UpdateTeamPos* m = Unit(1);
    m->DoMyPath({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {9, 0, 0}}, 10, 0, "onPoint", "", false);
    // 0.35 s at speed 10 covers 3.5 units, past the points at 1, 2 and 3 in a single step. The
    // report comes after the index has settled, so the script reads 3 and the two points before it
    // get no report of their own.
    UnitFrame(0.35);
    EXPECT_EQ(m->curPathIndex, 3);
    EXPECT_EQ(At(m), Vector3(3.5f, 0, 0));
    EXPECT_EQ(Seen(), (std::vector<std::string>{"point 3"}));
}

TEST_F(MarchMovementTest, AfterAPauseTheUnitCatchesUpByTheElapsedTimeUnlessGuided) {
    UpdateTeamPos* plain = Unit(1, "plain");
    UpdateTeamPos* guided = Unit(2, "guided");
    const std::vector<Vector3> line{{0, 0, 0}, {1000, 0, 0}};
    plain->DoMyPath(line, 1, 0, "", "", false);
    guided->DoMyPath(line, 1, 0, "", "", true);
    UnitFrame(0.1);
    EXPECT_EQ(At(plain), Vector3(0.1f, 0, 0));
    // The application was paused for 5 s: one frame, whose game time the engine clamps to 1 s.
    UnitFrame(5.0);
    // The 0.1 s already walked plus the full 5 s at speed 1 gives 5.1, while the guided unit adds
    // the clamped 1 s and reaches 1.1.
    EXPECT_NEAR(At(plain).x, 5.1f, 1e-4f);
    EXPECT_FLOAT_EQ(plain->dTime, 5.0f);
    EXPECT_NEAR(At(guided).x, 1.1f, 1e-4f);  // the frame time only
    EXPECT_FLOAT_EQ(guided->dTime, 1.0f);
    // 1.5 s between two frames is caught up too.
    UnitFrame(1.5);
    // A clamped frame time would read 1 here, so 1.5 shows that the step used the elapsed time.
    EXPECT_FLOAT_EQ(plain->dTime, 1.5f);
}

TEST_F(MarchMovementTest, CatchUpFollowsTheMonotonicClockNotTheWallClock) {
    UpdateTeamPos* m = Unit(1);
    m->DoMyPath({{0, 0, 0}, {1000, 0, 0}}, 1, 0, "", "", false);
    UnitFrame(0.1);
    // The device clock is set an hour ahead between two frames: no jump.
    clock_->SetUtcMillis(clock_->UtcMillis() + 3'600'000);
    UnitFrame(0.1);
    EXPECT_NEAR(At(m).x, 0.2f, 1e-5f);
    // The field records wall time, the hour's jump included, so it must not be the base of the
    // step length: at speed 1 the jump would have added 3600 units.
    EXPECT_EQ(m->_lastFrameTime, platform::Clock::Current().LocalWallMillis());
}

TEST_F(MarchMovementTest, ADelayedStartMovesByTheWholeDelayOnItsFirstActiveFrame) {
    UpdateTeamPos* m = Unit(1);
    m->DoMyPath({{0, 0, 0}, {100, 0, 0}}, 1, 2.0f, "", "", false);
    // 15 frames of 0.125 s make 1.875 s, just short of the delay. 0.125 is exact in binary, so the
    // sixteenth frame reaches 2 s without rounding.
    for (int i = 0; i < 15; ++i) UnitFrame(0.125);
    EXPECT_EQ(At(m), Vector3());
    EXPECT_FALSE(m->_isUpdate);
    UnitFrame(0.125);  // 2 s: the delayed start fires after the movers' step of this frame
    UnitFrame(0.125);
    // 17 x 0.125 s = 2.125 s at speed 1: the first active step counts its time from the DoMyPath
    // call, not from the end of the delay.
    EXPECT_NEAR(At(m).x, 2.125f, 1e-4f);
}

TEST_F(MarchMovementTest, ShortAndEmptyPathsFinishOnTheFirstStep) {
    UpdateTeamPos* one = Unit(1, "one");
    one->transform()->SetLocalPosition({5, 5, 5});
    one->DoMyPath({{1, 2, 3}}, 10, 0, "onPoint", "onEnd", false);
    UpdateTeamPos* none = Unit(2, "none");
    none->transform()->SetLocalPosition({7, 0, 7});
    none->DoMyPath({}, 10, 0, "onPoint", "onEnd", false);
    UnitFrame(0.1);
    EXPECT_EQ(At(one), Vector3(1, 2, 3));
    EXPECT_EQ(At(none), Vector3(7, 0, 7));  // no last point: it stays
    // Neither path has a second point to pass, so onPoint is not called, yet both marches still
    // send their end report.
    EXPECT_EQ(Seen(), (std::vector<std::string>{"end", "end"}));
    EXPECT_FALSE(one->_isUpdate);
    EXPECT_FALSE(none->_isUpdate);
}

TEST_F(MarchMovementTest, ASingleMoveArrivesAndReports) {
    UpdateTeamPos* m = Unit(1);
    m->transform()->SetLocalPosition({1, 0, 1});
    m->DoMyLocalMove({1, 0, 4}, 2, "onArrive");
    UnitFrame(0.5);
    EXPECT_EQ(At(m), Vector3(1, 0, 2));
    UnitFrame(0.5);
    // 3 units at speed 2 take 1.5 s. A single move arrives on the frame that exactly reaches its
    // target, whereas a path has to go beyond its last point.
    UnitFrame(0.5);
    EXPECT_EQ(At(m), Vector3(1, 0, 4));
    EXPECT_EQ(Seen(), (std::vector<std::string>{"arrive"}));
    // A move to where it stands arrives on the first step.
    m->DoMyLocalMove({1, 0, 4}, 2, "onArrive");
    UnitFrame(0.1);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"arrive", "arrive"}));
    EXPECT_FALSE(m->_isUpdate);
}

TEST_F(MarchMovementTest, StopAndResetKeepTheUnitWhereItIs) {
    UpdateTeamPos* m = Unit(1);
    m->DoMyPath({{0, 0, 0}, {100, 0, 0}}, 10, 0, "", "", false);
    UnitFrame(0.1);
    m->StopMyMove();
    UnitFrame(0.1);
    EXPECT_EQ(At(m), Vector3(1, 0, 0));
    m->DoMyPath({{0, 0, 0}, {100, 0, 0}}, 10, 1.0f, "", "", false);
    m->Reset();  // the delayed start is cancelled with it
    // 1.25 s pass, more than the 1 s delay, so a start left pending would have fired by now.
    for (int i = 0; i < 10; ++i) UnitFrame(0.125);
    EXPECT_FALSE(m->_isUpdate);
    EXPECT_EQ(m->_teamId, 0);
    EXPECT_EQ(UpdateTeamPosHelper::Instance().Count(), 0);
}

TEST_F(MarchMovementTest, InitReplacingAMoverLeavesTheNewOneRegisteredWhenTheOldOneResets) {
    UpdateTeamPos* old = Unit(7, "old");
    UpdateTeamPos* replacement = Unit(7, "new");
    EXPECT_EQ(UpdateTeamPosHelper::Instance().Get(7), replacement);
    EXPECT_EQ(old->_teamId, 0);
    // The old mover lost its id when the new one took 7, so its Reset must not remove the entry
    // that now belongs to the replacement.
    old->Reset();
    EXPECT_EQ(UpdateTeamPosHelper::Instance().Get(7), replacement);
    // A mover taking a new id gives up its old one.
    replacement->Init(8);
    EXPECT_EQ(UpdateTeamPosHelper::Instance().Get(7), nullptr);
    EXPECT_EQ(UpdateTeamPosHelper::Instance().Get(8), replacement);
}

TEST_F(MarchMovementTest, DestroyedUnitsLeaveTheRegistry) {
    UpdateTeamPos* gone = Unit(1, "gone");
    UpdateTeamPos* kept = Unit(2, "kept");
    kept->DoMyPath({{0, 0, 0}, {10, 0, 0}}, 1, 0, "", "", false);
    platform::Object::Destroy(gone->gameObject());
    UnitFrame(0.1);
    UnitFrame(0.1);
    EXPECT_EQ(UpdateTeamPosHelper::Instance().Count(), 1);
    EXPECT_EQ(UpdateTeamPosHelper::Instance().Get(2), kept);
}

TEST_F(MarchMovementTest, AnArrivalReportMayStartTheNextLeg) {
    UpdateTeamPos* m = Unit(1);
    m->DoMyPath({{0, 0, 0}, {10, 0, 0}}, 10, 0, "", "onEndChain", false);
    UnitFrame(1.0 / 3);
    UnitFrame(1.0 / 3);
    UnitFrame(1.0 / 3);
    // Three thirds of a second cover the 10 units only up to rounding, and reaching the last point
    // exactly does not pass it. This extra frame goes clearly beyond the end.
    UnitFrame(0.1);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"end chain"}));
    // The report starts the new leg from inside the finishing step, so that step must not clear
    // the flag after the callback returns.
    EXPECT_TRUE(m->_isUpdate);  // the new leg runs
    // The second leg is 4 units, or 0.4 s at speed 10; six frames leave room for the step beyond
    // its end.
    for (int i = 0; i < 6; ++i) UnitFrame(0.1);
    EXPECT_EQ(At(m), Vector3(10, 0, 4));
    EXPECT_EQ(Seen(), (std::vector<std::string>{"end chain", "end"}));
}

TEST_F(MarchMovementTest, CallbacksThatStopAndStartOtherMarchesKeepTheRegistryConsistent) {
    UpdateTeamPos* first = Unit(1, "first");
    UpdateTeamPos* second = Unit(2, "second");
    UpdateTeamPos* third = MakeUnit<UpdateTeamPos>("Unit", "third");
    // onPointMeddle reaches this mover through the Lua global third, so the global must be set
    // before the first frame.
    state_->SetGlobal("third", platform::Value(platform::Ref<platform::Object>(third)));
    first->DoMyPath({{0, 0, 0}, {1, 0, 0}, {50, 0, 0}}, 10, 0, "onPointMeddle", "", false);
    second->DoMyPath({{0, 0, 0}, {50, 0, 0}}, 10, 0, "", "", false);
    UnitFrame(0.2);  // first passes point 1, resets second and starts third
    EXPECT_EQ(Seen(), (std::vector<std::string>{"meddle"}));
    EXPECT_EQ(At(second), Vector3());  // removed before its turn in this pass
    EXPECT_EQ(At(third), Vector3());   // registered during the pass: steps from the next one
    // first and third remain: second left with its Reset, and third joined through the Init in the
    // callback.
    EXPECT_EQ(UpdateTeamPosHelper::Instance().Count(), 2);
    UnitFrame(0.5);
    EXPECT_EQ(At(third), Vector3(0.5f, 0, 0));
    EXPECT_EQ(At(second), Vector3());
}

TEST_F(MarchMovementTest, ThePersistentLayerStepsTheMoversEachFrame) {
    // The test does not step the movers itself: it uses Step instead of UnitFrame, so the movement
    // below has to come from the layer.
    PersistentLayer::Instance();
    UpdateTeamPos* m = Unit(1);
    m->DoMyPath({{0, 0, 0}, {100, 0, 0}}, 10, 0, "", "", false);
    Step(0.1);
    Step(0.1);
    EXPECT_NEAR(At(m).x, 2.0f, 1e-4f);
}

TEST_F(MarchMovementTest, ScriptsDriveTheMoverByItsNames) {
    UpdateTeamPos* m = Unit(1);
    state_->SetGlobal("unit", platform::Value(platform::Ref<platform::Object>(m)));
    // Lua looks these names up at run time, so renaming the method, a field or the enum on the C++
    // side shows up here and not at compile time.
    state_->DoString(R"(
        unit:DoMyPath({Vector3(0, 0, 0), Vector3(0, 0, 10)}, 5, 0, 'onPoint', 'onEnd', false)
        seen[#seen + 1] = tostring(unit._movetype == MoveType.DOPath) .. ' ' .. unit.pathArrLen
    )");
    UnitFrame(0.5);
    EXPECT_EQ(At(m), Vector3(0, 0, 2.5f));
    EXPECT_EQ(Seen(), (std::vector<std::string>{"true 2"}));
}

}  // namespace
}  // namespace slg
