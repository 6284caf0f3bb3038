// TweenerBase: start-up and value application behind the safe-mode guard.
#include "platform/tween/TweenerBase.h"

#include <exception>

#include "platform/tween/SequenceObject.h"
#include "platform/tween/TweenManager.h"

namespace slg::platform {

// Runs the typed steps PrepareValues and Evaluate, under safe mode turning a gone target or a
// std::exception into SafeModeKill; without it, exceptions reach the caller. Startup has to come
// before ApplyTween, because it derives the values that Evaluate works from. Startup negates
// SafeModeKill's result since true is its success value, while ApplyTween passes it on because a
// normal update returns false.
bool TweenerBase::Startup() {
    startupDone = true;
    if (TweenManager::SafeMode()) {
        if (TargetIsGone())
            return !TweenManager::SafeModeKill(*this, "its target was destroyed before it started");
        try {
            PrepareValues();
        } catch (const std::exception& e) {
            return !TweenManager::SafeModeKill(*this, e.what());
        }
    } else {
        PrepareValues();
    }
    // Comes after PrepareValues, which may assign easeType itself and would undo this choice.
    if (duration <= 0.0f) easeType = Ease::InternalZero;
    return true;
}

bool TweenerBase::ApplyTween(float, int, int, bool useInversePosition, UpdateMode) {
    const float loopPosition = useInversePosition ? duration - position : position;
    if (!TweenManager::SafeMode()) {
        Evaluate(loopPosition);
        return false;
    }
    if (TargetIsGone()) return TweenManager::SafeModeKill(*this, "its target was destroyed");
    try {
        Evaluate(loopPosition);
    } catch (const std::exception& e) {
        return TweenManager::SafeModeKill(*this, e.what());
    }
    return false;
}

int TweenerBase::IncrementalSteps() const {
    int steps = 0;
    // A finished tween rests at the end of its last loop, so three completed loops have added only
    // two whole changes.
    if (loopType == LoopType::Incremental) steps = isComplete ? completedLoops - 1 : completedLoops;
    if (isSequenced && sequenceParent && sequenceParent->loopType == LoopType::Incremental) {
        const int parentLoops =
            sequenceParent->isComplete ? sequenceParent->completedLoops - 1 : sequenceParent->completedLoops;
        // One pass of the parent holds all of this tween's own loops: 2 incremental loops under 3
        // parent steps add 6.
        steps += (loopType == LoopType::Incremental ? loops : 1) * parentLoops;
    }
    return steps;
}

void TweenerBase::ResetForReuse() {
    TweenObject::ResetForReuse();
    isFrom = false;
    hasManuallySetStartValue = false;
    axisConstraint = AxisConstraint::None;
    snapping = false;
    isRotation = false;
    rotateMode = RotateMode::Fast;
}

}  // namespace slg::platform
