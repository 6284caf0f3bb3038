// Screen: the display the player runs on — size, density, orientation, safe area, cutouts, sleep time-out.
// Headless, so everything is settable (by the player's settings and by tests). Geometry is kept in the
// device's natural (portrait) frame and shown in the current orientation's frame, so rotating the device
// swaps width and height and carries the safe area and the cutouts round with it, as on a phone.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Rect.h"

namespace slg::platform {

// The engine's codes: 0 unknown, 1 portrait, 2 upside down, 3 landscape left, 4 landscape right, 5 auto.
enum class ScreenOrientation : int {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5,
    Landscape = LandscapeLeft,
};

const char* ScreenOrientationName(ScreenOrientation orientation);

// Values of Screen::sleepTimeout besides a number of seconds.
struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

class Screen {
  public:
    // Pixel size in the current orientation.
    static int width();
    static int height();
    // Sets the size as seen in the current orientation; throws std::invalid_argument unless both are > 0.
    static void SetResolution(int width, int height, bool fullScreen);
    static void SetResolution(int width, int height) { SetResolution(width, height, fullScreen()); }

    static float dpi();
    static void SetDpi(float dpi);

    // The orientation the screen shows now (never AutoRotation).
    static ScreenOrientation orientation();
    // Requesting a fixed orientation turns the screen to it; AutoRotation makes the screen follow the
    // device among the orientations the autorotate flags allow. Unknown is ignored.
    static void SetOrientation(ScreenOrientation orientation);
    // What the game last asked for (AutoRotation by default).
    static ScreenOrientation requestedOrientation();
    // Tests turn the device; under AutoRotation the screen follows when that orientation is allowed.
    static void SimulateDeviceOrientation(ScreenOrientation orientation);

    static bool autorotateToPortrait();
    static bool autorotateToPortraitUpsideDown();
    static bool autorotateToLandscapeLeft();
    static bool autorotateToLandscapeRight();
    static void SetAutorotateToPortrait(bool allowed);
    static void SetAutorotateToPortraitUpsideDown(bool allowed);
    static void SetAutorotateToLandscapeLeft(bool allowed);
    static void SetAutorotateToLandscapeRight(bool allowed);

    // The area not covered by notches and rounded corners, in current-orientation pixels (y up).
    // The whole screen unless a safe area was set.
    static Rect safeArea();
    static void SetSafeArea(const Rect& area);
    static void ClearSafeArea();

    // Display cutouts (notches), in current-orientation pixels.
    static std::vector<Rect> cutouts();
    static void SetCutouts(const std::vector<Rect>& cutouts);

    // Seconds of inactivity before the screen dims, or NeverSleep / SystemSetting.
    static int sleepTimeout();
    static void SetSleepTimeout(int timeout);

    static bool fullScreen();
    static void SetFullScreen(bool fullScreen);

    // Back to the start-up display: 1280 x 720 landscape left, 96 dpi, full screen, automatic
    // rotation with every orientation allowed, no cutouts, the system's sleep setting.
    static void ResetForTests();
};

void RegisterScreen();

}  // namespace slg::platform
