// Sequences: timeline placement, intervals and callbacks, loops, nesting, safe mode inside, exact ends.
#include <gtest/gtest.h>

#include "TweenFixture.h"
#include "platform/tween/DOTween.h"

namespace slg::platform::testing {
namespace {

// Checks how sequences lay tweens, intervals and callbacks on one timeline and play them back,
// stepping the tween manager by hand and comparing values and recorded events after chosen frames.
// Linear builds the nested tweens from a getter and a setter over a local float, which is captured
// by reference and so must outlive the tween. The ease is linear so that expected values follow
// from plain division. Step feeds the same time to both clocks, and the recorded events, shared
// through the base fixture, prove callback order. Building must be finished before the first step,
// because a started sequence refuses further tweens.
class SequenceTest : public TweenFixture {
  protected:
    static Tweener Linear(float& value, float end, float duration) {
        return DOTween::To<float>([&value] { return value; }, [&value](float v) { value = v; }, end, duration)
            .SetEase(Ease::Linear);
    }
};

}  // namespace

TEST_F(SequenceTest, AppendJoinAndInsertPlaceTweensOnTheTimeline) {
    float a = 0, b = 0, c = 0, d = 0, e = 0;
    Sequence s = DOTween::Sequence();
    s.Append(Linear(a, 1.0f, 1.0f))                    // 0 .. 1
        .Join(Linear(b, 1.0f, 0.5f))                   // 0 .. 0.5
        .Append(Linear(c, 0.7f, 1.0f).SetDelay(0.5f))  // 1.5 .. 2.5 (its delay is empty time)
        .Join(Linear(e, 0.3f, 0.25f))                  // 1.5 .. 1.75
        .Insert(0.25f, Linear(d, 1.0f, 0.5f))          // 0.25 .. 0.75
        .OnComplete(Record("complete"))
        .OnKill(Record("kill"));
    // The length is the latest end on the timeline: c starts after a at 1, waits 0.5 and runs 1,
    // so 1 + 0.5 + 1 = 2.5.
    EXPECT_EQ(s.Duration(), 2.5f);

    // One frame step and the values expected after it. The running times are 0.25, 0.5, 1.0, 1.625
    // and then past the end.
    struct Frame {
        float dt;
        float a, b, c, d, e;
    };
    // In the fourth row the playhead is at 1.625, which is 0.125 into c and e: c is 0.125 * 0.7 =
    // 0.0875, and e is half way through its 0.25, so 0.15. The last step overshoots 2.5 by far,
    // and the values must still stop at their ends.
    const Frame frames[] = {
        {0.25f, 0.25f, 0.5f, 0.0f, 0.0f, 0.0f}, {0.25f, 0.5f, 1.0f, 0.0f, 0.5f, 0.0f},
        {0.5f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f},   {0.625f, 1.0f, 1.0f, 0.0875f, 1.0f, 0.15f},
        {2.0f, 1.0f, 1.0f, 0.7f, 1.0f, 0.3f},
    };
    for (const auto& f : frames) {
        Step(f.dt);
        SCOPED_TRACE(s.Elapsed());
        EXPECT_EQ(a, f.a);
        EXPECT_EQ(b, f.b);
        // c and e head for 0.7 and 0.3, which floats can't hold exactly, so they get a rounding
        // tolerance on the way; the others move in binary fractions and compare exactly.
        EXPECT_FLOAT_EQ(c, f.c);
        EXPECT_EQ(d, f.d);
        EXPECT_FLOAT_EQ(e, f.e);
    }
    // The loop allowed c and e a tolerance, so their landing is checked again here without one.
    EXPECT_EQ(c, 0.7f) << "exactly on the end value";
    EXPECT_EQ(e, 0.3f);
    EXPECT_EQ(events, (std::vector<std::string>{"complete", "kill"}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, ANestedTweenReadsItsStartValueWhenTheSequenceReachesIt) {
    float v = 0.0f;
    float other = 0.0f;
    // The timeline is empty until 1, then v runs from 1 to 2 and other from 1 to 3. The longer
    // tween keeps the sequence alive after v has ended.
    DOTween::Sequence().AppendInterval(1.0f).Append(Linear(v, 1.0f, 1.0f)).Join(Linear(other, 1.0f, 2.0f));
    Step(0.5f);
    // Changed at 0.5, before v's tween is reached. The playhead then goes to 1.5, half way from
    // the new start 0.5 to 1, which gives 0.75; a start value read at build time would give 0.5.
    v = 0.5f;
    Step(1.0f);
    EXPECT_EQ(v, 0.75f);
    Step(0.5f);
    EXPECT_EQ(v, 1.0f);
}

TEST_F(SequenceTest, IntervalsAndCallbacksFireWhenThePlayheadGetsThere) {
    Sequence s = DOTween::Sequence();
    // After the prepended interval the callbacks sit at 0.25, 0.75 and 1.25, although their names
    // give the times before the shift.
    s.AppendCallback(Record("at 0"))
        .AppendInterval(1.0f)
        .AppendCallback(Record("at 1"))
        .InsertCallback(0.5f, Record("at 0.5"))
        .PrependInterval(0.25f)  // shifts everything by 0.25
        .OnStart(Record("start"))
        .OnComplete(Record("complete"));
    EXPECT_EQ(s.Duration(), 1.25f);
    Step(0.2f);
    // At 0.2 the playhead is still inside the prepended interval, so the sequence has started but
    // "at 0" is not due until 0.25.
    EXPECT_EQ(events, (std::vector<std::string>{"start"}));
    Step(0.1f);
    EXPECT_EQ(events.back(), "at 0");
    Step(0.5f);
    EXPECT_EQ(events.back(), "at 0.5");
    Step(0.5f);
    // The last step goes from 0.8 to 1.3, over the end at 1.25. The callback placed on the very
    // end must still run, and before the completion.
    EXPECT_EQ(events, (std::vector<std::string>{"start", "at 0", "at 0.5", "at 1", "complete"}));
}

TEST_F(SequenceTest, LoopsReplayTheTimelineAndFireEachLoopsCallbacks) {
    struct Case {
        LoopType type;
        float dt;  // 0.25 lands on every loop end; 0.3 never does; 3.5 skips whole loops in one frame
        float at1_5s;
        float atEnd;
    };
    // With a loop length of 1, 1.5 s is the middle of the second loop: 5 for Restart, 5 on the way
    // back for Yoyo, and 10 + 5 = 15 for Incremental. An at1_5s of -1 turns the middle check off,
    // since a 3.5 s frame has no middle to look at.
    const Case cases[] = {
        {LoopType::Restart, 0.25f, 5.0f, 10.0f},      {LoopType::Restart, 0.3f, 5.0f, 10.0f},
        {LoopType::Yoyo, 0.25f, 5.0f, 10.0f},         {LoopType::Yoyo, 0.3f, 5.0f, 10.0f},
        {LoopType::Incremental, 0.25f, 15.0f, 30.0f}, {LoopType::Restart, 3.5f, -1.0f, 10.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "loop type " << static_cast<int>(c.type) << " dt " << c.dt);
        events.clear();
        float v = 0.0f;
        Sequence s = DOTween::Sequence()
                         .Append(Linear(v, 10.0f, 1.0f).OnComplete(Record("tween complete")))
                         .AppendCallback(Record("end"))
                         .PrependCallback(Record("begin"))
                         .SetLoops(3, c.type)
                         .OnStepComplete(Record("step"))
                         .OnComplete(Record("complete"));
        float elapsed = 0.0f;
        bool checkedMiddle = false;
        // Runs until auto-kill ends the sequence, which also releases the reference to v before v
        // goes out of scope. The 10 s limit keeps a sequence that fails to end from hanging the
        // test.
        while (s.IsActive() && elapsed < 10.0f) {
            Step(c.dt);
            elapsed += c.dt;
            // Summed float steps may fall just short of 1.5, hence the small allowance.
            if (!checkedMiddle && c.at1_5s >= 0 && elapsed >= 1.5f - 1e-4f) {
                checkedMiddle = true;
                // The frame may land past 1.5, so the expected value is carried along the slope by
                // the surplus: 10 per second upwards, or downwards in Yoyo's second loop.
                EXPECT_NEAR(v,
                            c.at1_5s + (c.type == LoopType::Yoyo ? -10.0f * (elapsed - 1.5f)
                                                                 : 10.0f * (elapsed - 1.5f)),
                            1e-4);
            }
        }
        EXPECT_EQ(v, c.atEnd);
        // Yoyo's second loop runs backwards and fires neither the inserted callbacks nor the
        // nested tween's completion, leaving loops one and three. The sequence's own step callback
        // below still counts all three loops.
        EXPECT_EQ(Count("begin"), c.type == LoopType::Yoyo ? 2 : 3);
        EXPECT_EQ(Count("end"), c.type == LoopType::Yoyo ? 2 : 3);
        EXPECT_EQ(Count("tween complete"), c.type == LoopType::Yoyo ? 2 : 3);
        EXPECT_EQ(Count("step"), 3);
        EXPECT_EQ(Count("complete"), 1);
        EXPECT_EQ(events.back(), "complete");
    }
}

TEST_F(SequenceTest, NestedSequencesRunInsideTheirParent) {
    float a = 0, b = 0, c = 0;
    Sequence inner = DOTween::Sequence()
                         .Append(Linear(a, 1.0f, 0.5f))
                         .Append(Linear(b, 1.0f, 0.5f))
                         .OnComplete(Record("inner complete"));
    // The inner sequence is 1 s long and fills 0.5 to 1.5 of the outer one; c follows from 1.5 to
    // 2.
    Sequence outer = DOTween::Sequence()
                         .AppendInterval(0.5f)
                         .Append(inner)
                         .Append(Linear(c, 1.0f, 0.5f))
                         .OnComplete(Record("outer complete"));
    EXPECT_EQ(outer.Duration(), 2.0f);
    EXPECT_EQ(DOTween::TotalActiveTweens(), 1) << "nested tweens are not roots";
    inner.Kill();  // a nested sequence can't be controlled on its own
    EXPECT_TRUE(inner.IsActive());
    // The refused Kill leaves the inner sequence as it was and reports itself with one warning.
    EXPECT_EQ(warnings.size(), 1u);

    Step(0.75f);
    // The playhead is at 0.75, which is 0.25 into the inner sequence and so half way through a.
    // The next step reaches 1.25, half way through b.
    EXPECT_EQ(a, 0.5f);
    Step(0.5f);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 0.5f);
    Step(0.75f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(c, 1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"inner complete", "outer complete"}));
    EXPECT_FALSE(inner.IsActive()) << "nested tweens die with their sequence";
}

TEST_F(SequenceTest, KillCompleteRewindAndRestartOfASequence) {
    float a = 0, b = 0;
    // Auto-kill is off because the same sequence is completed, rewound and restarted below;
    // otherwise Complete would end its life.
    Sequence s = DOTween::Sequence()
                     .Append(Linear(a, 1.0f, 1.0f))
                     .Append(Linear(b, 2.0f, 1.0f))
                     .AppendCallback(Record("callback"))
                     .SetAutoKill(false)
                     .OnComplete(Record("complete"));
    Step(0.5f);
    s.Complete();
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 2.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"complete"}))
        << "jumping to the end skips inserted callbacks";
    s.Rewind();
    EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(b, 0.0f);
    s.Restart();
    Step(1.5f);
    EXPECT_EQ(a, 1.0f);
    // 1.5 s after the restart b is half way from 0 to 2. Kill(true) then completes it before
    // killing, so b jumps to 2.
    EXPECT_EQ(b, 1.0f);
    s.Kill(true);
    EXPECT_EQ(b, 2.0f);
    EXPECT_FALSE(s.IsActive());

    float c = 0;
    Sequence t = DOTween::Sequence()
                     .Append(Linear(c, 1.0f, 1.0f))
                     .OnComplete(Record("t complete"))
                     .OnKill(Record("t kill"));
    Step(0.25f);
    t.Kill();
    // A plain Kill leaves the value where the last frame put it and fires only the kill callback.
    EXPECT_EQ(c, 0.25f);
    EXPECT_EQ(Count("t complete"), 0);
    EXPECT_EQ(Count("t kill"), 1);
}

