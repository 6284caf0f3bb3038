// Sequence: a handle to a tween that runs other tweens and callbacks on its own timeline.
// Build it before it starts; once nested, a tween is driven by the sequence only.
#pragma once

#include "platform/tween/SequenceObject.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenHandle.h"

namespace slg::platform {

class Sequence : public TweenHandle<Sequence> {
  public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<SequenceObject> object) : TweenHandle(std::move(object)) {}

    // Adds the tween at the end of the timeline.
    Sequence& Append(const Tween& tween);
    // Adds the tween at the start of the timeline, pushing everything else later.
    Sequence& Prepend(const Tween& tween);
    // Adds the tween at the position of the tween added last (they run together).
    Sequence& Join(const Tween& tween);
    // Adds the tween at a time (seconds) of the timeline.
    Sequence& Insert(float atPosition, const Tween& tween);
    Sequence& AppendInterval(float interval);
    Sequence& PrependInterval(float interval);
    Sequence& AppendCallback(TweenCallback callback);
    Sequence& PrependCallback(TweenCallback callback);
    Sequence& InsertCallback(float atPosition, TweenCallback callback);

    SequenceObject* sequence() const { return static_cast<SequenceObject*>(object_.get()); }

  private:
    // The sequence is live and unstarted, and the tween is live, not nested and not this sequence.
    bool CanAdd(const Tween& tween, const char* operation) const;
    bool CanBuild(const char* operation) const;
};

}  // namespace slg::platform
