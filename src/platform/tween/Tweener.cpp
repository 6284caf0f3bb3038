// Tweener: From and the value options.
#include "platform/tween/Tweener.h"

#include <exception>

#include "platform/tween/PathTweener.h"
#include "platform/tween/TweenManager.h"

namespace slg::platform {

// Does nothing once the tween is locked or when its kind does not allow From; the handle is
// returned regardless, so chained calls continue.
Tweener& Tweener::From(bool isRelative) {
    TweenObject* live = Unlocked();
    if (!live) return *this;
    auto* t = static_cast<TweenerBase*>(live);
    if (!t->AllowsFrom()) return *this;
    t->isFrom = true;
    // A relative setting made earlier makes the From relative instead of applying twice.
    const bool relative = isRelative || t->isRelative;
    t->isRelative = false;
    // Without safe mode an exception from the accessors, such as TweenTargetDestroyed, reaches the
    // caller; with it the tween is killed instead.
    if (!TweenManager::SafeMode()) {
        t->SetFrom(relative);
        return *this;
    }
    if (t->TargetIsGone()) {
        TweenManager::SafeModeKill(*t, "its target was destroyed before From");
        TweenManager::KillNow(*t);
        return *this;
    }
    try {
        t->SetFrom(relative);
    } catch (const std::exception& e) {
        TweenManager::SafeModeKill(*t, e.what());
        TweenManager::KillNow(*t);
    }
    return *this;
}

// The cast gives null for other kinds of tween, which are left unchanged. A new callback replaces
// the earlier one.
Tweener& Tweener::OnWaypointChange(std::function<void(int)> callback) {
    if (auto* path = Live() ? dynamic_cast<PathTweener*>(object_.get()) : nullptr)
        path->onWaypointChange = std::move(callback);
    return *this;
}

Tweener& Tweener::SetOptions(bool snapping) {
    if (Live()) tweener()->snapping = snapping;
    return *this;
}

// Writes both options, so SetOptions(true) followed by SetOptions(AxisConstraint::X) turns
// snapping off again. Once locked, neither changes.
Tweener& Tweener::SetOptions(AxisConstraint axisConstraint, bool snapping) {
    if (Unlocked()) {
        tweener()->axisConstraint = axisConstraint;
        tweener()->snapping = snapping;
    }
    return *this;
}

}  // namespace slg::platform
