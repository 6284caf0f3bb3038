// DOTween: tween factories, global settings and operations by id or target.
#include "platform/tween/DOTween.h"

#include <cmath>
#include <memory>
#include <random>

#include "platform/core/Quaternion.h"
#include "platform/tween/DOVirtual.h"
#include "platform/tween/Vector3ArrayTweener.h"

namespace slg::platform {

namespace {

// Builds tweens and sequences, and applies operations to the live ones through TweenManager. The
// factories turn a getter, a setter and a goal into a tween object with its settings filled in,
// then return it in a handle; Punch and Shake compute points and leg durations first and share
// NewPathTweener. Operations by key go through ForMatching and return how many tweens they
// affected, while the listing methods filter the active roots. The global defaults are copied into
// a tween when it is set up, so changing them later leaves existing tweens alone. Shake draws from
// one shared random generator, which SetRandomSeed can make repeatable.
std::mt19937& Random() {
    static std::mt19937 generator(std::random_device{}());
    return generator;
}

float RandomRange(float min, float max) {
    return std::uniform_real_distribution<float>(min, max)(Random());
}

// The vector lies in the XY plane with 0 degrees along +X, so 90 degrees and magnitude 2 give
// about (0, 2, 0).
Vector3 Vector3FromAngle(float degrees, float magnitude) {
    const float radians = degrees * 0.0174532924f;
    return {magnitude * std::cos(radians), magnitude * std::sin(radians), 0.0f};
}

// Leg durations of a punch or shake: growing with each leg when fading (or equal), scaled to add up
// to the whole duration.
std::vector<float> LegDurations(int legs, float duration, bool growing) {
    std::vector<float> durations(static_cast<size_t>(legs));
    float sum = 0.0f;
    for (int i = 0; i < legs; ++i) {
        const float fraction = static_cast<float>(i + 1) / static_cast<float>(legs);
        durations[static_cast<size_t>(i)] =
            growing ? duration * fraction : duration / static_cast<float>(legs);
        sum += durations[static_cast<size_t>(i)];
    }
    // The fractions do not add up to 1, so a second pass rescales them. With 4 growing legs over 1
    // second the raw values 0.25, 0.5, 0.75 and 1 sum to 2.5, and the scale 0.4 turns them into
    // 0.1, 0.2, 0.3 and 0.4. A duration of 0 would divide 0 by 0 here, which is why Punch and
    // Shake turn it away first.
    const float scale = duration / sum;
    for (float& d : durations) d *= scale;
    return durations;
}

// The product is cut down to a whole number: vibrato 10 over 0.55 seconds gives 5 legs. The
// minimum of 2 leaves one leg to move out and one to come back, and keeps the callers' division by
// the leg count valid.
int LegCount(int vibrato, float duration) {
    return std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
}

// Runs operation on each matching tween still alive when its turn comes (an earlier one's callbacks
// may have killed it); counts those it affected.
template <typename Operation>
int ForMatching(const TweenKey& key, Operation operation) {
    int affected = 0;
    for (auto& t : TweenManager::Matching(key)) {
        // The active test must come first, since it keeps the operation from running on a tween
        // that was killed earlier in this loop.
        if (t->active && operation(*t)) ++affected;
    }
    return affected;
}

// Compares the key with one field only, the id or the target. Paused tweens are included unless
// playingOnly is set.
std::vector<Tween> Collect(const TweenKey& key, bool byId, bool playingOnly) {
    std::vector<Tween> found;
    for (auto& t : TweenManager::ActiveRoots()) {
        const bool matches = byId ? t->id == key : t->target == key;
        if (matches && (!playingOnly || t->isPlaying)) found.emplace_back(t);
    }
    return found;
}

}  // namespace

DOTweenInit& DOTweenInit::SetCapacity(int tweenersCapacity, int sequencesCapacity) {
    DOTween::SetTweensCapacity(tweenersCapacity, sequencesCapacity);
    return *this;
}

// Stores settings that later tweens pick up and returns a helper object, so a capacity can be
// chained: Init(...).SetCapacity(200, 50).
DOTweenInit DOTween::Init(bool recycleAllByDefault, bool safeMode, LogBehaviour logging) {
    defaultRecyclable = recycleAllByDefault;
    useSafeMode = safeMode;
    logBehaviour = logging;
    return {};
}

void DOTween::SetTweensCapacity(int tweenersCapacity, int sequencesCapacity) {
    TweenManager::SetCapacities(tweenersCapacity, sequencesCapacity);
}

void DOTween::ApplyTweenerDefaults(TweenObject& t, float duration) {
    // Written as a test for greater than 0, so a negative duration and a NaN both become 0.
    t.duration = duration > 0.0f ? duration : 0.0f;
    t.autoKill = defaultAutoKill;
    t.isRecyclable = defaultRecyclable;
    // Unset is not a usable curve, so it is replaced by OutQuad before it reaches the tween.
    t.easeType = defaultEaseType == Ease::Unset ? Ease::OutQuad : defaultEaseType;
    t.easeOvershootOrAmplitude = defaultEaseOvershootOrAmplitude;
    t.easePeriod = defaultEasePeriod;
    t.loopType = defaultLoopType;
    t.isPlaying = defaultAutoPlay;
}

Tweener DOTween::ToAlpha(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha,
                         float duration) {
    // The constraint to W limits the tween to alpha, so the zeros for red, green and blue are
    // fillers and not a goal of black.
    return To<Color>(std::move(getter), std::move(setter), Color(0.0f, 0.0f, 0.0f, endAlpha), duration)
        .SetOptions(AxisConstraint::W);
}

Tweener DOTween::ToAxis(std::function<Vector3()> getter, std::function<void(Vector3)> setter, float endValue,
                        float duration, AxisConstraint axis) {
    Vector3 end;
    switch (axis) {
        case AxisConstraint::Y:
            end.y = endValue;
            break;
        case AxisConstraint::Z:
            end.z = endValue;
            break;
        // Any constraint other than Y or Z is treated as X. The axis is rewritten too, so that the
        // option passed on names the component that was filled in.
        default:
            end.x = endValue;
            axis = AxisConstraint::X;
            break;
    }
    return To<Vector3>(std::move(getter), std::move(setter), end, duration).SetOptions(axis);
}

// Points and durations are parallel lists with one entry per leg; both callers size them with the
// same leg count. A missing getter or setter throws before a tween is made.
Tweener DOTween::NewPathTweener(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                                std::vector<Vector3> points, std::vector<float> durations, float duration,
                                Ease legEase) {
    if (!getter || !setter) throw std::invalid_argument("a punch or shake needs a getter and a setter");
    auto t = NewTweener<Vector3ArrayTweener>(duration);
    t->getter = std::move(getter);
    t->setter = std::move(setter);
    t->endValues = std::move(points);
    t->durations = std::move(durations);
    t->legEase = legEase;
    return Tweener(std::move(t));
}

Tweener DOTween::Path(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                      std::vector<Vector3> waypoints, float duration, PathType pathType, PathMode pathMode,
                      int resolution) {
    if (!getter || !setter) throw std::invalid_argument("a path tween needs a getter and a setter");
    // A duration of 0 is accepted here, unlike in Punch and Shake. Bad values give a warning and
    // an empty handle, whereas a missing getter or setter throws.
    if (duration < 0.0f || waypoints.empty()) {
        TweenManager::LogWarning(
            "Path: a path needs waypoints and a duration of 0 or more, no tween was made");
        return {};
    }
    auto t = NewTweener<PathTweener>(duration);
    t->getter = std::move(getter);
    t->setter = std::move(setter);
    t->waypoints = std::move(waypoints);
    t->pathType = pathType;
    t->pathMode = pathMode;
    t->resolution = resolution;
    // Paths run at constant speed unless told otherwise.
    t->easeType = Ease::Linear;
    return Tweener(std::move(t));
}

Tweener DOTween::Punch(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                       Vector3 direction, float duration, int vibrato, float elasticity) {
    if (duration <= 0.0f) {
        TweenManager::LogWarning("Punch: duration can't be 0, no tween was made");
        return {};
    }
    elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    float strength = direction.magnitude();
    const int legs = LegCount(vibrato, duration);
    const float decay = strength / static_cast<float>(legs);
    std::vector<Vector3> points(static_cast<size_t>(legs));
    // The swings alternate around the start and shrink by the same step. For a direction of length
    // 10, 5 legs and elasticity 0.5, the lengths along the direction are 10, -4, 6 and -2:
    // strength falls by 2 per leg, and elasticity scales only the backward swings. The loop stops
    // one short, so the last point keeps its default value.
    for (int i = 0; i < legs - 1; ++i) {
        if (i == 0) {
            points[0] = direction;
        } else if (i % 2 != 0) {
            points[static_cast<size_t>(i)] = -Vector3::ClampMagnitude(direction, strength * elasticity);
        } else {
            points[static_cast<size_t>(i)] = Vector3::ClampMagnitude(direction, strength);
        }
        strength -= decay;
    }
    return NewPathTweener(std::move(getter), std::move(setter), std::move(points),
                          LegDurations(legs, duration, true), duration, Ease::OutQuad);
}

Tweener DOTween::Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter, float duration,
                       float strength, int vibrato, float randomness, bool ignoreZAxis, bool fadeOut) {
    if (duration <= 0.0f) {
        TweenManager::LogWarning("Shake: duration can't be 0, no tween was made");
        return {};
    }
    // The value is a spread to either side, so 180 already covers the full circle and 0 makes each
    // leg point exactly opposite to the one before.
    randomness = std::clamp(randomness, 0.0f, 180.0f);
    float magnitude = strength;
    const int legs = LegCount(vibrato, duration);
    const float decay = magnitude / static_cast<float>(legs);
    std::vector<Vector3> points(static_cast<size_t>(legs));
    float angle = RandomRange(0.0f, 360.0f);
    for (int i = 0; i < legs - 1; ++i) {
        // Each leg turns to the far side with some jitter: after 90 degrees with randomness 30,
        // the next angle lies between -120 and -60.
        if (i > 0) angle = angle - 180.0f + RandomRange(-randomness, randomness);
        Vector3 point = Vector3FromAngle(angle, magnitude);
        // Turning around the up axis moves part of the X offset into Z, which gives the shake
        // depth. This takes one more random draw per leg, so the same seed yields different angles
        // with and without ignoreZAxis.
        if (!ignoreZAxis)
            point = Quaternion::AngleAxis(RandomRange(-randomness, randomness), Vector3::up) * point;
        points[static_cast<size_t>(i)] = point;
        if (fadeOut) magnitude -= decay;
    }
    // Fading legs get longer as they get weaker; without fading, 5 legs over 1 second take 0.2
    // seconds each.
    return NewPathTweener(std::move(getter), std::move(setter), std::move(points),
                          LegDurations(legs, duration, fadeOut), duration, Ease::Linear);
}