TEST_F(SequenceTest, ANestedTweenOfADestroyedTargetLeavesAndTheSequenceGoesOn) {
    bool alive = true;
    float a = 0, b = 0;
    // Only a's tween carries an alive check, so the loss of its target must not touch b or the
    // parent.
    Sequence s =
        DOTween::Sequence()
            .Append(Linear(a, 1.0f, 1.0f).SetTarget(&a, [&alive] { return alive; }).OnKill(Record("a kill")))
            .Join(Linear(b, 1.0f, 1.0f))
            .OnComplete(Record("complete"));
    Step(0.5f);
    alive = false;
    Step(0.25f);
    // a keeps its value from 0.5 while b goes on to 0.75. The later event check also shows that
    // the dropped tween's kill callback stays silent.
    EXPECT_EQ(a, 0.5f);
    EXPECT_EQ(b, 0.75f);
    Step(0.25f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"complete"}));
    EXPECT_EQ(DOTween::SafeModeCaptures(), 1);

    // A sequence whose own target is gone stops as a whole.
    bool seqAlive = true;
    float c = 0;
    Sequence t = DOTween::Sequence()
                     .Append(Linear(c, 1.0f, 1.0f))
                     .SetTarget(&c, [&seqAlive] { return seqAlive; })
                     .OnKill(Record("t kill"));
    Step(0.5f);
    seqAlive = false;
    Step(0.5f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(c, 0.5f);
    // Stopping by safe mode is not an ordinary kill, so OnKill doesn't run.
    EXPECT_EQ(Count("t kill"), 0);
}

