// AnimationCurve: key insertion with smooth tangents and Hermite evaluation.
#include "platform/render/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/reflect/Reflect.h"

namespace slg::platform {

// Each key goes through Insert, so the input may come in any order. Of two keys with the same time
// the first one wins, and a key whose time is not a number is dropped. The keys keep the tangents
// they came with.
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    for (const Keyframe& key : keys) Insert(key, false);
}

int AnimationCurve::AddKey(float time, float value) {
    return Insert({time, value, 0.0f, 0.0f}, true);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    return Insert(key, false);
}

// Keeps keys_ sorted by strictly rising time, with smooth_ as a parallel list. Each insertion or
// removal must touch both at the same index, or the flags would describe the wrong keys.
int AnimationCurve::Insert(const Keyframe& key, bool smooth) {
    // NaN compares false with everything, so it would break the ordering that the binary searches
    // rely on.
    if (std::isnan(key.time)) return -1;
    auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (at != keys_.end() && at->time == key.time) return -1;
    const auto index = static_cast<int>(at - keys_.begin());
    keys_.insert(at, key);
    smooth_.insert(smooth_.begin() + index, smooth);
    // The new key changes the slope of its direct neighbours too, so up to three keys are
    // refreshed. Keys added with their own tangents are left alone.
    for (int i = std::max(0, index - 1); i <= std::min(length() - 1, index + 1); ++i)
        if (smooth_[static_cast<size_t>(i)]) SmoothTangents(i);
    return index;
}

// For keys (0, 0), (1, 1) and (4, 8) the slopes become 1, then 8 / 4 = 2, then 7 / 3: an end key
// stands in for its own missing neighbour.
void AnimationCurve::SmoothTangents(int index) {
    Keyframe& key = keys_[static_cast<size_t>(index)];
    if (length() < 2) {
        key.inTangent = key.outTangent = 0.0f;
        return;
    }
    const Keyframe& before = keys_[static_cast<size_t>(std::max(0, index - 1))];
    const Keyframe& after = keys_[static_cast<size_t>(std::min(length() - 1, index + 1))];
    const Keyframe& from = index == 0 ? key : before;
    const Keyframe& to = index == length() - 1 ? key : after;
    // With two or more keys, from and to are different keys, and Insert refuses equal times, so
    // the divisor is not zero.
    const float slope = (to.value - from.value) / (to.time - from.time);
    key.inTangent = key.outTangent = slope;
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length()) throw std::out_of_range("AnimationCurve.RemoveKey: no such key");
    keys_.erase(keys_.begin() + index);
    smooth_.erase(smooth_.begin() + index);
    // After the erase, the former neighbours sit at index - 1 and index. When the last key is
    // gone, the upper bound is -1 and the loop does not run.
    for (int i = std::max(0, index - 1); i <= std::min(length() - 1, index); ++i)
        if (smooth_[static_cast<size_t>(i)]) SmoothTangents(i);
}

void AnimationCurve::ClearKeys() {
    keys_.clear();
    smooth_.clear();
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The end checks above leave a time strictly inside the curve, so the first later key has a
    // key before it.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    const float dt = b.time - a.time;
    const float s = (time - a.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor dt. From (0,
    // 0) to (2, 4) with both tangents 2, time 1 gives s = 0.5 and 0.5 + 2 - 0.5 = 2.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

void RegisterKeyframe() {
    Reflect::Class<Keyframe>("Keyframe")
        .Constructor<>()
        .Constructor<float, float>()
        .Constructor<float, float, float, float>()
        .Field("time", &Keyframe::time)
        .Field("value", &Keyframe::value)
        .Field("inTangent", &Keyframe::inTangent)
        .Field("outTangent", &Keyframe::outTangent);
}

void RegisterAnimationCurve() {
    // GetKey reads with at(), so a bad index throws std::out_of_range; a negative one turns into a
    // huge size_t and throws as well.
    Reflect::Class<AnimationCurve>("AnimationCurve")
        .Property("length", &AnimationCurve::length)
        .Method("GetKey",
                [](const AnimationCurve& c, int index) { return c.keys().at(static_cast<size_t>(index)); })
        .Method("AddKey", [](AnimationCurve& c, float time, float value) { return c.AddKey(time, value); })
        .Method("AddKey", [](AnimationCurve& c, const Keyframe& key) { return c.AddKey(key); })
        .Method("RemoveKey", &AnimationCurve::RemoveKey)
        .Method("ClearKeys", &AnimationCurve::ClearKeys)
        .Method("Evaluate", &AnimationCurve::Evaluate);
}

}  // namespace slg::platform