platform::Sequence DOTween::Jump(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                                 Vector3 endValue, float jumpPower, int numJumps, float duration,
                                 bool snapping) {
    if (!getter || !setter) throw std::invalid_argument("DOTween::Jump needs a getter and a setter");
    // At least one jump is needed because the hop time is divided by the count. Two jumps over 1
    // second make 4 yoyo loops of 0.25 seconds, which together fill the duration.
    numJumps = std::max(numJumps, 1);
    // Shared by the hops tween's OnStart and OnUpdate callbacks. Both run after Jump has returned,
    // so the state lives in a shared_ptr that the callbacks keep alive.
    struct JumpState {
        float startY = 0.0f;
        float offsetY = 0.0f;
        bool offsetSet = false;
    };
    auto state = std::make_shared<JumpState>();

    // The height: a relative yoyo of the jump power, once up and once down per jump.
    Tweener hops = To<Vector3>(getter, setter, Vector3(0.0f, jumpPower, 0.0f),
                               duration / static_cast<float>(numJumps * 2))
                       .SetOptions(AxisConstraint::Y, snapping)
                       .SetEase(Ease::OutQuad)
                       .SetRelative()
                       .SetLoops(numJumps * 2, LoopType::Yoyo)
                       .OnStart([state, getter] { state->startY = getter().y; });
    platform::Sequence s = Sequence();
    // The X, Z and hop tweens run side by side on the same getter and setter, so each is held to
    // its own axis to avoid overwriting the others.
    s.Append(To<Vector3>(getter, setter, Vector3(endValue.x, 0.0f, 0.0f), duration)
                 .SetOptions(AxisConstraint::X, snapping)
                 .SetEase(Ease::Linear))
        .Join(To<Vector3>(getter, setter, Vector3(0.0f, 0.0f, endValue.z), duration)
                  .SetOptions(AxisConstraint::Z, snapping)
                  .SetEase(Ease::Linear))
        .Join(hops)
        .SetEase(defaultEaseType);

    // On top of the hops, the height moves from the start to the landing height; it lands on it exactly.
    TweenObject* hopsObject = hops.object();
    hops.OnUpdate([state, hopsObject, getter, setter, endValue, snapping] {
        // Read on each update and not when Jump runs, because the caller can still make the
        // returned sequence relative.
        const bool relative = hopsObject->sequenceParent && hopsObject->sequenceParent->isRelative;
        if (!state->offsetSet) {
            state->offsetSet = true;
            // Computed once, on the first update, after OnStart has stored the starting height.
            // From height 2 with endValue.y 5, an absolute jump has 3 to climb, while a relative
            // one climbs 5 and lands at 7.
            state->offsetY = relative ? endValue.y : endValue.y - state->startY;
        }
        Vector3 position = getter();
        if (hopsObject->isComplete) {
            position.y = relative ? state->startY + endValue.y : endValue.y;
        } else {
            // The offset is added to the hop height just read and follows the progress over all
            // loops, not the current one. Halfway through a climb of 3, OutQuad has covered 0.75
            // of it, which adds 2.25.
            position.y += DOVirtual::EasedValue(0.0f, state->offsetY, hopsObject->ElapsedPercentage(true),
                                                Ease::OutQuad);
            if (snapping) position.y = std::nearbyint(position.y);
        }
        setter(position);
    });
    return s;
}

