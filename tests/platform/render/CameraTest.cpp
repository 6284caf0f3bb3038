// Camera projections: rays through the screen, round trips, the matrices against the direct mapping.
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/runtime/Screen.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "support/EngineFixture.h"

namespace slg::platform {
namespace {

// Pixel expectations rest on a fixed 800 x 600 screen, whose centre is (400, 300) and whose top
// edge is y = 600. The resolution is global state, so it is set after the base set-up and reset
// before the base teardown.
class CameraTest : public test::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Screen::SetResolution(800, 600);
    }
    void TearDown() override {
        Screen::ResetForTests();
        EngineFixture::TearDown();
    }
    Camera* MakeCamera(const Vector3& position, const Vector3& euler) {
        SceneObject* o = SceneObject::Create("Camera");
        o->transform()->SetPosition(position);
        o->transform()->SetEulerAngles(euler);
        return o->AddComponent<Camera>();
    }
};

TEST_F(CameraTest, TheScreenCentreRayRunsAlongTheViewAxis) {
    // Turned about two axes and placed off the origin, so that a result that ignores the camera's
    // rotation or position cannot pass by chance.
    Camera* camera = MakeCamera({3, 10, -4}, {40, 30, 0});
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho);
        camera->SetOrthographic(ortho);
        const Ray ray = camera->ScreenPointToRay({400, 300, 0});
        EXPECT_TRUE(ray.direction == camera->transform()->forward());
        // In both projections the ray starts 0.3 units ahead of the camera position along the view
        // axis, not at the camera itself.
        EXPECT_LT(Vector3::Distance(ray.origin,
                                    camera->transform()->position() + camera->transform()->forward() * 0.3f),
                  1e-4f);
    }
    // A perspective ray through the top edge leans up by half the field of view.
    camera->SetOrthographic(false);
    camera->SetFieldOfView(50.0f);
    const Ray top = camera->ScreenPointToRay({400, 600, 0});
    EXPECT_NEAR(Vector3::Angle(top.direction, camera->transform()->forward()), 25.0f, 1e-3f);
    // An angle has no sign, so 25 degrees downwards would pass the check before; the dot product
    // with the up axis tells the two apart.
    EXPECT_GT(Vector3::Dot(top.direction, camera->transform()->up()), 0.0f);
}

struct ProjectionCase {
    bool orthographic;
    Vector3 point;
};

TEST_F(CameraTest, ScreenPointsRoundTripAndMatchTheMatrices) {
    Camera* camera = MakeCamera({1, 2, -10}, {10, -20, 5});
    // The rect is given in fractions of the screen: x = 0.25 * 800 = 200 and width = 0.5 * 800 =
    // 400, while the height stays at 600.
    camera->SetRect({0.25f, 0.0f, 0.5f, 1.0f});  // a 400 x 600 viewport starting at x = 200
    const ProjectionCase cases[] = {
        {false, {0, 0, 0}}, {false, {4, -2, 7}}, {false, {-3, 5, 20}},
        {true, {0, 0, 0}},  {true, {4, -2, 7}},  {true, {-3, 5, 20}},
    };
    // One camera serves all the cases, so each round sets the projection again before anything is
    // measured.
    for (const ProjectionCase& c : cases) {
        SCOPED_TRACE(c.point.ToString());
        camera->SetOrthographic(c.orthographic);
        const Vector3 screen = camera->WorldToScreenPoint(c.point);
        EXPECT_LT(Vector3::Distance(camera->ScreenToWorldPoint(screen), c.point), 1e-3f);
        // The z of a screen point is the distance along the view axis.
        EXPECT_NEAR(screen.z,
                    Vector3::Dot(c.point - camera->transform()->position(), camera->transform()->forward()),
                    1e-4f);
        // The graphics matrices map to the same viewport point.
        const Vector4 clip = camera->projectionMatrix() *
                             (camera->worldToCameraMatrix() * Vector4(c.point.x, c.point.y, c.point.z, 1.0f));
        const Vector3 viewport = camera->WorldToViewportPoint(c.point);
        // Dividing by w gives coordinates from -1 to 1 inside the view; adding 1 and halving
        // brings them to the viewport's 0 to 1, so the middle, 0, becomes 0.5.
        EXPECT_NEAR((clip.x / clip.w + 1.0f) * 0.5f, viewport.x, 1e-4f);
        EXPECT_NEAR((clip.y / clip.w + 1.0f) * 0.5f, viewport.y, 1e-4f);
        EXPECT_NEAR(screen.x, 200.0f + viewport.x * 400.0f, 1e-2f);
        // The ray through the point's screen position passes through the point.
        const Ray ray = camera->ScreenPointToRay(screen);
        const Vector3 toPoint = c.point - ray.origin;
        // The dot product is the distance along the ray at which it comes closest to the point,
        // given a direction of unit length. Any gap left is how far the ray misses.
        EXPECT_LT(Vector3::Distance(ray.GetPoint(Vector3::Dot(toPoint, ray.direction)), c.point), 1e-3f);
    }
    EXPECT_FLOAT_EQ(camera->aspect(), 400.0f / 600.0f);
    // A target texture replaces the screen.
    camera->SetTargetTexture(AssetRef<RenderTexture>(RenderTexture::Make(256, 128)));
    // The rect still applies to the texture: half of 256 is 128 across, and the full height is
    // 128.
    EXPECT_EQ(camera->pixelWidth(), 128);
    EXPECT_EQ(camera->pixelHeight(), 128);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    // Enabled but never tagged, so it does not count as the main camera, yet it is the one left in
    // allCameras at the end.
    Camera* plain = MakeCamera({}, {});
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = MakeCamera({}, {});
    Camera* second = MakeCamera({}, {});
    first->gameObject()->SetTag("MainCamera");
    second->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), first);
    // The two cameras are taken out in different ways, one by disabling the component and the
    // other by deactivating its object; both must remove a camera from main and from allCameras.
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    second->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{plain});
}

}  // namespace
}  // namespace slg::platform
