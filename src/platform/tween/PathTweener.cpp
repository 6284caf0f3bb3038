// PathTweener: the path measured at start, positions by distance, waypoint reports.
#include "platform/tween/PathTweener.h"

#include <algorithm>

#include "platform/tween/EaseManager.h"

namespace slg::platform {

// Builds a running sum of leg lengths. Points at 0, 3 and 7 on a line give 0, 3, 7 and a total of
// 7.
void PathTweener::PrepareValues() {
    points_.clear();
    // The start is read now, so the list has at least one point and back() below is valid even
    // without waypoints.
    points_.push_back(getter());
    points_.insert(points_.end(), waypoints.begin(), waypoints.end());
    lengthUpTo_.assign(points_.size(), 0.0f);
    for (size_t i = 1; i < points_.size(); ++i)
        lengthUpTo_[i] = lengthUpTo_[i - 1] + Vector3::Distance(points_[i - 1], points_[i]);
    totalLength_ = lengthUpTo_.back();
    // Nothing is reported yet, so the first Evaluate reports point 0.
    lastReported_ = -1;
}

void PathTweener::Evaluate(float loopPosition) {
    if (points_.empty()) return;
    const float factor =
        loopPosition >= duration
            ? 1.0f
            : EaseManager::Evaluate(easeType, loopPosition, duration, easeOvershootOrAmplitude, easePeriod);
    const float distance = factor * totalLength_;
    // The last point whose distance along the path has been reached.
    const auto after = std::upper_bound(lengthUpTo_.begin(), lengthUpTo_.end(), distance);
    // With lengths 0, 3, 7 and distance 5 this gives point 1; the leg is 4 long, so the position
    // is halfway along it.
    int reached = static_cast<int>(after - lengthUpTo_.begin()) - 1;
    // An ease that overshoots past 1 stays on the last point.
    if (factor >= 1.0f) reached = static_cast<int>(points_.size()) - 1;
    // An ease that dips below 0 finds no point; using the first leg extends it backwards behind
    // the start.
    reached = std::max(reached, 0);
    Vector3 position = points_[static_cast<size_t>(reached)];
    if (static_cast<size_t>(reached) + 1 < points_.size()) {
        const float leg =
            lengthUpTo_[static_cast<size_t>(reached) + 1] - lengthUpTo_[static_cast<size_t>(reached)];
        // Coinciding points give a zero leg, which must not be divided by.
        if (leg > 0.0f)
            position = Vector3::LerpUnclamped(points_[static_cast<size_t>(reached)],
                                              points_[static_cast<size_t>(reached) + 1],
                                              (distance - lengthUpTo_[static_cast<size_t>(reached)]) / leg);
    }
    setter(position);
    // Reported after the setter, so a callback finds the new position applied.
    ReportWaypoints(reached);
}

void PathTweener::ReportWaypoints(int reached) {
    // Only the point now reached is reported: dropping from 3 to 1 reports 1, not 2.
    if (reached < lastReported_) lastReported_ = reached - 1;  // a new loop, or running backwards
    while (lastReported_ < reached) {
        ++lastReported_;
        if (onWaypointChange) onWaypointChange(lastReported_);
    }
}

void PathTweener::ReleaseReferences() {
    TweenerBase::ReleaseReferences();
    getter = nullptr;
    setter = nullptr;
    onWaypointChange = nullptr;
}

// Restores the declared defaults; the functions are cleared in ReleaseReferences instead.
void PathTweener::ResetForReuse() {
    TweenerBase::ResetForReuse();
    waypoints.clear();
    points_.clear();
    lengthUpTo_.clear();
    totalLength_ = 0.0f;
    lastReported_ = -1;
    pathType = PathType::Linear;
    pathMode = PathMode::Full3D;
    resolution = 10;
}

}  // namespace slg::platform
