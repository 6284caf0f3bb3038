// Input: fed events take effect at the next frame, down/up flags last one frame, touches move through
// their phases, and the mouse axes report movement since the last frame.
#include <gtest/gtest.h>

#include "platform/runtime/Input.h"
#include "support/EngineFixture.h"

using namespace slg::platform;

namespace {
// Checks how fed input turns into per-frame state. The Feed calls only queue events; Step starts
// the frame that applies them, and the queries then report that frame's edges, held state and
// movement until the next Step. The tests therefore feed, step and read, and a Step with nothing
// fed shows which values reset and which persist. Touches have their own list but also drive the
// mouse queries.
class InputTest : public slg::test::EngineFixture {};
}  // namespace

TEST_F(InputTest, KeysAndButtonsHaveOneFrameEdges) {
    Input::FeedKey(KeyCode::Escape, true);
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape)) << "applied at the start of the next frame";
    Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_TRUE(Input::anyKeyDown());
    Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    Input::FeedKey(KeyCode::Escape, false);
    Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));

    // A click inside one frame: both edges seen, not held afterwards.
    Input::FeedMouseButton(0, true);
    Input::FeedMouseButton(0, false);
    Step();
    // Down and up are separate flags, so a press and a release applied in the same frame do not
    // cancel each other out.
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    Step();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, MouseAxesAndScroll) {
    Input::FeedMousePosition({100, 100});
    // This frame fixes the starting position from which the next one measures its movement.
    Step();
    Input::FeedMousePosition({130, 80});
    Input::FeedScroll(2);
    Step();
    EXPECT_TRUE(Input::mousePosition() == Vector3(130, 80, 0));
    // The pointer moved by (30, -20) and the axes read 3 and -2, a factor of 0.1. The scroll of 2
    // likewise reads 0.2 on its axis, while mouseScrollDelta stays unscaled.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -2.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);
    EXPECT_FLOAT_EQ(Input::mouseScrollDelta().y, 2.0f);
    Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.0f);
    Input::FeedAxis("Horizontal", -1.0f);
    Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1.0f);
}

TEST_F(InputTest, TouchPhasesAcrossFrames) {
    Input::FeedTouch(7, TouchPhase::Began, {10, 10});
    Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    Step();
    // Nothing was fed for finger 7 in this frame, so the touch is still listed but no longer
    // Began.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Input::FeedTouch(7, TouchPhase::Moved, {15, 30});
    Input::FeedTouch(8, TouchPhase::Began, {50, 50});
    Step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The delta is (15, 30) minus the earlier (10, 10).
    EXPECT_TRUE(Input::GetTouch(0).deltaPosition == Vector2(5, 20));
    Input::FeedTouch(7, TouchPhase::Ended, {15, 30});
    Step();
    // An ended touch stays listed for one frame, so finger 8 keeps index 1 here and moves to index
    // 0 in the next. An index is a place in the list, not a finger id, and must not be kept across
    // frames.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
    Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 8);
    EXPECT_THROW(Input::GetTouch(1), std::out_of_range);

    Input::SetMultiTouchEnabled(false);
    // Finger 8 is still down, so this would be the second touch.
    Input::FeedTouch(9, TouchPhase::Began, {1, 1});
    Step();
    EXPECT_EQ(Input::touchCount(), 1) << "a second finger is ignored without multi-touch";
}

TEST_F(InputTest, FirstFingerDrivesTheSimulatedMouse) {
    Input::FeedTouch(1, TouchPhase::Began, {40, 60});
    Input::FeedTouch(2, TouchPhase::Began, {500, 500});
    Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // The second finger was fed last, so this position shows that the pointer belongs to the first
    // finger and not to the latest event.
    EXPECT_TRUE(Input::mousePosition() == Vector3(40, 60, 0));
    Input::FeedTouch(2, TouchPhase::Moved, {510, 500});
    Input::FeedTouch(1, TouchPhase::Moved, {45, 70});
    Step();
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::mousePosition() == Vector3(45, 70, 0)) << "only the first finger moves the pointer";
    Input::FeedTouch(1, TouchPhase::Ended, {45, 70});
    Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));

    Input::SetSimulateMouseWithTouches(false);
    Input::FeedTouch(3, TouchPhase::Began, {1, 1});
    Step();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
}
