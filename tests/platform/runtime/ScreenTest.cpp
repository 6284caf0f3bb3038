// Screen: settable display facts; rotation swaps the size and carries safe area and cutouts along.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/runtime/Screen.h"

using slg::platform::Rect;
using slg::platform::Screen;
using slg::platform::ScreenOrientation;
using slg::platform::SleepTimeout;

namespace {

// Drives the static Screen state through its setters and simulated device turns, then reads it
// back. That state belongs to the process, not to an object, so the fixture resets it before and
// after each test. The requested orientation, the way the device points and the allowed
// auto-rotation directions together decide the orientation that is read. A change between portrait
// and landscape swaps width and height and remaps the stored rectangles.
class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override { Screen::ResetForTests(); }
    void TearDown() override { Screen::ResetForTests(); }
};

// A mismatch is reported at the line inside this helper, so the label is what identifies the
// calling check.
void ExpectRect(const Rect& actual, const Rect& expected, const char* what) {
    EXPECT_EQ(actual, expected) << what << ": " << actual.ToString() << " != " << expected.ToString();
}

}  // namespace

TEST_F(ScreenTest, StartsAsALandscapeDisplayAndKeepsWhatIsSet) {
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(Screen::requestedOrientation(), ScreenOrientation::AutoRotation);
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::SystemSetting);
    ExpectRect(Screen::safeArea(), Rect(0, 0, 1280, 720), "whole screen");
    EXPECT_TRUE(Screen::cutouts().empty());

    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    Screen::SetDpi(460.0f);
    Screen::SetResolution(1920, 1080, false);
    EXPECT_EQ(Screen::sleepTimeout(), -1);
    EXPECT_EQ(Screen::dpi(), 460.0f);
    EXPECT_FALSE(Screen::fullScreen());
    EXPECT_EQ(Screen::width(), 1920);
    EXPECT_EQ(Screen::height(), 1080);
    ExpectRect(Screen::safeArea(), Rect(0, 0, 1920, 1080), "safe area follows the size when unset");
    // A zero width is refused and must leave the earlier size in place, so 1920 still reads back.
    EXPECT_THROW(Screen::SetResolution(0, 1080), std::invalid_argument);
    EXPECT_EQ(Screen::width(), 1920);
    EXPECT_STREQ(slg::platform::ScreenOrientationName(ScreenOrientation::PortraitUpsideDown),
                 "PortraitUpsideDown");
    EXPECT_STREQ(slg::platform::ScreenOrientationName(ScreenOrientation::AutoRotation), "AutoRotation");
}

TEST_F(ScreenTest, TurningANotchedPhoneMovesTheNotchAndTheSafeArea) {
    // Portrait is fixed before the size is given, because a later turn to portrait would swap
    // 1080x2340 into 2340x1080. The rectangles that follow are therefore in portrait coordinates.
    Screen::SetOrientation(ScreenOrientation::Portrait);
    Screen::SetResolution(1080, 2340);
    Screen::SetCutouts({Rect(440, 2240, 200, 100)});
    Screen::SetSafeArea(Rect(0, 0, 1080, 2240));
    Screen::SetOrientation(ScreenOrientation::AutoRotation);

    struct Case {
        ScreenOrientation device;
        int width, height;
        Rect cutout, safe;
    };
    // For LandscapeLeft the new x is the portrait height minus the rectangle's y and height, and
    // the new y is the old x. The cutout lands at 2340 - 2240 - 100 = 0, and the safe area starts
    // at 2340 - 0 - 2240 = 100, just past it.
    const Case cases[] = {
        {ScreenOrientation::LandscapeLeft, 2340, 1080, Rect(0, 440, 100, 200), Rect(100, 0, 2240, 1080)},
        {ScreenOrientation::LandscapeRight, 2340, 1080, Rect(2240, 440, 100, 200), Rect(0, 0, 2240, 1080)},
        {ScreenOrientation::PortraitUpsideDown, 1080, 2340, Rect(440, 0, 200, 100), Rect(0, 100, 1080, 2240)},
        {ScreenOrientation::Portrait, 1080, 2340, Rect(440, 2240, 200, 100), Rect(0, 0, 1080, 2240)},
    };
    // The turns follow one another without a reset, so the last case also checks that the portrait
    // rectangles return unchanged.
    for (const auto& c : cases) {
        SCOPED_TRACE(slg::platform::ScreenOrientationName(c.device));
        Screen::SimulateDeviceOrientation(c.device);
        EXPECT_EQ(Screen::orientation(), c.device);
        EXPECT_EQ(Screen::width(), c.width);
        EXPECT_EQ(Screen::height(), c.height);
        ASSERT_EQ(Screen::cutouts().size(), 1u);
        ExpectRect(Screen::cutouts()[0], c.cutout, "cutout");
        ExpectRect(Screen::safeArea(), c.safe, "safe area");
    }
}

TEST_F(ScreenTest, AutoRotationFollowsOnlyAllowedOrientationsAndAFixedRequestIgnoresTheDevice) {
    Screen::SetAutorotateToPortrait(false);
    Screen::SetAutorotateToPortraitUpsideDown(false);
    Screen::SimulateDeviceOrientation(ScreenOrientation::Portrait);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
    Screen::SimulateDeviceOrientation(ScreenOrientation::LandscapeRight);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeRight);

    Screen::SetOrientation(ScreenOrientation::Portrait);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
    EXPECT_EQ(Screen::width(), 720);
    // The turn changes nothing visible yet but is remembered. The device last pointed to
    // LandscapeRight, so the LandscapeLeft read after the return to automatic must come from this
    // call.
    Screen::SimulateDeviceOrientation(ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);

    // Back to automatic: the screen turns to where the device points.
    Screen::SetOrientation(ScreenOrientation::AutoRotation);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
    Screen::SetOrientation(ScreenOrientation::Unknown);
    EXPECT_EQ(Screen::requestedOrientation(), ScreenOrientation::AutoRotation);
}

TEST_F(ScreenTest, ASafeAreaSetWhileTurnedReadsBackTheSameAfterARoundTrip) {
    Screen::SimulateDeviceOrientation(ScreenOrientation::LandscapeRight);
    const Rect area(88, 21, 1160, 699);
    Screen::SetSafeArea(area);
    Screen::SimulateDeviceOrientation(ScreenOrientation::Portrait);
    // Portrait swaps the sides, so the height of 699 reads as the width.
    EXPECT_EQ(Screen::safeArea().width, 699.0f);
    Screen::SimulateDeviceOrientation(ScreenOrientation::LandscapeRight);
    ExpectRect(Screen::safeArea(), area, "round trip");
    Screen::ClearSafeArea();
    ExpectRect(Screen::safeArea(), Rect(0, 0, 1280, 720), "cleared");
}
