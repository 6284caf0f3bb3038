// Animator: plays named states of a fixed length on its object, one at a time, and fires each
// state's events (a method name sent to the object's components) as playback passes their time.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Behaviour.h"

namespace slg::platform {

struct AnimatorEvent {
    float time = 0;  // seconds from the state's start
    std::string functionName;
};

struct AnimatorState {
    std::string name;
    float length = 0;  // seconds; a state of length 0 ends at once
    bool loop = false;
    std::vector<AnimatorEvent> events;
};

class Animator final : public Behaviour {
  public:
    // Adds or replaces a state.
    void AddState(const std::string& name, float length, bool loop = false);
    // Adds an event to an existing state; throws std::invalid_argument for an unknown state.
    void AddEvent(const std::string& stateName, float time, const std::string& functionName);
    bool HasState(const std::string& name) const;

    // Starts the state from its beginning; an unknown state logs a warning and changes nothing.
    void Play(const std::string& stateName);
    const std::string& currentStateName() const { return current_; }
    // Time in the current state divided by its length (grows past 1 for a looping state).
    float normalizedTime() const;
    // Whether a non-looping state is still short of its end (looping states always play).
    bool isPlaying() const;
    float speed = 1;

    // Advances playback by `seconds` of state time and fires the events passed.
    void Advance(float seconds);
    void Update() override;

  private:
    const AnimatorState* Current() const;
    // False when an event handler started another state.
    bool FireEventsBetween(const AnimatorState& state, float from, float to, bool includeFrom);

    std::vector<AnimatorState> states_;
    std::string current_;
    float time_ = 0;
    bool firedStart_ = false;
    int playSerial_ = 0;
};

void RegisterAnimator();

}  // namespace slg::platform
