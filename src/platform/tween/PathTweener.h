// PathTweener: a tween along a path of waypoints at constant speed. The path starts at the target's
// value when the tween starts, followed by the waypoints; the time along the path is eased as a
// whole and spread over the legs by their lengths. Each time the tween passes a point of the path it
// reports that point's index (0 is the starting point, reported when the tween starts; waypoint k of
// the list is point k + 1), every passed point in order, even several in one step.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Vector3.h"
#include "platform/tween/TweenerBase.h"

namespace slg::platform {

// Straight legs between the points (the only kind the map needs).
enum class PathType { Linear = 0 };
// How the path may turn the target; the position is the same for each.
enum class PathMode { Ignore = 0, Full3D = 1, TopDown2D = 2, Sidescroller2D = 3 };

class PathTweener final : public TweenerBase {
  public:
    using Getter = std::function<Vector3()>;
    using Setter = std::function<void(Vector3)>;

    Getter getter;
    Setter setter;
    std::vector<Vector3> waypoints;
    PathType pathType = PathType::Linear;
    PathMode pathMode = PathMode::Full3D;
    int resolution = 10;
    std::function<void(int)> onWaypointChange;

    // The path as it runs: the start followed by the waypoints (empty before the tween starts).
    const std::vector<Vector3>& pathPoints() const { return points_; }
    // The path's length in world units.
    float pathLength() const { return totalLength_; }

    void SetFrom(bool) override {}
    bool AllowsFrom() const override { return false; }
    void ReleaseReferences() override;
    void ResetForReuse() override;

  protected:
    void PrepareValues() override;
    void Evaluate(float loopPosition) override;

  private:
    void ReportWaypoints(int reached);

    std::vector<Vector3> points_;
    std::vector<float> lengthUpTo_;  // path length up to each point
    float totalLength_ = 0.0f;
    int lastReported_ = -1;
};

}  // namespace slg::platform
