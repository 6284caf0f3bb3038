// Tweeners: exact landing, callback order, loops, delay, time kinds, kill, relative/From, controls.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "TweenFixture.h"
#include "platform/tween/DOTween.h"
#include "platform/tween/TweenValueTraits.h"

namespace slg::platform::testing {
namespace {

// Drives single tweens through their whole life with hand-fed frames and checks values, callback
// order and library state after them. FloatTween ties a tween to a local float by reference, so
// the float has to stay in scope while the tween can run. It sets no ease: tests that check values
// on the way choose one, while the test of library defaults relies on its absence. Most steps are
// binary fractions, which lets many checks use exact equality. Settings such as the time scale or
// safe mode are static and affect the tweens of the whole library, so a test changes them before
// the frames they should apply to.
class TweenerTest : public TweenFixture {
  protected:
    Tweener FloatTween(float& value, float end, float duration) {
        return DOTween::To<float>([&value] { return value; }, [&value](float v) { value = v; }, end,
                                  duration);
    }
};

// Goes through the type's traits, so one comparison serves numbers, vectors and colours. Equality
// is exact, without a tolerance.
template <TweenValue T>
void ExpectSameComponents(const T& actual, const T& expected) {
    for (int i = 0; i < TweenValueTraits<T>::kCount; ++i) {
        EXPECT_EQ(TweenValueTraits<T>::Get(actual, i), TweenValueTraits<T>::Get(expected, i))
            << "component " << i;
    }
}

// Runs a tween of T from start to end with uneven frame times and checks it ends on end bit for bit.
template <TweenValue T>
void ExpectLandsExactly(T start, T end, Ease ease) {
    T value = start;
    int completes = 0;
    DOTween::To<T>([&value] { return value; }, [&value](T v) { value = v; }, end, 0.7f)
        .SetEase(ease)
        .OnComplete([&completes] { ++completes; });
    // The first five frames add up to 0.41 s and the sixth to 0.71, just over the 0.7 s duration.
    // The seventh comes after the end, to show that the value stays and completion isn't reported
    // again.
    for (float dt : {0.0167f, 0.0333f, 0.21f, 0.1f, 0.05f, 0.3f, 0.5f}) TweenManager::Update(dt, dt);
    ExpectSameComponents(value, end);
    EXPECT_EQ(completes, 1);
}

}  // namespace

TEST_F(TweenerTest, LandsExactlyOnItsEndAndFiresEachCallbackInOrder) {
    float v = 0.1f;
    FloatTween(v, 0.7f, 1.0f)
        .SetEase(Ease::InOutSine)
        .OnStart(Record("start"))
        .OnUpdate(Record("update"))
        .OnStepComplete(Record("step"))
        .OnComplete(Record("complete"))
        .OnKill(Record("kill"));
    EXPECT_EQ(v, 0.1f) << "nothing moves before the first frame";

    // Four frames reach 0.52 of the 1 s duration. The expected value repeats the sine ease formula
    // at that point and scales it to the distance of 0.6 from 0.1.
    Step(0.13f, 4);
    const double eased = -0.5 * (std::cos(3.14159265358979 * 0.52) - 1.0);
    EXPECT_NEAR(v, 0.1 + 0.6 * eased, 1e-5);
    Step(0.13f, 6);
    EXPECT_EQ(v, 0.7f);

    std::vector<std::string> expected = {"start"};
    // The end is reached in frame eight, at 1.04 s, and that frame still counts as an update
    // before step, complete and kill. The last two of the ten frames find the tween gone and add
    // nothing.
    for (int i = 0; i < 8; ++i) expected.push_back("update");
    expected.insert(expected.end(), {"step", "complete", "kill"});
    EXPECT_EQ(events, expected);
    EXPECT_EQ(DOTween::TotalActiveTweens(), 0);
}

TEST_F(TweenerTest, EveryValueTypeLandsExactly) {
    // In floats, start + (end - start) need not give end back, so landing bit for bit needs the
    // end value itself. Eases such as OutBack and InOutElastic also leave the range on the way and
    // must not leave a trace at the end.
    ExpectLandsExactly<float>(0.1f, 0.7f, Ease::OutBounce);
    ExpectLandsExactly<int>(3, 1000001, Ease::OutBack);
    ExpectLandsExactly<Vector2>({0.1f, -3.3f}, {7.77f, 0.3f}, Ease::InOutElastic);
    ExpectLandsExactly<Vector3>({0.1f, 0.2f, 0.3f}, {-1.7f, 2.9f, 100.01f}, Ease::InOutQuart);
    ExpectLandsExactly<Vector4>({0.1f, 0.2f, 0.3f, 0.4f}, {0.9f, 0.8f, 0.7f, 0.6f}, Ease::Linear);
    ExpectLandsExactly<Color>({0.1f, 0.2f, 0.3f, 1.0f}, {0.9f, 0.31f, 0.7f, 0.05f}, Ease::InCirc);
}

TEST_F(TweenerTest, LoopsRestartYoyoAndIncrementAsAsked) {
    struct Case {
        LoopType type;
        int loops;
        float at1_25s;
        float atEnd;
    };
    // At 1.25 s the second loop is a quarter through: Restart is at 2.5, Yoyo has come back to
    // 7.5, and Incremental is at 10 + 2.5. Yoyo ends at the start after two loops and at the end
    // value after three.
    const Case cases[] = {
        {LoopType::Restart, 3, 2.5f, 10.0f},
        {LoopType::Yoyo, 2, 7.5f, 0.0f},
        {LoopType::Yoyo, 3, 7.5f, 10.0f},
        {LoopType::Incremental, 3, 12.5f, 30.0f},
    };
    for (const auto& c : cases) {
        // Adds the loop count to the type, so that the two Yoyo rows can be told apart in a
        // failure.
        SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.loops);
        events.clear();
        float v = 0.0f;
        auto t = FloatTween(v, 10.0f, 1.0f)
                     .SetEase(Ease::Linear)
                     .SetLoops(c.loops, c.type)
                     .OnStepComplete(Record("step"))
                     .OnComplete(Record("complete"));
        Step(0.25f, 5);
        EXPECT_EQ(v, c.at1_25s);
        EXPECT_EQ(t.CompletedLoops(), 1);
        // Adds as many seconds as there are loops, which is 1.25 s more than needed. The surplus
        // frames must not fire further callbacks.
        Step(0.25f, 4 * c.loops);
        EXPECT_EQ(v, c.atEnd);
        EXPECT_EQ(Count("step"), c.loops);
        EXPECT_EQ(Count("complete"), 1);
        EXPECT_FALSE(t.IsActive());
    }
}

