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
    bool ApplyTween(float prevPosition, int prevCompletedLoops, int newCompletedSteps, bool useInversePosition,
                    UpdateMode updateMode) override;
    void ReleaseReferences() override;
    void ResetForReuse() override;

private:
    bool HasAnyCallback() const;
    // Moves every entry between two timeline positions (backwards when to < from).
    bool ApplyInternalCycle(float fromPos, float toPos, UpdateMode updateMode, bool useInverse, bool prevPosIsInverse,
                            bool multiCycleStep);
    bool CycleBackwards(float fromPos, float toPos, UpdateMode updateMode, bool useInverse, bool prevPosIsInverse,
                        bool multiCycleStep);
    bool CycleForwards(float fromPos, float toPos, UpdateMode updateMode, bool useInverse, bool prevPosIsInverse,
                       bool multiCycleStep);
    // After a multi-loop step, puts a nested sequence at the end its parent's direction implies.
    void SettleNestedSequence(TweenObject& nested, bool useInverse, bool prevPosIsInverse) const;
    // A nested tween that asked to be killed (its target is gone) leaves the timeline.
    void DropEntry(size_t index);
};

}  // namespace slg::platform
