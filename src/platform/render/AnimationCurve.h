// AnimationCurve: a smooth curve of a value against time through keys, evaluated as cubic Hermite
// segments with each key's tangents. Keys added with AddKey(time, value) get smooth tangents (the
// slope through their neighbours; one-sided at the ends), recomputed as neighbours arrive, so a curve
// built key by key passes through every key with a continuous slope. Before the first key and after
// the last the curve holds the end values.
#pragma once

#include <vector>

#include "platform/render/Keyframe.h"

namespace slg::platform {

class AnimationCurve {
  public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Inserts a key with smooth tangents in time order; returns its index, or -1 (nothing added) when
    // a key already sits at that time or the time is not a number.
    int AddKey(float time, float value);
    // Inserts the key with its own tangents; -1 as above.
    int AddKey(const Keyframe& key);
    void RemoveKey(int index);
    void ClearKeys();
    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }
    // 0 for a curve without keys.
    float Evaluate(float time) const;

  private:
    int Insert(const Keyframe& key, bool smooth);
    void SmoothTangents(int index);

    std::vector<Keyframe> keys_;
    std::vector<bool> smooth_;  // per key: tangents derived from the neighbours
};

void RegisterKeyframe();
void RegisterAnimationCurve();

}  // namespace slg::platform