TEST_F(TweenerTest, InfiniteLoopsNeverCompleteUntilKilled) {
    float v = 0.0f;
    auto t = FloatTween(v, 4.0f, 0.5f)
                 .SetEase(Ease::Linear)
                 .SetLoops(-1)
                 .OnStepComplete(Record("step"))
                 .OnComplete(Record("complete"));
    // 41 frames make 5.125 s: ten loops of 0.5 s and 0.125 s into the next, a quarter of the way
    // to 4.
    Step(0.125f, 41);
    EXPECT_EQ(Count("step"), 10);
    EXPECT_EQ(v, 1.0f);
    t.Complete();
    EXPECT_TRUE(t.IsPlaying()) << "an endless tween has no end to jump to";
    // One huge frame (a resumed app) skips whole loops at once.
    Step(1e6f);
    EXPECT_TRUE(t.IsActive());
    // 1e6 s hold two million loops of 0.5 s. The bound is a little lower to leave room for
    // rounding at such large times.
    EXPECT_GE(t.CompletedLoops(), 1999990);
    t.Kill();
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(Count("complete"), 0);
}

TEST_F(TweenerTest, DelayHoldsTheStartAndTheStartValueIsReadWhenItEnds) {
    float v = 0.0f;
    auto t = FloatTween(v, 1.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart(Record("start"));
    Step(0.25f);
    v = 0.5f;  // moved by someone else during the delay
    Step(0.25f);
    EXPECT_EQ(v, 0.5f);
    // The delay ends exactly at this frame's 0.5 s with no time left over, so the tween has not
    // started yet.
    EXPECT_EQ(Count("start"), 0);
    EXPECT_EQ(t.ElapsedDelay(), 0.5f);
    Step(0.25f);
    EXPECT_EQ(Count("start"), 1);
    // The start value 0.5 is read now, and a quarter of the remaining 0.5 gives 0.625. Read at
    // creation, it would have given 0.25.
    EXPECT_EQ(v, 0.625f);
    Step(0.25f, 3);
    EXPECT_EQ(v, 1.0f);
}

TEST_F(TweenerTest, IndependentTweensRunOnUnscaledTimeAndTimeScalesMultiply) {
    float scaled = 0.0f;
    float unscaled = 0.0f;
    // Going to 8 in 8 s, the values equal the seconds each tween has received, so they can be read
    // as clocks.
    FloatTween(scaled, 8.0f, 8.0f).SetEase(Ease::Linear);
    FloatTween(unscaled, 8.0f, 8.0f).SetEase(Ease::Linear).SetUpdate(true);

    TweenManager::Update(0.0f, 1.0f);  // the game is paused (time scale 0)
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_EQ(unscaled, 1.0f);
    // The reverse case: scaled time alone moves, and the independent tween must stay put.
    TweenManager::Update(2.0f, 0.0f);
    EXPECT_EQ(scaled, 2.0f);
    EXPECT_EQ(unscaled, 1.0f);

    // The global scale applies to both kinds of tween: 0.5 s count as 1 s, taking them from 2 to 3
    // and from 1 to 2.
    DOTween::timeScale = 2.0f;
    TweenManager::Update(0.5f, 0.5f);
    EXPECT_EQ(scaled, 3.0f);
    EXPECT_EQ(unscaled, 2.0f);

    // Back to 1, so that the next check sees the tween's own scale alone: 4 s * 0.25 = 1.
    DOTween::timeScale = 1.0f;
    float slow = 0.0f;
    FloatTween(slow, 8.0f, 8.0f).SetEase(Ease::Linear).SetTimeScale(0.25f);
    Step(4.0f);
    EXPECT_EQ(slow, 1.0f);
}

TEST_F(TweenerTest, KillStopsWhereItIsAndKillWithCompleteLandsOnTheEnd) {
    float a = 0.0f;
    auto ta = FloatTween(a, 10.0f, 1.0f)
                  .SetEase(Ease::Linear)
                  .OnComplete(Record("a complete"))
                  .OnKill(Record("a kill"));
    float b = 0.0f;
    // Serves only as an address to find the tween by; its value isn't used.
    int target = 0;
    FloatTween(b, 10.0f, 1.0f)
        .SetTarget(&target)
        .OnStart(Record("b start"))
        .OnComplete(Record("b complete"))
        .OnKill(Record("b kill"));
    Step(0.5f);
    ta.Kill();
    // The second Kill on a dead tween must do nothing; the event list below holds a single "a
    // kill".
    ta.Kill();
    EXPECT_EQ(a, 5.0f);
    EXPECT_FALSE(ta.IsActive());
    EXPECT_FALSE(ta.IsPlaying());

    // Completing through Kill runs the completion callback before the kill callback and returns
    // the number of tweens hit.
    EXPECT_EQ(DOTween::Kill(&target, true), 1);
    EXPECT_EQ(b, 10.0f);
    Step(0.5f, 2);
    EXPECT_EQ(a, 5.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"b start", "a kill", "b complete", "b kill"}));
}

