// SequenceObject: a tween made of other tweens and callbacks placed on its own timeline.
// Nested tweens belong to the sequence: it drives them by position (forwards, backwards, per loop),
// they never run on their own and die with it.
#pragma once

#include <memory>
#include <vector>

#include "platform/tween/TweenObject.h"

namespace slg::platform {

class SequenceObject final : public TweenObject {
  public:
    // One thing on the timeline: a nested tween, or (tween empty) a callback at one instant.
    struct Entry {
        std::shared_ptr<TweenObject> tween;
        TweenCallback callback;
        float position = 0.0f;
        float endPosition = 0.0f;
    };

    SequenceObject() : TweenObject(TweenType::Sequence) { easeType = Ease::Linear; }

    std::vector<Entry> entries;
    // Where Join puts the next tween: the start of the last one added.
    float lastTweenInsertTime = 0.0f;

    // Timeline building; the caller has validated both the sequence and the tween.
    void Insert(float atPosition, std::shared_ptr<TweenObject> tween);
    void InsertCallback(float atPosition, TweenCallback callback);
    void Prepend(std::shared_ptr<TweenObject> tween);
    void AppendInterval(float interval);
    void PrependInterval(float interval);

    bool Startup() override;
    bool ApplyTween(float prevPosition, int prevCompletedLoops, int newCompletedSteps,
                    bool useInversePosition, UpdateMode updateMode) override;
    void ReleaseReferences() override;
    void ResetForReuse() override;

  private:
    // Where a move starts or ends: which loop, and how far into it (0..duration).
    struct LoopPoint {
        long long loop = 0;
        float local = 0.0f;
    };

    bool HasAnyCallback() const;
    // The sequence's own ease bends the local position; inverse loops (yoyo) run the timeline backwards.
    float TimelinePosition(float local, bool inverse) const;
    bool IsInverseLoop(long long loop) const { return loopType == LoopType::Yoyo && loop % 2 != 0; }
    // Moves through each loop between two states in turn, so every loop's callbacks fire.
    bool PlayThroughLoops(float prevPosition, int prevCompletedLoops, UpdateMode updateMode);
    bool PlayForwardThroughLoops(LoopPoint from, LoopPoint to, UpdateMode updateMode);
    bool PlayBackwardThroughLoops(LoopPoint from, LoopPoint to, UpdateMode updateMode);
    // One direct move between two states (Goto, Complete, Rewind): values only, no inserted callbacks.
    bool JumpBetween(float prevPosition, int prevCompletedLoops, UpdateMode updateMode);
    // Moves every entry between two timeline positions. A callback fires when the move reaches or
    // passes it (and, with includeStart, when it sits right where the move begins).
    bool Walk(float fromPos, float toPos, UpdateMode updateMode, bool includeStart);
    bool WalkForwards(float fromPos, float toPos, UpdateMode updateMode, bool includeStart);
    bool WalkBackwards(float fromPos, float toPos, UpdateMode updateMode);
    // A nested tween that asked to be killed (its target is gone) leaves the timeline.
    void DropEntry(size_t index);

    // Set by the walks when a callback moved or killed the sequence: the rest of the move is dropped.
    bool interrupted_ = false;
    int expectedCompletedLoops_ = 0;
    float expectedPosition_ = 0.0f;
};

}  // namespace slg::platform
