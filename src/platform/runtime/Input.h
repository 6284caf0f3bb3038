// Input: pointer, mouse buttons, touches, keys and named axes, as the engine offers them to
// components. The player or a test feeds events with the Feed* calls at any time; they take effect at
// the start of the next frame, when the per-frame "down"/"up" flags are reset and the queued events
// applied in order. Axes: "Mouse X"/"Mouse Y" are the pointer movement since the last frame times 0.1,
// "Mouse ScrollWheel" the wheel notches times 0.1; other axis names are fed directly.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/runtime/KeyCode.h"

namespace slg::platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    float deltaTime = 0.0f;
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
  public:
    // --- reading (components) ---
    static Vector3 mousePosition();
    static Vector2 mouseScrollDelta();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();
    static int touchCount();
    // Throws std::out_of_range for a bad index.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name) { return GetAxis(name); }
    static bool touchSupported();
    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);
    // When on (the default), the first finger also drives the pointer and mouse button 0, so code
    // written for the mouse works on touch screens.
    static bool simulateMouseWithTouches();
    static void SetSimulateMouseWithTouches(bool simulate);

    // --- feeding (player, tests) ---
    static void FeedMousePosition(const Vector2& position);
    static void FeedMouseButton(int button, bool pressed);
    static void FeedScroll(float notches);
    static void FeedKey(KeyCode key, bool pressed);
    // Began adds a finger, Moved/Stationary update it, Ended/Canceled end it (it is listed for the
    // frame in which it ends, then removed).
    static void FeedTouch(int fingerId, TouchPhase phase, const Vector2& position);
    static void FeedAxis(std::string name, float value);
    static void SetTouchSupported(bool supported);

    // --- engine side ---
    static void BeginFrame(float deltaTime);
    static void Reset();
};

}  // namespace slg::platform