TEST_F(TweenerTest, RelativeAndFromTweens) {
    struct Case {
        const char* name;
        bool relative;
        bool from;
        bool fromRelative;
        float firstValue;  // right after the set-up, before any frame
        float endValue;
    };
    // The value is 2 and the argument 3. Relative goes from 2 to 2 + 3 = 5, From goes from 3 back
    // to 2, and both together go from 5 back to 2, whichever way relative is asked for.
    const Case cases[] = {
        {"relative", true, false, false, 2.0f, 5.0f},
        {"from", false, true, false, 3.0f, 2.0f},
        {"relative from", false, true, true, 5.0f, 2.0f},
        {"relative then from", true, true, false, 5.0f, 2.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        float v = 2.0f;
        auto t = FloatTween(v, 3.0f, 1.0f).SetEase(Ease::Linear);
        // Relative has to be set before From, because From moves the value at once and needs to
        // know how to read the argument.
        if (c.relative) t.SetRelative();
        if (c.from) t.From(c.fromRelative);
        // No frame has run yet: From has already put the value on its starting point, while a
        // plain relative tween leaves it at 2.
        EXPECT_EQ(v, c.firstValue);
        Step(0.5f);
        // Linear at half time is the mean of both ends, for example (5 + 2) / 2 = 3.5.
        EXPECT_EQ(v, (c.firstValue + c.endValue) / 2.0f);
        Step(0.5f);
        EXPECT_EQ(v, c.endValue);
    }

    // On one axis, From moves only that component at once.
    Vector3 p(1.0f, 2.0f, 3.0f);
    DOTween::ToAxis([&p] { return p; }, [&p](Vector3 v) { p = v; }, 9.0f, 1.0f, AxisConstraint::Y).From();
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.y, 9.0f);
    EXPECT_EQ(p.z, 3.0f);
    p.x = 4.0f;  // other components stay free while it runs
    Step(1.0f);
    EXPECT_EQ(p.x, 4.0f);
    EXPECT_EQ(p.y, 2.0f);
}

