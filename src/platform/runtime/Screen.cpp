// Screen: process-wide display facts, stored in the natural frame and rotated on read.
#include "platform/runtime/Screen.h"

#include <optional>
#include <stdexcept>

#include "platform/reflect/Reflect.h"

namespace slg::platform {

namespace {

// Keeps one process-wide record of the display and answers size, orientation, safe area and cutout
// queries from it. Sizes and rectangles arrive and leave in the frame of the current orientation
// but are stored in the portrait frame, so a turn only has to change the current orientation and
// the stored geometry stays untouched. The requested and device orientations, together with the
// autorotate flags, decide what the current one becomes. The state has no lock of its own, so
// concurrent callers must serialise their calls.
struct ScreenState {
    // Natural (portrait) frame size.
    int naturalWidth = 720;
    // With the default landscape orientation this pair reads as 1280 wide and 720 high.
    int naturalHeight = 1280;
    float dpi = 96.0f;
    ScreenOrientation current = ScreenOrientation::LandscapeLeft;
    ScreenOrientation requested = ScreenOrientation::AutoRotation;
    // Tracked apart from current, because a fixed request or a disallowed orientation can keep the
    // screen from following the device.
    ScreenOrientation device = ScreenOrientation::LandscapeLeft;
    bool allowPortrait = true;
    bool allowPortraitUpsideDown = true;
    bool allowLandscapeLeft = true;
    bool allowLandscapeRight = true;
    // Empty means the whole screen, worked out on each read so that it follows size and
    // orientation changes.
    std::optional<Rect> naturalSafeArea;
    std::vector<Rect> naturalCutouts;
    int sleepTimeout = SleepTimeout::SystemSetting;
    bool fullScreen = true;
};

ScreenState& State() {
    static ScreenState state;
    return state;
}

// False for AutoRotation and Unknown, which are not positions a screen can be in. This check keeps
// both out of current and device.
bool IsConcrete(ScreenOrientation o) {
    return o == ScreenOrientation::Portrait || o == ScreenOrientation::PortraitUpsideDown ||
           o == ScreenOrientation::LandscapeLeft || o == ScreenOrientation::LandscapeRight;
}

bool IsLandscape(ScreenOrientation o) {
    return o == ScreenOrientation::LandscapeLeft || o == ScreenOrientation::LandscapeRight;
}

bool IsAllowed(const ScreenState& s, ScreenOrientation o) {
    switch (o) {
        case ScreenOrientation::Portrait:
            return s.allowPortrait;
        case ScreenOrientation::PortraitUpsideDown:
            return s.allowPortraitUpsideDown;
        case ScreenOrientation::LandscapeLeft:
            return s.allowLandscapeLeft;
        case ScreenOrientation::LandscapeRight:
            return s.allowLandscapeRight;
        default:
            return false;
    }
}

// Natural frame (W x H, portrait) to the frame of orientation o. Landscape left is the device turned
// counter-clockwise: the natural top edge ends up on the left, the natural left edge at the bottom.
Rect ToOrientation(const Rect& r, ScreenOrientation o, float W, float H) {
    switch (o) {
        case ScreenOrientation::PortraitUpsideDown:
            return {W - r.x - r.width, H - r.y - r.height, r.width, r.height};
        // With W 720 and H 1280, a strip along the natural top, {0, 1200, 720, 80}, becomes {0, 0,
        // 80, 720}, a strip down the left side.
        case ScreenOrientation::LandscapeLeft:
            return {H - r.y - r.height, r.x, r.height, r.width};
        // The same strip becomes {1200, 0, 80, 720}, down the right side.
        case ScreenOrientation::LandscapeRight:
            return {r.y, W - r.x - r.width, r.height, r.width};
        default:
            return r;
    }
}

// The exact inverse of ToOrientation; a change to one needs the matching change in the other, or a
// rectangle would not read back as it was set. In landscape left with H 1280, {0, 0, 80, 720}
// returns to {0, 1200, 720, 80}.
Rect ToNatural(const Rect& r, ScreenOrientation o, float W, float H) {
    switch (o) {
        case ScreenOrientation::PortraitUpsideDown:
            // A half turn undoes itself, so this is the same formula as in ToOrientation.
            return {W - r.x - r.width, H - r.y - r.height, r.width, r.height};
        case ScreenOrientation::LandscapeLeft:
            return {r.y, H - r.x - r.width, r.height, r.width};
        case ScreenOrientation::LandscapeRight:
            return {W - r.y - r.height, r.x, r.height, r.width};
        default:
            return r;
    }
}

Rect Shown(const ScreenState& s, const Rect& natural) {
    return ToOrientation(natural, s.current, static_cast<float>(s.naturalWidth),
                         static_cast<float>(s.naturalHeight));
}

// Uses the orientation at the time of the call, so a rectangle must be given in the frame the
// screen shows at that moment.
Rect Stored(const ScreenState& s, const Rect& shown) {
    return ToNatural(shown, s.current, static_cast<float>(s.naturalWidth),
                     static_cast<float>(s.naturalHeight));
}

}  // namespace

const char* ScreenOrientationName(ScreenOrientation orientation) {
    switch (orientation) {
        case ScreenOrientation::Portrait:
            return "Portrait";
        case ScreenOrientation::PortraitUpsideDown:
            return "PortraitUpsideDown";
        case ScreenOrientation::LandscapeLeft:
            return "LandscapeLeft";
        case ScreenOrientation::LandscapeRight:
            return "LandscapeRight";
        case ScreenOrientation::AutoRotation:
            return "AutoRotation";
        case ScreenOrientation::Unknown:
            break;
    }
    // Reached by Unknown and by numbers outside the enum. Landscape shares its value with
    // LandscapeLeft and gets that name.
    return "Unknown";
}

int Screen::width() {
    const auto& s = State();
    return IsLandscape(s.current) ? s.naturalHeight : s.naturalWidth;
}

int Screen::height() {
    const auto& s = State();
    return IsLandscape(s.current) ? s.naturalWidth : s.naturalHeight;
}

void Screen::SetResolution(int width, int height, bool fullScreen) {
    if (width <= 0 || height <= 0) {
        throw std::invalid_argument("screen size must be positive, got " + std::to_string(width) + " x " +
                                    std::to_string(height));
    }
    auto& s = State();
    const bool landscape = IsLandscape(s.current);
    // The size is turned back to the natural frame: 1920 x 1080 set in landscape is stored as 1080
    // wide and 1920 high, so a later turn to portrait reports 1080 x 1920.
    s.naturalWidth = landscape ? height : width;
    s.naturalHeight = landscape ? width : height;
    s.fullScreen = fullScreen;
}

float Screen::dpi() {
    return State().dpi;
}
void Screen::SetDpi(float dpi) {
    State().dpi = dpi;
}

ScreenOrientation Screen::orientation() {
    return State().current;
}
ScreenOrientation Screen::requestedOrientation() {
    return State().requested;
}

void Screen::SetOrientation(ScreenOrientation orientation) {
    auto& s = State();
    if (orientation == ScreenOrientation::AutoRotation) {
        s.requested = orientation;
        // When the device's orientation is not allowed, the screen stays as it is until an allowed
        // one arrives. Only the device's own orientation is tried, not another allowed one.
        if (IsAllowed(s, s.device)) s.current = s.device;
    } else if (IsConcrete(orientation)) {
        s.requested = orientation;
        s.current = orientation;
    }
}

void Screen::SimulateDeviceOrientation(ScreenOrientation orientation) {
    auto& s = State();
    if (!IsConcrete(orientation)) return;
    // Recorded even while a fixed orientation is requested, so that a later switch to AutoRotation
    // can turn the screen to where the device is by then.
    s.device = orientation;
    if (s.requested == ScreenOrientation::AutoRotation && IsAllowed(s, orientation)) s.current = orientation;
}

bool Screen::autorotateToPortrait() {
    return State().allowPortrait;
}
bool Screen::autorotateToPortraitUpsideDown() {
    return State().allowPortraitUpsideDown;
}
bool Screen::autorotateToLandscapeLeft() {
    return State().allowLandscapeLeft;
}
bool Screen::autorotateToLandscapeRight() {
    return State().allowLandscapeRight;
}
// Like the other three setters, this stores the flag without turning the screen; it is consulted
// when AutoRotation is next requested or the device next turns.
void Screen::SetAutorotateToPortrait(bool allowed) {
    State().allowPortrait = allowed;
}
void Screen::SetAutorotateToPortraitUpsideDown(bool allowed) {
    State().allowPortraitUpsideDown = allowed;
}
void Screen::SetAutorotateToLandscapeLeft(bool allowed) {
    State().allowLandscapeLeft = allowed;
}
void Screen::SetAutorotateToLandscapeRight(bool allowed) {
    State().allowLandscapeRight = allowed;
}

Rect Screen::safeArea() {
    const auto& s = State();
    if (!s.naturalSafeArea) return {0.0f, 0.0f, static_cast<float>(width()), static_cast<float>(height())};
    return Shown(s, *s.naturalSafeArea);
}

void Screen::SetSafeArea(const Rect& area) {
    auto& s = State();
    // After this the area turns with the screen, and it stays set until replaced or cleared.
    s.naturalSafeArea = Stored(s, area);
}

void Screen::ClearSafeArea() {
    State().naturalSafeArea.reset();
}

std::vector<Rect> Screen::cutouts() {
    const auto& s = State();
    std::vector<Rect> shown;
    shown.reserve(s.naturalCutouts.size());
    for (const Rect& r : s.naturalCutouts) shown.push_back(Shown(s, r));
    return shown;
}

void Screen::SetCutouts(const std::vector<Rect>& cutouts) {
    auto& s = State();
    // The new list replaces the old one, so an empty list removes all cutouts.
    s.naturalCutouts.clear();
    for (const Rect& r : cutouts) s.naturalCutouts.push_back(Stored(s, r));
}

int Screen::sleepTimeout() {
    return State().sleepTimeout;
}
void Screen::SetSleepTimeout(int timeout) {
    State().sleepTimeout = timeout;
}

bool Screen::fullScreen() {
    return State().fullScreen;
}
void Screen::SetFullScreen(bool fullScreen) {
    State().fullScreen = fullScreen;
}

void Screen::ResetForTests() {
    // Assigning a fresh ScreenState restores the defaults declared in the struct, so a field added
    // there is reset too.
    State() = ScreenState{};
}

void RegisterScreen() {
    // Width and height are registered without setters; a size change goes through SetResolution,
    // whose two-argument form keeps the full-screen flag. The lambda picks that overload.
    Reflect::Class<Screen>("Screen")
        .StaticProperty("width", &Screen::width)
        .StaticProperty("height", &Screen::height)
        .StaticMethod("SetResolution", [](int width, int height) { Screen::SetResolution(width, height); })
        .StaticProperty("dpi", &Screen::dpi, &Screen::SetDpi);
}

}  // namespace slg::platform