// Uses the global defaults except for the ease, which is Linear so that the sequence does not bend
// the timing of children that have eases of their own. Inside DOTween the plain name Sequence
// finds this method, so the handle type has to be written platform::Sequence.
platform::Sequence DOTween::Sequence() {
    auto s = TweenManager::Spawn<SequenceObject>();
    s->autoKill = defaultAutoKill;
    s->isRecyclable = defaultRecyclable;
    s->isPlaying = defaultAutoPlay;
    s->loopType = defaultLoopType;
    s->easeType = Ease::Linear;
    s->easeOvershootOrAmplitude = defaultEaseOvershootOrAmplitude;
    s->easePeriod = defaultEasePeriod;
    return platform::Sequence(std::move(s));
}

void DOTween::SetRandomSeed(uint32_t seed) {
    Random().seed(seed);
}

// Each tween still active at its turn is counted, because the operation returns true regardless;
// the other operations count only what TweenManager reports as done.
int DOTween::Kill(const TweenKey& targetOrId, bool complete) {
    return ForMatching(targetOrId, [complete](TweenObject& t) {
        TweenManager::Kill(t, complete);
        return true;
    });
}

// Passes a default-constructed key through the keyed method, as the other All operations do, so
// they share its active check and counting.
int DOTween::KillAll(bool complete) {
    return Kill(TweenKey(), complete);
}