TEST_F(TweenerTest, PausePlayGotoRewindRestartAndComplete) {
    float v = 0.0f;
    // Moves 5 per second. Auto-kill is off so that the handle still works after Complete.
    auto t = FloatTween(v, 10.0f, 2.0f)
                 .SetEase(Ease::Linear)
                 .SetAutoKill(false)
                 .OnStart(Record("start"))
                 .OnPause(Record("pause"))
                 .OnPlay(Record("play"))
                 .OnRewind(Record("rewind"))
                 .OnComplete(Record("complete"));
    Step(0.5f);
    t.Pause();
    Step(0.5f, 3);
    // The 1.5 s spent in pause must not count, so the value is still that of the first 0.5 s.
    EXPECT_EQ(v, 2.5f);
    EXPECT_FALSE(t.IsPlaying());
    t.Play();
    Step(0.5f);
    EXPECT_EQ(v, 5.0f);

    t.Goto(1.5f);
    // Goto sets the position, 1.5 s * 5 = 7.5, and leaves the tween paused.
    EXPECT_EQ(v, 7.5f);
    EXPECT_FALSE(t.IsPlaying());
    t.Rewind();
    EXPECT_EQ(v, 0.0f);
    t.Restart();
    Step(0.5f);
    EXPECT_EQ(v, 2.5f);
    t.Complete();
    EXPECT_EQ(v, 10.0f);
    EXPECT_TRUE(t.IsActive()) << "auto-kill is off";
    EXPECT_TRUE(t.IsComplete());
    // Completing a finished tween again has no effect; the count below stays at 1.
    t.Complete();
    EXPECT_EQ(Count("start"), 1) << "a restart does not start the tween again";
    EXPECT_EQ(Count("complete"), 1);
    EXPECT_EQ(Count("rewind"), 1);
    // Lower bounds only: Goto, Rewind and Restart also change the playing state, and this test
    // leaves open whether they report it.
    EXPECT_GE(Count("pause"), 1);
    EXPECT_GE(Count("play"), 1);

    // Going to the end of an auto-kill tween completes and kills it without ever starting it.
    events.clear();
    float w = 0.0f;
    auto u = FloatTween(w, 1.0f, 1.0f)
                 .OnStart(Record("start"))
                 .OnComplete(Record("complete"))
                 .OnKill(Record("kill"));
    // The position lies past the 1 s duration and is cut to the end.
    u.Goto(5.0f);
    EXPECT_EQ(w, 1.0f);
    EXPECT_FALSE(u.IsActive());
    EXPECT_EQ(events, (std::vector<std::string>{"complete", "kill"}));
}

TEST_F(TweenerTest, SafeModeStopsTweensOfDestroyedTargetsQuietlyAndLogsOnce) {
    bool alive = true;
    float a = 0.0f;
    float b = 0.0f;
    auto ta = FloatTween(a, 1.0f, 1.0f)
                  .SetTarget(&a, [&alive] { return alive; })
                  .OnUpdate(Record("a update"))
                  .OnComplete(Record("a complete"))
                  .OnKill(Record("a kill"));
    // The delay outlasts the whole test, so this tween is still waiting when its target goes. It
    // shows that the alive check covers waiting tweens too.
    auto tb = FloatTween(b, 1.0f, 1.0f)
                  .SetTarget(&b, [&alive] { return alive; })
                  .SetDelay(5.0f)
                  .OnKill(Record("b kill"));
    Step(0.25f);
    const float before = a;
    alive = false;
    Step(0.25f, 8);
    EXPECT_EQ(a, before);
    EXPECT_FALSE(ta.IsActive());
    EXPECT_FALSE(tb.IsActive()) << "a delayed tween stops too";
    // The single update comes from the frame before the loss. Neither completion nor kill is
    // reported for a tween stopped this way.
    EXPECT_EQ(events, (std::vector<std::string>{"a update"}));
    EXPECT_EQ(DOTween::SafeModeCaptures(), 2);
    // Two tweens were captured, but one warning stands for both.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Safe mode"), std::string::npos) << warnings[0];

    // A setter that throws (the object behind it is gone) is stopped the same way.
    float c = 0.0f;
    // No target is set here, so there is no alive check to fail first; the capture comes from
    // catching the setter's exception.
    auto tc = DOTween::To<float>([&c] { return c; },
                                 [](float) { throw std::runtime_error("object destroyed"); }, 1.0f, 1.0f);
    Step(0.25f);
    EXPECT_FALSE(tc.IsActive());
    EXPECT_EQ(DOTween::SafeModeCaptures(), 3);
}

