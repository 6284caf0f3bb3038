// Map camera and coordinates: server coordinates, IntFloor, duration and long-time texts, the ground a
// camera sees, grey looks, and the free world camera's zoom and pan.
#include <gtest/gtest.h>

#include "WorldmapFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/Debug.h"
#include "platform/runtime/Input.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Image.h"
#include "worldmap/CameraPlaneView.h"
#include "worldmap/MathHelp.h"
#include "worldmap/UtilitiesZZ.h"
#include "worldmap/WorldCamera.h"

namespace slg {
namespace {

using platform::Vector3;

// Checks the map's coordinate and time helpers, the ground projection, the grey looks and the free
// camera against values worked out by hand. Each test builds the scene objects it needs, and the
// camera test feeds input and then advances frames with Step, since movement shows only after a
// frame. Log lines and debug lines serve as evidence where a call has no result to inspect.
class MapCameraTest : public test::WorldmapFixture {};

TEST_F(MapCameraTest, ServerCoordinatesAreTenthsTruncatedTowardZero) {
    const ServerCoord s = UtilitiesZZ::CoorGameToServer(12.34f, -0.05f);
    EXPECT_EQ(s.x, 123);
    // -0.05 becomes -0.5 tenths and is cut to 0, where rounding down would give -1. In the same
    // way -12.34 gives -123, not -124.
    EXPECT_EQ(s.y, 0);
    EXPECT_EQ(UtilitiesZZ::CoorGameToServer(-12.34f, 2399.9f).x, -123);
    const platform::Vector2 g = UtilitiesZZ::CoorServerToGame(123, 0);
    EXPECT_FLOAT_EQ(g.x, 12.3f);
    EXPECT_FLOAT_EQ(g.y, 0.0f);
}

// The quotient is cut toward zero and raised by one only when the remainder is positive. 7 / 2 is
// 3 remainder 1, so 4; -7 / 2 leaves -1 and stays -3; 7 / -2 is -3 remainder 1, so -2.
TEST_F(MapCameraTest, IntFloorRoundsUpAPositiveRemainderAndRefusesZero) {
    const struct {
        int32_t value, s, result;
    } cases[] = {{7, 2, 4},   {6, 2, 3}, {-7, 2, -3},
                 {7, -2, -2}, {0, 5, 0}, {-2147483647 - 1, -1, -2147483647 - 1}};
    for (const auto& c : cases)
        EXPECT_EQ(MathHelp::IntFloor(c.value, c.s), c.result) << c.value << "/" << c.s;
    EXPECT_THROW(MathHelp::IntFloor(7, 0), std::invalid_argument);
}

TEST_F(MapCameraTest, TimeTexts) {
    EXPECT_EQ(UtilitiesZZ::TimeInSecToShowInString(59), "00:00:59");
    EXPECT_EQ(UtilitiesZZ::TimeInSecToShowInString(3600), "01:00:00");
    EXPECT_EQ(UtilitiesZZ::TimeInSecToShowInString(86400 + 3600 + 61), "1天01:01:01");
    // The day count is not padded, unlike the hours, and the fraction of a second is cut, not
    // rounded up to a full minute.
    EXPECT_EQ(UtilitiesZZ::TimeInSecToShowInString(12 * 86400 + 59.9), "12天00:00:59");
    clock_->SetUtcOffsetMillis(8 * 3600 * 1000);  // a device eight hours east of UTC
    EXPECT_EQ(UtilitiesZZ::TimeToLongTime(0, 0), "08:00:00");
    // 20:00:05 plus eight hours is 28:00:05, which wraps to the next day's 04:00:05.
    EXPECT_EQ(UtilitiesZZ::TimeToLongTime(3600 * 20 + 5, 0), "04:00:05");
    EXPECT_EQ(UtilitiesZZ::TimeToLongTime(0, 1), "");
}

TEST_F(MapCameraTest, TheCameraSeesTheGroundInsideItsFourCornersOrNothing) {
    auto* camera = platform::SceneObject::Create("eye")->AddComponent<platform::Camera>();
    camera->SetAspect(1.0f);
    // Half the view is 45 degrees, whose tangent is 1, so at height 50 the view reaches 50 units
    // each way from (100, 100).
    camera->SetFieldOfView(90);
    camera->transform()->SetPosition({100, 50, 100});
    camera->transform()->SetEulerAngles({90, 0, 0});  // straight down
    bool res = false;
    const auto corners = CameraPlaneView::GetPlaneCorners(Vector3::up, Vector3::zero, camera, res);
    ASSERT_TRUE(res);
    ASSERT_EQ(corners.size(), 4u);
    EXPECT_NEAR(corners[0].x, 50, 1e-3);  // bottom left: 50 units each way at height 50
    EXPECT_NEAR(corners[0].z, 50, 1e-3);
    EXPECT_NEAR(corners[2].x, 150, 1e-3);  // top right
    EXPECT_NEAR(corners[2].z, 150, 1e-3);
    EXPECT_EQ(platform::Debug::lines().size(), 4u);    // the green outline
    // res is still true from the first call, so the check below also shows that a failed call
    // resets it.
    camera->transform()->SetEulerAngles({-10, 0, 0});  // above the horizon
    const auto none = CameraPlaneView::GetPlaneCorners(Vector3::up, Vector3::zero, camera, res);
    EXPECT_FALSE(res);
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(CameraPlaneView::GetPlaneCorners(platform::Plane(), nullptr, res).empty());
    // Starts away from zero so that the test can tell a cleared result from an untouched one. The
    // ray runs level and never meets the ground.
    Vector3 hit(1, 1, 1);
    EXPECT_FALSE(CameraPlaneView::GetRayPlaneIntersection(platform::Plane(),
                                                          platform::Ray({0, 5, 0}, {1, 0, 0}), hit));
    EXPECT_EQ(hit, Vector3::zero);
    EXPECT_TRUE(CameraPlaneView::GetRayPlaneIntersection(platform::Plane(),
                                                         platform::Ray({0, 5, 0}, {0, -2, 1}), hit));
    // Falling 5 units at 2 per step takes 2.5 steps, and z grows by 1 in each.
    EXPECT_NEAR(hit.z, 2.5f, 1e-4);
    // The lines are reached through static calls, so leftovers could upset another test's count.
    platform::Debug::ClearLines();
}

TEST_F(MapCameraTest, GreyLooksWithoutTheirMaterialBundleFallBackToTheDefaultAndSayWhy) {
    UtilitiesZZ::ChangeGray(nullptr, true, false, true, true);
    EXPECT_TRUE(log_->Contains("ChangeGray goRoot is null !!!"));
    platform::SceneObject* root = platform::SceneObject::Create("panel");
    auto* image = root->AddComponent<platform::Image>();
    platform::SceneObject* child = platform::SceneObject::Create("icon");
    child->transform()->SetParent(root->transform());
    // Hidden on purpose: the material checks then include a graphic on an inactive child, and the
    // copy made from it below must come out active.
    child->SetActive(false);
    auto* inner = child->AddComponent<platform::Image>();
    UtilitiesZZ::ChangeGray(root, true, false, true, false);
    EXPECT_TRUE(log_->Contains("ChangeGray MatUIGray is no find !!!"));
    EXPECT_EQ(image->material(), platform::Graphic::defaultGraphicMaterial());
    EXPECT_EQ(inner->material(), platform::Graphic::defaultGraphicMaterial());
    UtilitiesZZ::RecoverGray(root, true, true, "MatUINormal", false, "");
    EXPECT_TRUE(log_->Contains("RecoverGray Start"));
    EXPECT_TRUE(log_->Contains("RecoverGrayMatUINormal is no find !!!"));
    platform::SceneObject* copy = UtilitiesZZ::CreateInstance(child, root, true);
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_EQ(copy->transform()->parent(), root->transform());
    // A quarter turn from +x to +y counts as positive.
    EXPECT_NEAR(UtilitiesZZ::Vector2SignedAngle({1, 0}, {0, 1}), 90.0f, 1e-4);
    EXPECT_TRUE(log_->Contains("from:"));
}

TEST_F(MapCameraTest, TheWorldCameraZoomsDownToHeightTwoAndPansOnlyForDragsOffTheUI) {
    platform::SceneObject* eye = platform::SceneObject::Create("eye");
    eye->transform()->SetPosition({0, 3, 0});
    eye->transform()->SetEulerAngles({90, 0, 0});
    auto* wc = eye->AddComponent<WorldCamera>();
    wc->view_value = 100;
    wc->move_speed = 1;
    Step();
    platform::Input::FeedScroll(10.0f);  // the wheel axis is a tenth of the notches
    Step(0.1);                           // s = 1 * 0.1 * 100 = 10: below height 2, so height 2
    EXPECT_FLOAT_EQ(eye->transform()->position().y, 2.0f);
    // One notch back is -0.1 on the axis, so s = -0.1 * 0.1 * 100 = -1, and the camera rises from
    // 2 to 3.
    platform::Input::FeedScroll(-1.0f);
    Step(0.1);  // s = -1: back along the forward axis (up)
    EXPECT_NEAR(eye->transform()->position().y, 3.0f, 1e-4);
    // The press gets a frame of its own at (0, 0), so the next position reads as a movement of 100
    // from a known point.
    platform::Input::FeedMousePosition({0, 0});
    platform::Input::FeedMouseButton(0, true);
    Step(0.1);
    platform::Input::FeedMousePosition({100, 0});  // "Mouse X" 10
    Step(0.1);                                     // toward x - 10, at most 20 * 0.1 = 2 units
    EXPECT_TRUE(wc->moving);
    // Without the limit of 2 units per frame the camera would stand at -10.
    EXPECT_NEAR(eye->transform()->position().x, -2.0f, 1e-4);
}

}  // namespace
}  // namespace slg