TEST_F(SequenceTest, BuildingIsRefusedOnceStartedOrWithTweensAlreadyNested) {
    float a = 0, b = 0;
    Tweener ta = Linear(a, 1.0f, 1.0f);
    Sequence s = DOTween::Sequence().Append(ta);
    // The append is refused, which leaves this new sequence empty; the next update drops it.
    DOTween::Sequence().Append(ta);  // already nested
    s.Append(s);                     // itself
    Step(0.1f);
    s.Append(Linear(b, 1.0f, 1.0f));  // started
    EXPECT_EQ(s.Duration(), 1.0f);
    EXPECT_EQ(warnings.size(), 3u);
    // The two are s and the tween of b, which stayed a root when s refused it.
    EXPECT_EQ(DOTween::TotalActiveTweens(), 2)
        << "the refused tween still runs on its own; the empty sequence dies";
}

TEST_F(SequenceTest, EmptySequenceWithoutCallbacksIsDroppedAndDelayedCallRunsOnce) {
    Sequence empty = DOTween::Sequence();
    Step(0.1f);
    EXPECT_FALSE(empty.IsActive());

    int calls = 0;
    // Scaled time stands still in both updates below, so only the unscaled clock can bring the
    // call: 0.3 is too early, 0.6 is past 0.5.
    DOVirtual::DelayedCall(0.5f, [&calls] { ++calls; });
    TweenManager::Update(0.0f, 0.3f);
    EXPECT_EQ(calls, 0);
    TweenManager::Update(0.0f, 0.3f);  // unscaled time by default
    EXPECT_EQ(calls, 1);
    Step(1.0f);
    EXPECT_EQ(calls, 1);
}

}  // namespace slg::platform::testing