int DOTween::Complete(const TweenKey& targetOrId, bool withCallbacks) {
    return ForMatching(targetOrId,
                       [withCallbacks](TweenObject& t) { return TweenManager::Complete(t, withCallbacks); });
}

int DOTween::CompleteAll(bool withCallbacks) {
    return Complete(TweenKey(), withCallbacks);
}

int DOTween::Pause(const TweenKey& targetOrId) {
    return ForMatching(targetOrId, [](TweenObject& t) { return TweenManager::Pause(t); });
}

int DOTween::PauseAll() {
    return Pause(TweenKey());
}

int DOTween::Play(const TweenKey& targetOrId) {
    return ForMatching(targetOrId, [](TweenObject& t) { return TweenManager::Play(t); });
}

int DOTween::PlayAll() {
    return Play(TweenKey());
}

int DOTween::Restart(const TweenKey& targetOrId, bool includeDelay) {
    return ForMatching(
        targetOrId, [includeDelay](TweenObject& t) { return TweenManager::Restart(t, includeDelay, -1.0f); });
}

int DOTween::RestartAll(bool includeDelay) {
    return Restart(TweenKey(), includeDelay);
}

int DOTween::Rewind(const TweenKey& targetOrId, bool includeDelay) {
    return ForMatching(targetOrId,
                       [includeDelay](TweenObject& t) { return TweenManager::Rewind(t, includeDelay); });
}

