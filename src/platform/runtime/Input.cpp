// Input: queued events applied at frame start, per-frame flags.
#include "platform/runtime/Input.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <variant>

namespace slg::platform {

namespace {
// Turns raw input events into a per-frame snapshot that components can query. The Feed calls
// append to one queue, and `BeginFrame` clears the one-frame flags, ages the touches and then
// applies the queue in arrival order. Until then readers keep seeing the previous snapshot, so the
// answers stay the same throughout a frame. Touch events may also drive the mouse state, which
// makes a finger visible through the mouse getters.
struct MouseMove {
    Vector2 position;
};
struct MouseButton {
    int button;
    bool pressed;
};
struct Scroll {
    float notches;
};
struct Key {
    KeyCode key;
    bool pressed;
};
struct TouchEvent {
    int fingerId;
    TouchPhase phase;
    Vector2 position;
};
struct Axis {
    std::string name;
    float value;
};
using Event = std::variant<MouseMove, MouseButton, Scroll, Key, TouchEvent, Axis>;

// The held sets, pointer, axes and settings carry over between frames, while the Down and Up sets
// and the scroll describe the current frame only.
struct InputState {
    std::vector<Event> queue;
    Vector2 mouse;
    Vector2 previousMouse;
    Vector2 scroll;
    std::set<int> buttonsHeld, buttonsDown, buttonsUp;
    std::set<KeyCode> keysHeld, keysDown, keysUp;
    std::vector<Touch> touches;
    std::map<std::string, float, std::less<>> axes;
    bool touchSupported = true;
    bool multiTouch = true;
    bool simulateMouse = true;
    int mouseFinger = -1;  // the finger driving the simulated mouse, -1 when none
};

// Only a change from released to held raises the Down flag, so repeated press events give one
// Down. A press and release in the same frame sets both Down and Up and leaves the button not
// held.
void PressButton(InputState& s, int button) {
    if (s.buttonsHeld.insert(button).second) s.buttonsDown.insert(button);
}

void ReleaseButton(InputState& s, int button) {
    if (s.buttonsHeld.erase(button)) s.buttonsUp.insert(button);
}

// One finger at a time owns the simulated mouse. If finger 0 begins and then finger 1, finger 1 is
// ignored; when finger 0 ends, button 0 is released and finger 1 still does not take over, because
// only a Began event can claim the mouse.
void SimulateMouse(InputState& s, int fingerId, TouchPhase phase, const Vector2& position) {
    if (!s.simulateMouse) return;
    if (phase == TouchPhase::Began && s.mouseFinger < 0) {
        s.mouseFinger = fingerId;
        s.mouse = position;
        PressButton(s, 0);
        return;
    }
    if (fingerId != s.mouseFinger) return;
    s.mouse = position;
    if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) {
        ReleaseButton(s, 0);
        s.mouseFinger = -1;
    }
}

InputState& State() {
    static InputState state;
    return state;
}

void ApplyTouch(InputState& s, const TouchEvent& e) {
    auto it = std::find_if(s.touches.begin(), s.touches.end(),
                           [&](const Touch& t) { return t.fingerId == e.fingerId; });
    if (e.phase == TouchPhase::Began) {
        if (it == s.touches.end()) {
            // With multi-touch off a further finger is never listed, so its later events find no
            // entry and are dropped below.
            if (!s.multiTouch && !s.touches.empty()) return;
            Touch t;
            t.fingerId = e.fingerId;
            t.position = e.position;
            t.phase = TouchPhase::Began;
            s.touches.push_back(t);
            SimulateMouse(s, e.fingerId, e.phase, e.position);
        }
        return;
    }
    if (it == s.touches.end()) return;  // an update for a finger that never began
    SimulateMouse(s, e.fingerId, e.phase, e.position);
    // Deltas add up over the frame: moves from x 0 to 3 and then to 5 give a delta of 5, not 2.
    it->deltaPosition = it->deltaPosition + (e.position - it->position);
    it->position = e.position;
    // A finger that began this frame stays Began until the next frame unless it already ended.
    if (it->phase == TouchPhase::Began && (e.phase == TouchPhase::Moved || e.phase == TouchPhase::Stationary))
        return;
    it->phase = e.phase;
}
}  // namespace

Vector3 Input::mousePosition() {
    return Vector3(State().mouse);
}
Vector2 Input::mouseScrollDelta() {
    return State().scroll;
}
bool Input::GetMouseButton(int button) {
    return State().buttonsHeld.count(button) > 0;
}
bool Input::GetMouseButtonDown(int button) {
    return State().buttonsDown.count(button) > 0;
}
bool Input::GetMouseButtonUp(int button) {
    return State().buttonsUp.count(button) > 0;
}
bool Input::GetKey(KeyCode key) {
    return State().keysHeld.count(key) > 0;
}
bool Input::GetKeyDown(KeyCode key) {
    return State().keysDown.count(key) > 0;
}
bool Input::GetKeyUp(KeyCode key) {
    return State().keysUp.count(key) > 0;
}
// Mouse buttons count as keys here, and so does button 0 when a finger is driving it.
bool Input::anyKey() {
    return !State().keysHeld.empty() || !State().buttonsHeld.empty();
}
bool Input::anyKeyDown() {
    return !State().keysDown.empty() || !State().buttonsDown.empty();
}
int Input::touchCount() {
    return static_cast<int>(State().touches.size());
}
// This is the live list, not a copy; the next `BeginFrame` changes it.
const std::vector<Touch>& Input::touches() {
    return State().touches;
}
bool Input::touchSupported() {
    return State().touchSupported;
}
bool Input::multiTouchEnabled() {
    return State().multiTouch;
}
// Checked only when a finger begins, so fingers already listed stay tracked after multi-touch is
// turned off.
void Input::SetMultiTouchEnabled(bool enabled) {
    State().multiTouch = enabled;
}
void Input::SetTouchSupported(bool supported) {
    State().touchSupported = supported;
}
bool Input::simulateMouseWithTouches() {
    return State().simulateMouse;
}
void Input::SetSimulateMouseWithTouches(bool simulate) {
    State().simulateMouse = simulate;
}