TEST_F(TweenerTest, WithoutSafeModeTheErrorReachesTheFrameAndTheLibraryCarriesOn) {
    DOTween::useSafeMode = false;
    float ok = 0.0f;
    FloatTween(ok, 1.0f, 1.0f).SetEase(Ease::Linear);
    int calls = 0;
    auto bad = DOTween::To<float>([] { return 0.0f; },
                                  [&calls](float) {
                                      // Fails on the first call only, so that the next frame can
                                      // show the tween still alive and running.
                                      if (++calls == 1) throw std::runtime_error("object destroyed");
                                  },
                                  1.0f, 1.0f);
    EXPECT_THROW(Step(0.25f), std::runtime_error);
    // The other tween got its full frame although the update ended in an exception.
    EXPECT_EQ(ok, 0.25f);
    Step(0.25f);
    EXPECT_EQ(ok, 0.5f);
    EXPECT_TRUE(bad.IsActive());
    // The flag that marks a running update must be cleared even when an exception leaves it.
    EXPECT_FALSE(TweenManager::IsUpdateLoop());
}

TEST_F(TweenerTest, CapacityGrowsWhenExceededAndIsReportedOnce) {
    DOTween::SetTweensCapacity(1, 5);
    // The tweener capacity is raised from the requested 1 to the sequence capacity of 5.
    EXPECT_EQ(DOTween::TweenersCapacity(), 5) << "sequences share the tweeners' list";
    DOTween::Init(false, true, LogBehaviour::Default).SetCapacity(3, 1);
    EXPECT_EQ(DOTween::TweenersCapacity(), 3);
    EXPECT_EQ(DOTween::SequencesCapacity(), 1);

    float values[4] = {};
    for (float& v : values) FloatTween(v, 1.0f, 0.5f);
    // The fourth tween exceeds the capacity of 3, and the list grows by 200 at once, with one
    // warning giving the old and new sizes.
    EXPECT_EQ(DOTween::TweenersCapacity(), 203);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("from 3/1 to 203/1"), std::string::npos) << warnings[0];
    DOTween::Sequence().AppendInterval(0.1f);
    DOTween::Sequence().AppendInterval(0.1f);
    // The second sequence exceeds the capacity of 1, which grows by 50 and brings a second
    // warning.
    EXPECT_EQ(DOTween::SequencesCapacity(), 51);
    EXPECT_EQ(warnings.size(), 2u);

    Step(0.5f);
    for (float v : values) EXPECT_EQ(v, 1.0f);
    // Clear also drops the enlarged capacity and goes back to the default.
    DOTween::Clear();
    EXPECT_EQ(DOTween::TweenersCapacity(), DOTween::kDefaultMaxTweeners);
}

TEST_F(TweenerTest, KillByIdOrTargetAndKillAll) {
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
    int owner = 0;
    FloatTween(a, 1.0f, 1.0f).SetId("fade");
    FloatTween(b, 1.0f, 1.0f).SetId(7);
    FloatTween(c, 1.0f, 1.0f).SetTarget(&owner);
    // Carries both an id and a target, so it can be found either way; killing by id must remove it
    // from the target's tweens too.
    FloatTween(d, 1.0f, 1.0f).SetTarget(&owner).SetId("fade");
    EXPECT_TRUE(DOTween::IsTweening("fade"));
    EXPECT_EQ(DOTween::TweensByTarget(&owner).size(), 2u);
    EXPECT_EQ(DOTween::Kill("fade"), 2);
    EXPECT_FALSE(DOTween::IsTweening("fade"));
    EXPECT_EQ(DOTween::Kill("none such"), 0);
    // Ids may be numbers as well as text. The flag completes the tween, so b lands on 1 although
    // no frame has run.
    EXPECT_EQ(DOTween::Kill(7, true), 1);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(DOTween::TotalActiveTweens(), 1);
    // The tween of c is the last one left, as d went with the id "fade".
    EXPECT_EQ(DOTween::KillAll(true), 1);
    EXPECT_EQ(c, 1.0f);
    // Killed by id without completing and before any frame, so a kept its start value.
    EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(DOTween::TotalActiveTweens(), 0);
}

