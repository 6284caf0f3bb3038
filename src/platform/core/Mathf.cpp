// Mathf: the non-trivial scalar helpers.
#include "platform/core/Mathf.h"

namespace slg::platform {

// Supplies the scalar maths for clamping, wrapping, easing and stepping towards a target. The
// angle versions reduce to the plain ones by first taking the shortest signed difference, which
// rests on Repeat, which in turn rests on Clamp. Nothing is stored here; SmoothDamp's speed lives
// in the caller's variable. In this Clamp a NaN value fails both tests and comes back unchanged.
float Mathf::Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

int Mathf::Clamp(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

float Mathf::Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}

float Mathf::LerpAngle(float a, float b, float t) {
    float delta = Repeat(b - a, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    // The result isn't wrapped: from 350 to 10 at t = 0.5, delta is 20 and the answer 360.
    return a + delta * Clamp01(t);
}

float Mathf::InverseLerp(float a, float b, float value) {
    if (a == b) return 0.0f;
    return Clamp01((value - a) / (b - a));
}

bool Mathf::Approximately(float a, float b) {
    // The comparison is strict, so the Epsilon term is what lets 0 equal 0.
    return std::fabs(b - a) < Max(0.000001f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
    // Landing exactly on target avoids stepping past it. A negative maxDelta moves away from
    // target.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

float Mathf::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    // A cheap polynomial fit of exp(-omega*dt) keeps the spring stable for any frame length.
    smoothTime = Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    // Kept because target is moved below when the speed limit cuts change, and the overshoot test
    // needs the caller's value.
    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot: landing past the target snaps onto it and stops.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        currentVelocity = 0.0f;
    }
    return output;
}

float Mathf::SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                             float maxSpeed, float deltaTime) {
    // Moves target to within half a turn of current, so 350 to 10 runs towards 370.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

float Mathf::Repeat(float t, float length) {
    // floor makes negative t wrap upwards: -30 with length 360 gives 330. The clamp absorbs
    // rounding, so a tiny negative t can return length itself.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float Mathf::PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // With t = 5 and length 3, Repeat gives 5 of 6 and the result is 1.
    return length - std::fabs(t - length);
}

float Mathf::DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

int Mathf::NextPowerOfTwo(int value) {
    if (value <= 0) return 0;
    int power = 1;
    while (power < value && power < (1 << 30)) power <<= 1;
    // Stops at 2^30, the largest power an int holds, even for larger values.
    return power;
}

int Mathf::ClosestPowerOfTwo(int value) {
    if (value <= 0) return 0;
    int next = NextPowerOfTwo(value);
    int prev = next >> 1;
    if (prev == 0) return next;
    // Ties go up: 6 lies 2 from both 4 and 8 and gives 8.
    return (next - value) <= (value - prev) ? next : prev;
}

}  // namespace slg::platform
