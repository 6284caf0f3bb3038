// Animator: state time advances with the scaled frame time; events fire once per pass of their time
// (every loop for looping states). An event may call Play, which restarts the bookkeeping.
#include "platform/runtime/Animator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/base/Log.h"
#include "platform/base/Time.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneObject.h"

namespace slg::platform {

// Keeps a clock for the current state and sends the messages whose times that clock crosses.
// AddState and AddEvent fill the table, Play picks a state and resets the clock, and Update feeds
// frame time to Advance, which moves the clock and hands each played stretch to FireEventsBetween.
// Handlers run in the middle of this and may call Play, so playSerial_ tells the interrupted call
// that its position no longer applies.
void Animator::AddState(const std::string& name, float length, bool loop) {
    AnimatorState state{name, std::max(0.0f, length), loop, {}};
    for (auto& existing : states_) {
        if (existing.name == name) {
            // The replacement has an empty event list, so events of the old state must be added
            // again.
            existing = std::move(state);
            return;
        }
    }
    states_.push_back(std::move(state));
}

void Animator::AddEvent(const std::string& stateName, float time, const std::string& functionName) {
    for (auto& state : states_) {
        if (state.name != stateName) continue;
        state.events.push_back({time, functionName});
        // Stable, so events with equal times fire in the order they were added.
        std::stable_sort(state.events.begin(), state.events.end(),
                         [](const AnimatorEvent& a, const AnimatorEvent& b) { return a.time < b.time; });
        return;
    }
    throw std::invalid_argument("Animator: no state named " + stateName);
}

bool Animator::HasState(const std::string& name) const {
    return std::any_of(states_.begin(), states_.end(),
                       [&](const AnimatorState& s) { return s.name == name; });
}

const AnimatorState* Animator::Current() const {
    for (const auto& state : states_) {
        if (state.name == current_) return &state;
    }
    return nullptr;
}

void Animator::Play(const std::string& stateName) {
    if (!HasState(stateName)) {
        Log::WarningF("Animator.Play: State could not be found: {}", stateName);
        return;
    }
    current_ = stateName;
    time_ = 0;
    firedStart_ = false;
    // Counts restarts of the same state too, which comparing state names would miss.
    ++playSerial_;
}

float Animator::normalizedTime() const {
    const AnimatorState* state = Current();
    if (state == nullptr) return 0;
    return state->length > 0 ? time_ / state->length : 1.0f;
}

bool Animator::isPlaying() const {
    const AnimatorState* state = Current();
    // The firedStart_ test keeps a state of length 0 playing until its first Advance.
    return state != nullptr && (state->loop || time_ < state->length || !firedStart_);
}

bool Animator::FireEventsBetween(const AnimatorState& state, float from, float to, bool includeFrom) {
    const int serial = playSerial_;
    // Copied: an event handler may replace the state table or start another state.
    const std::vector<AnimatorEvent> events = state.events;
    for (const auto& event : events) {
        // The start is normally excluded, so with steps 0 to 0.5 and 0.5 to 1 an event at 0.5
        // fires in the first step only.
        const bool passed = (includeFrom ? event.time >= from : event.time > from) && event.time <= to;
        if (!passed) continue;
        if (gameObject() != nullptr) gameObject()->SendMessage(event.functionName);
        if (playSerial_ != serial) return false;  // a handler started another state
    }
    return true;
}

void Animator::Advance(float seconds) {
    const AnimatorState* state = Current();
    if (state == nullptr) return;
    // Copied because a handler may change states_ and leave the pointer dangling.
    const AnimatorState copy = *state;
    const float from = time_;
    const bool includeFrom = !firedStart_;
    // Set before any event fires, so that a Play inside a handler can clear it again for the new
    // state.
    firedStart_ = true;
    if (!copy.loop || copy.length <= 0) {
        if (from >= copy.length && !includeFrom) return;
        time_ = std::min(copy.length, from + seconds * speed);
        FireEventsBetween(copy, from, time_, includeFrom);
        return;
    }
    time_ = from + seconds * speed;
    // Each loop passed fires the events of the part of it that was played.
    float loopStart = std::floor(from / copy.length) * copy.length;
    // With length 2, a position of 3.5 and a step of 1, loopStart is 2 and local 1.5. The first
    // pass covers 1.5 to 2, then loopStart becomes 4 and the second covers 0 to 0.5.
    float local = from - loopStart;
    bool include = includeFrom;
    for (;;) {
        const float end = std::min(time_ - loopStart, copy.length);
        // After a handler's Play, time_ belongs to the new state, so the loop must not go on with
        // it.
        if (!FireEventsBetween(copy, local, end, include)) return;
        if (time_ - loopStart <= copy.length) return;
        loopStart += copy.length;
        local = 0;
        include = true;
    }
}

void Animator::Update() {
    Advance(Time::deltaTime());
}

void RegisterAnimator() {
    Reflect::Class<Animator>("Animator")
        .Base<Behaviour>()
        .Field("speed", &Animator::speed, false)
        .Method("Play", &Animator::Play)
        .Method("HasState", &Animator::HasState)
        .Method("AddState", [](Animator& a, const std::string& name, float length,
                               bool loop) { a.AddState(name, length, loop); })
        .Method("AddEvent", &Animator::AddEvent)
        .Property("currentStateName", [](const Animator& a) { return a.currentStateName(); })
        .Property("normalizedTime", &Animator::normalizedTime)
        .Property("isPlaying", &Animator::isPlaying);
}

}  // namespace slg::platform