int DOTween::RewindAll(bool includeDelay) {
    return Rewind(TweenKey(), includeDelay);
}

int DOTween::TogglePause(const TweenKey& targetOrId) {
    return ForMatching(targetOrId, [](TweenObject& t) {
        // The state is read at each tween's turn, so a callback of an earlier one can change which
        // way it is switched.
        return t.isPlaying ? TweenManager::Pause(t) : TweenManager::Play(t);
    });
}

bool DOTween::IsTweening(const TweenKey& targetOrId, bool alsoCheckIfIsPlaying) {
    for (auto& t : TweenManager::Matching(targetOrId)) {
        // A finished tween that is still alive does not count. A paused one does, unless
        // alsoCheckIfIsPlaying is set.
        if (!t->isComplete && (!alsoCheckIfIsPlaying || t->isPlaying)) return true;
    }
    return false;
}

int DOTween::TotalActiveTweens() {
    return static_cast<int>(TweenManager::ActiveRoots().size());
}

int DOTween::TotalPlayingTweens() {
    int playing = 0;
    for (auto& t : TweenManager::ActiveRoots()) playing += t->isPlaying ? 1 : 0;
    return playing;
}

std::vector<Tween> DOTween::TweensById(const TweenKey& id, bool playingOnly) {
    return Collect(id, true, playingOnly);
}

std::vector<Tween> DOTween::TweensByTarget(const TweenKey& target, bool playingOnly) {
    return Collect(target, false, playingOnly);
}

std::vector<Tween> DOTween::PlayingTweens() {
    std::vector<Tween> found;
    for (auto& t : TweenManager::ActiveRoots()) {
        if (t->isPlaying) found.emplace_back(t);
    }
    return found;
}

std::vector<Tween> DOTween::PausedTweens() {
    std::vector<Tween> found;
    for (auto& t : TweenManager::ActiveRoots()) {
        // Whatever is not playing is listed, for whatever reason, so this and PlayingTweens split
        // the active roots between them.
        if (!t->isPlaying) found.emplace_back(t);
    }
    return found;
}

void DOTween::Clear(bool destroy) {
    TweenManager::PurgeAll();
    // Without destroy the global settings survive the purge. With it they return to the values
    // below, but the random generator keeps its state, so a seed set earlier still governs later
    // shakes.
    if (!destroy) return;
    useSafeMode = true;
    logBehaviour = LogBehaviour::Default;
    timeScale = 1.0f;
    defaultEaseType = Ease::OutQuad;
    defaultEaseOvershootOrAmplitude = 1.70158f;
    defaultEasePeriod = 0.0f;
    defaultAutoKill = true;
    defaultAutoPlay = true;
    defaultRecyclable = false;
    defaultLoopType = LoopType::Restart;
}

void DOTween::ClearCachedTweens() {
    TweenManager::ClearPools();
}

}  // namespace slg::platform
