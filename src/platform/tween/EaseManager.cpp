// EaseManager: the ease equations, evaluated in single precision like the engine's tweening library.
#include "platform/tween/EaseManager.h"

#include <cmath>

namespace slg::platform {

namespace {

constexpr float kPiOver2 = 1.57079632679489661923f;
constexpr float kTwoPi = 6.28318530717958647692f;
// Double on purpose of InOutSine: its cosine is taken in double precision and narrowed to float
// afterwards.
constexpr double kPi = 3.14159265358979323846;

float BounceOut(float time, float duration) {
    if ((time /= duration) < (1.0f / 2.75f)) return 7.5625f * time * time;
    if (time < (2.0f / 2.75f)) {
        // Centres the second arc on its lowest point, 0.75. Halfway through the duration, time
        // becomes about -0.045 and the result is 0.765625.
        time -= 1.5f / 2.75f;
        return 7.5625f * time * time + 0.75f;
    }
    if (time < (2.5f / 2.75f)) {
        time -= 2.25f / 2.75f;
        return 7.5625f * time * time + 0.9375f;
    }
    time -= 2.625f / 2.75f;
    return 7.5625f * time * time + 0.984375f;
}

float BounceIn(float time, float duration) {
    // The same bounce with time reversed and the result flipped: at time 0 BounceOut is at its end
    // value 1, so this gives 0.
    return 1.0f - BounceOut(duration - time, duration);
}

float BounceInOut(float time, float duration) {
    // Each half runs one bounce at double speed and half height; the first covers 0 to 0.5 and the
    // second 0.5 to 1, so they meet at 0.5.
    if (time < duration * 0.5f) return BounceIn(time * 2.0f, duration) * 0.5f;
    return BounceOut(time * 2.0f - duration, duration) * 0.5f + 0.5f;
}

// Shared set-up of the elastic curves: the default period and the phase shift for the amplitude.
float ElasticShift(float& amplitude, float period) {
    // asin needs an argument of at most 1, so a smaller amplitude is raised to 1. It is a
    // reference, so the caller's curve uses the raised value too. A quarter period is what the
    // formula below gives for amplitude 1.
    if (amplitude < 1.0f) {
        amplitude = 1.0f;
        return period / 4.0f;
    }
    return period / kTwoPi * std::asin(1.0f / amplitude);
}

float InElastic(float time, float duration, float amplitude, float period) {
    // From here time is a fraction; the sine multiplies it by duration again because the period
    // and the shift are in seconds.
    if ((time /= duration) == 1.0f) return 1.0f;
    if (period == 0.0f) period = duration * 0.3f;
    float s = ElasticShift(amplitude, period);
    // Moves time to -1..0, so the power grows from about 0.001 to 1 and the swings widen towards
    // the end.
    time -= 1.0f;
    return -(amplitude * std::pow(2.0f, 10.0f * time) * std::sin((time * duration - s) * kTwoPi / period));
}

float OutElastic(float time, float duration, float amplitude, float period) {
    if ((time /= duration) == 1.0f) return 1.0f;
    if (period == 0.0f) period = duration * 0.3f;
    float s = ElasticShift(amplitude, period);
    // The shift makes the sine equal -1 / amplitude at time 0, so the curve starts at -1 + 1 = 0
    // and then swings around 1 with fading strength.
    return amplitude * std::pow(2.0f, -10.0f * time) * std::sin((time * duration - s) * kTwoPi / period) +
           1.0f;
}

float InOutElastic(float time, float duration, float amplitude, float period) {
    // Time runs 0..2 here, with the halves meeting at 1; the end test is therefore against 2.
    if ((time /= duration * 0.5f) == 2.0f) return 1.0f;
    if (period == 0.0f) period = duration * (0.3f * 1.5f);
    float s = ElasticShift(amplitude, period);
    if (time < 1.0f) {
        time -= 1.0f;
        return -0.5f *
               (amplitude * std::pow(2.0f, 10.0f * time) * std::sin((time * duration - s) * kTwoPi / period));
    }
    time -= 1.0f;
    return amplitude * std::pow(2.0f, -10.0f * time) * std::sin((time * duration - s) * kTwoPi / period) *
               0.5f +
           1.0f;
}

float InOutBack(float time, float duration, float overshoot) {
    // The curve below is halved, which would also halve its dip below 0. Raising the default
    // 1.70158 to about 2.595 brings the dip back to about 0.1, the same as InBack's.
    overshoot *= 1.525f;
    if ((time /= duration * 0.5f) < 1.0f)
        return 0.5f * (time * time * ((overshoot + 1.0f) * time - overshoot));
    time -= 2.0f;
    return 0.5f * (time * time * ((overshoot + 1.0f) * time + overshoot) + 2.0f);
}

// Expects time strictly between 0 and a positive duration; Evaluate answers the other cases first.
// The overshoot argument serves as the amplitude for the elastic curves.
float Interior(Ease ease, float time, float duration, float overshoot, float period) {
    switch (ease) {
        case Ease::Unset:
        case Ease::Linear:
            return time / duration;
        case Ease::InSine:
            return -std::cos(time / duration * kPiOver2) + 1.0f;
        case Ease::OutSine:
            return std::sin(time / duration * kPiOver2);
        case Ease::InOutSine:
            return -0.5f * (static_cast<float>(std::cos(kPi * time / duration)) - 1.0f);
        case Ease::InQuad:
            time /= duration;
            return time * time;
        case Ease::OutQuad:
            time /= duration;
            return -time * (time - 2.0f);
        case Ease::InOutQuad:
            // The InOut polynomials share this scheme: time is scaled to 0..2, the first half is
            // the In curve at half height and the second its mirror image. At 0.75 of the duration
            // time is 1.5, then 0.5, and the result is 0.875.
            if ((time /= duration * 0.5f) < 1.0f) return 0.5f * time * time;
            time -= 1.0f;
            return -0.5f * (time * (time - 2.0f) - 1.0f);
        case Ease::InCubic:
            time /= duration;
            return time * time * time;
        case Ease::OutCubic:
            time = time / duration - 1.0f;
            return time * time * time + 1.0f;
        case Ease::InOutCubic:
            if ((time /= duration * 0.5f) < 1.0f) return 0.5f * time * time * time;
            time -= 2.0f;
            return 0.5f * (time * time * time + 2.0f);
        case Ease::InQuart:
            time /= duration;
            return time * time * time * time;
        case Ease::OutQuart:
            time = time / duration - 1.0f;
            // An even power is positive for the negative time used here, so it is subtracted from
            // 1; the cubic and quintic versions add 1 instead.
            return -(time * time * time * time - 1.0f);
        case Ease::InOutQuart:
            if ((time /= duration * 0.5f) < 1.0f) return 0.5f * time * time * time * time;
            time -= 2.0f;
            return -0.5f * (time * time * time * time - 2.0f);
        case Ease::InQuint:
            time /= duration;
            return time * time * time * time * time;
        case Ease::OutQuint:
            time = time / duration - 1.0f;
            return time * time * time * time * time + 1.0f;
        case Ease::InOutQuint:
            if ((time /= duration * 0.5f) < 1.0f) return 0.5f * time * time * time * time * time;
            time -= 2.0f;
            return 0.5f * (time * time * time * time * time + 2.0f);
        case Ease::InExpo:
            // At time 0 this formula would give 2^-10, about 0.001, not 0. The exact start comes
            // from Evaluate, as does the exact end of OutExpo.
            return std::pow(2.0f, 10.0f * (time / duration - 1.0f));
        case Ease::OutExpo:
            return -std::pow(2.0f, -10.0f * time / duration) + 1.0f;
        case Ease::InOutExpo:
            if ((time /= duration * 0.5f) < 1.0f) return 0.5f * std::pow(2.0f, 10.0f * (time - 1.0f));
            time -= 1.0f;
            return 0.5f * (-std::pow(2.0f, -10.0f * time) + 2.0f);
        case Ease::InCirc:
            time /= duration;
            // A quarter circle; the root stays real because the fraction does not exceed 1.
            return -(std::sqrt(1.0f - time * time) - 1.0f);
        case Ease::OutCirc:
            time = time / duration - 1.0f;
            return std::sqrt(1.0f - time * time);
        case Ease::InOutCirc:
            if ((time /= duration * 0.5f) < 1.0f) return -0.5f * (std::sqrt(1.0f - time * time) - 1.0f);
            time -= 2.0f;
            return 0.5f * (std::sqrt(1.0f - time * time) + 1.0f);
        case Ease::InElastic:
            return InElastic(time, duration, overshoot, period);
        case Ease::OutElastic:
            return OutElastic(time, duration, overshoot, period);
        case Ease::InOutElastic:
            return InOutElastic(time, duration, overshoot, period);
        case Ease::InBack:
            time /= duration;
            return time * time * ((overshoot + 1.0f) * time - overshoot);
        case Ease::OutBack:
            time = time / duration - 1.0f;
            return time * time * ((overshoot + 1.0f) * time + overshoot) + 1.0f;
        case Ease::InOutBack:
            return InOutBack(time, duration, overshoot);
        case Ease::InBounce:
            return BounceIn(time, duration);
        case Ease::OutBounce:
            return BounceOut(time, duration);
        case Ease::InOutBounce:
            return BounceInOut(time, duration);
        case Ease::InternalZero:
            return 1.0f;
    }
    // A value without a case above runs linearly.
    return time / duration;
}

}  // namespace

const char* EaseName(Ease ease) {
    // Indexed by the enum's value, so the order must match the enum. The assertion below catches a
    // missing or extra name but not two swapped ones.
    static const char* const kNames[] = {
        "Unset",     "Linear",    "InSine",     "OutSine",     "InOutSine",    "InQuad",    "OutQuad",
        "InOutQuad", "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",      "OutQuart",  "InOutQuart",
        "InQuint",   "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",      "InOutExpo", "InCirc",
        "OutCirc",   "InOutCirc", "InElastic",  "OutElastic",  "InOutElastic", "InBack",    "OutBack",
        "InOutBack", "InBounce",  "OutBounce",  "InOutBounce", "InternalZero"};
    static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<size_t>(Ease::InternalZero) + 1);
    // A negative value turns into a huge index, so the single upper bound check covers both sides.
    auto index = static_cast<size_t>(ease);
    return index < sizeof(kNames) / sizeof(kNames[0]) ? kNames[index] : "Unknown";
}

float EaseManager::Evaluate(Ease ease, float time, float duration, float overshootOrAmplitude, float period) {
    // The end is tested before the start, so a zero or negative duration gives 1 even at time 0,
    // and the divisions in Interior do not meet a zero duration.
    if (ease == Ease::InternalZero || duration <= 0.0f || time >= duration) return 1.0f;
    if (time <= 0.0f) return 0.0f;
    return Interior(ease, time, duration, overshootOrAmplitude, period);
}

}  // namespace slg::platform
