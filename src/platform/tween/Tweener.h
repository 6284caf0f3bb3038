// Tweener: a handle to a tween of one value, with the settings only such tweens have.
#pragma once

#include "platform/tween/TweenHandle.h"
#include "platform/tween/TweenerBase.h"
#include "platform/tween/TweenerObject.h"

namespace slg::platform {

class Tweener : public TweenHandle<Tweener> {
  public:
    Tweener() = default;
    explicit Tweener(std::shared_ptr<TweenerBase> object) : TweenHandle(std::move(object)) {}

    // Turns the tween around: the target jumps to the end value now (current + end when relative)
    // and tweens back to where it was. Only before the tween starts.
    Tweener& From(bool isRelative = false);
    // Rounds the values to whole numbers.
    Tweener& SetOptions(bool snapping);
    // Drives only one component of a vector or colour (AxisConstraint::W is a colour's alpha).
    Tweener& SetOptions(AxisConstraint axisConstraint, bool snapping = false);

    // For path tweens: called with the index of each point of the path the tween passes (0 is its
    // start). Ignored for other tweens.
    Tweener& OnWaypointChange(std::function<void(int)> callback);
    TweenerBase* tweener() const { return static_cast<TweenerBase*>(object_.get()); }
    // The typed tweener, or null when the value type differs.
    template <TweenValue T>
    TweenerObject<T>* As() const {
        return dynamic_cast<TweenerObject<T>*>(object_.get());
    }
};

}  // namespace slg::platform
