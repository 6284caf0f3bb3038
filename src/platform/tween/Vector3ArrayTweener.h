// Vector3ArrayTweener: a tween through a chain of points, each leg with its own duration — the engine
// of punches and shakes. The points are offsets from the target's value when the tween starts; the
// last one is zero, so the target ends exactly where it began.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Vector3.h"
#include "platform/tween/TweenerBase.h"

namespace slg::platform {

class Vector3ArrayTweener final : public TweenerBase {
  public:
    using Getter = std::function<Vector3()>;
    using Setter = std::function<void(Vector3)>;

    Getter getter;
    Setter setter;
    // Offsets before start-up, absolute points after it.
    std::vector<Vector3> endValues;
    std::vector<float> durations;
    // Punches ease each leg out-quad, shakes run linear.
    Ease legEase = Ease::OutQuad;

    bool AllowsFrom() const override { return false; }
    void SetFrom(bool) override {}
    void ReleaseReferences() override;
    void ResetForReuse() override;

  protected:
    void PrepareValues() override;
    void Evaluate(float loopPosition) override;

  private:
    std::vector<Vector3> startValues_;
    std::vector<Vector3> changeValues_;
};

}  // namespace slg::platform
