// TweenerBase: a tween of one value from a start to an end, whatever the value's type.
// It owns the safe-mode guard (a gone target or a throwing getter/setter kills the tween quietly);
// the typed subclasses only read the start value and compute the eased value.
#pragma once

#include "platform/tween/TweenObject.h"

namespace slg::platform {

class TweenerBase : public TweenObject {
  public:
    TweenerBase() : TweenObject(TweenType::Tweener) {}

    bool isFrom = false;
    bool hasManuallySetStartValue = false;
    AxisConstraint axisConstraint = AxisConstraint::None;
    bool snapping = false;
    // Euler-angle tweens pick their path by rotateMode.
    bool isRotation = false;
    RotateMode rotateMode = RotateMode::Fast;

    // Whether From() may be used (not for punches and shakes, whose start is always the current value).
    virtual bool AllowsFrom() const { return true; }
    // From: the target jumps to the end value now (or current + end when relative) and the tween runs
    // back to where the target was.
    virtual void SetFrom(bool relative) = 0;

    bool Startup() final;
    bool ApplyTween(float prevPosition, int prevCompletedLoops, int newCompletedSteps,
                    bool useInversePosition, UpdateMode updateMode) final;
    void ResetForReuse() override;

  protected:
    // Reads the start value when needed and derives the end and change values.
    virtual void PrepareValues() = 0;
    // Writes the value for a position inside the current loop.
    virtual void Evaluate(float loopPosition) = 0;
    // How many whole changes an incremental loop (own or of the parent sequence) has added so far.
    int IncrementalSteps() const;
};

}  // namespace slg::platform