TEST_F(TweenerTest, CallbacksMayKillAndCreateTweensDuringTheFrame) {
    float a = 0.0f, b = 0.0f, c = 0.0f;
    // Created before the tween that kills it, and long enough to be still running when that
    // happens.
    Tweener tb = FloatTween(b, 1.0f, 10.0f).OnKill(Record("b kill"));
    Tweener tc;
    // The callback runs in the middle of an update, so both the removal and the creation must not
    // disturb the pass over the tweens. The second Kill checks that a tween already marked dead
    // isn't reported twice.
    FloatTween(a, 1.0f, 0.5f).OnComplete([&] {
        tb.Kill();
        tb.Kill();
        tc = FloatTween(c, 1.0f, 1.0f).SetEase(Ease::Linear);
    });
    Step(0.5f);
    EXPECT_EQ(Count("b kill"), 1);
    EXPECT_FALSE(tb.IsActive());
    EXPECT_EQ(c, 0.0f) << "a tween made during a frame starts on the next";
    Step(0.5f);
    EXPECT_EQ(c, 0.5f);
}

TEST_F(TweenerTest, NewTweensTakeTheLibraryDefaults) {
    // The defaults are set before the tween is created, which is when it is expected to take them.
    DOTween::defaultEaseType = Ease::InQuad;
    DOTween::defaultLoopType = LoopType::Yoyo;
    DOTween::defaultAutoKill = false;
    DOTween::defaultAutoPlay = false;
    float v = 0.0f;
    auto t = FloatTween(v, 8.0f, 1.0f).SetLoops(2);
    Step(0.5f);
    // The half second before Play must not count towards the tween's time either.
    EXPECT_EQ(v, 0.0f) << "not auto-played";
    t.Play();
    Step(0.5f);
    // In-quad at half time is 0.5 * 0.5 = 0.25, and 0.25 * 8 = 2.
    EXPECT_EQ(v, 2.0f) << "in-quad at half time";
    Step(1.0f);
    // At 1.5 s the second loop is half way back. It retraces the same curve and so gives 2 again;
    // easing the way back afresh would give 6.
    EXPECT_EQ(v, 2.0f) << "on its way back";
    Step(0.5f);
    EXPECT_EQ(v, 0.0f) << "yoyo back to the start";
    EXPECT_TRUE(t.IsActive()) << "not auto-killed";
    // Sequences are built under the same defaults; this one asks for auto-kill itself and must
    // still measure its interval.
    EXPECT_EQ(DOTween::Sequence().SetAutoKill(true).AppendInterval(1.0f).Duration(), 1.0f);
}

TEST_F(TweenerTest, RecyclingReusesOnlyTweensNobodyHolds) {
    // Turns recycling on, so that finished tweens go to a pool and are reused.
    DOTween::Init(true);
    float v = 0.0f;
    // The returned handle is a temporary that is gone after this statement, so nobody holds the
    // tween when it ends and it may enter the pool.
    FloatTween(v, 1.0f, 0.1f).OnComplete(Record("first"));
    Step(0.1f);
    EXPECT_EQ(TweenManager::PooledTweens(), 1u);
    auto second = FloatTween(v, 2.0f, 0.1f).SetEase(Ease::Linear);
    EXPECT_EQ(TweenManager::PooledTweens(), 0u) << "taken from the pool";
    Step(0.1f);
    EXPECT_EQ(v, 2.0f);
    EXPECT_EQ(Count("first"), 1) << "the reused tween forgot its old callbacks";

    // `second` is still held: its object must not be handed out again.
    auto third = FloatTween(v, 3.0f, 0.1f);
    // If the object were reused while held, the old handle would suddenly control the new tween,
    // and the check below would find it active.
    EXPECT_NE(third.object(), second.object());
    EXPECT_FALSE(second.IsActive());
    Step(0.1f);
    // Empties the pool of whatever the finished tweens left in it.
    DOTween::ClearCachedTweens();
    EXPECT_EQ(TweenManager::PooledTweens(), 0u);
}

}  // namespace slg::platform::testing