// The index is a position in the current list, not a finger id. It can shift between frames when
// an earlier finger is removed.
Touch Input::GetTouch(int index) {
    const auto& t = State().touches;
    if (index < 0 || index >= static_cast<int>(t.size()))
        throw std::out_of_range(fmt::format("touch index {} out of range (touchCount {})", index, t.size()));
    return t[index];
}

// The three mouse names are computed before the table is searched, so a value fed under one of
// them is never returned. A pointer that moved from x 100 to 130 gives 3.0 for "Mouse X".
float Input::GetAxis(std::string_view name) {
    auto& s = State();
    if (name == "Mouse X") return (s.mouse.x - s.previousMouse.x) * 0.1f;
    if (name == "Mouse Y") return (s.mouse.y - s.previousMouse.y) * 0.1f;
    if (name == "Mouse ScrollWheel") return s.scroll.y * 0.1f;
    auto it = s.axes.find(name);
    // An axis that was never fed reads 0. A fed one keeps its last value across frames until it is
    // fed again.
    return it == s.axes.end() ? 0.0f : it->second;
}

void Input::FeedMousePosition(const Vector2& position) {
    State().queue.emplace_back(MouseMove{position});
}
void Input::FeedMouseButton(int button, bool pressed) {
    State().queue.emplace_back(MouseButton{button, pressed});
}
void Input::FeedScroll(float notches) {
    State().queue.emplace_back(Scroll{notches});
}
void Input::FeedKey(KeyCode key, bool pressed) {
    State().queue.emplace_back(Key{key, pressed});
}
void Input::FeedTouch(int fingerId, TouchPhase phase, const Vector2& position) {
    State().queue.emplace_back(TouchEvent{fingerId, phase, position});
}
void Input::FeedAxis(std::string name, float value) {
    State().queue.emplace_back(Axis{std::move(name), value});
}

void Input::BeginFrame(float deltaTime) {
    auto& s = State();
    s.buttonsDown.clear();
    s.buttonsUp.clear();
    s.keysDown.clear();
    s.keysUp.clear();
    s.scroll = Vector2::zero;
    // Taken before the events are applied, so the mouse axes cover the whole movement of this
    // frame however many move events it had.
    s.previousMouse = s.mouse;
    // Fingers that ended last frame leave; the rest are stationary until an event says otherwise.
    std::erase_if(s.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2::zero;
        // Only fingers already listed get the frame time; one that begins in this frame keeps the
        // default of 0.
        t.deltaTime = deltaTime;
    }
    std::vector<Event> events;
    // Swapping empties the queue before processing, so anything fed from now on belongs to the
    // next frame.
    events.swap(s.queue);
    for (const auto& event : events) {
        if (auto* e = std::get_if<MouseMove>(&event)) {
            s.mouse = e->position;
        } else if (auto* e = std::get_if<MouseButton>(&event)) {
            if (e->pressed)
                PressButton(s, e->button);
            else
                ReleaseButton(s, e->button);
        } else if (auto* e = std::get_if<Scroll>(&event)) {
            // Several scroll events in one frame add up: 1 and 2 notches give 3, which `GetAxis`
            // reports as 0.3.
            s.scroll.y += e->notches;
        } else if (auto* e = std::get_if<Key>(&event)) {
            if (e->pressed) {
                // Same rule as for buttons: key repeat events while the key is held raise no
                // second Down flag.
                if (s.keysHeld.insert(e->key).second) s.keysDown.insert(e->key);
            } else if (s.keysHeld.erase(e->key)) {
                s.keysUp.insert(e->key);
            }
        } else if (auto* e = std::get_if<TouchEvent>(&event)) {
            ApplyTouch(s, *e);
        } else if (auto* e = std::get_if<Axis>(&event)) {
            s.axes[e->name] = e->value;
        }
    }
    // Runs after all events because only the summed delta tells whether a finger really moved. One
    // that went from x 5 to 8 and back to 5 ends the frame as Stationary.
    for (auto& t : s.touches)
        if (t.phase == TouchPhase::Moved && t.deltaPosition == Vector2::zero)
            t.phase = TouchPhase::Stationary;
}

// Drops queued events and restores the touch settings to their defaults; held keys vanish without
// an Up flag.
void Input::Reset() {
    State() = InputState{};
}

}  // namespace slg::platform
