// Snapshots: the main camera's world picture with the overlay canvases over it, on demand, while the
// frame loop itself draws nothing; frames run on request with conditions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "UiFixture.h"
#include "platform/assets/Texture2D.h"
#include "platform/base/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/WorldRenderer.h"
#include "platform/runtime/FrameRunner.h"
#include "platform/runtime/Screen.h"
#include "platform/ui/Image.h"
#include "platform/ui/Snapshot.h"
#include "support/TempDir.h"

namespace slg::platform {
namespace {

// Compares what the frame loop leaves in the display's colour buffer with what a snapshot draws on
// request, then checks frame running on its own. The first test lays a green ground under a
// downward camera, puts a red overlay badge at the centre, and reads pixels from the buffer, from
// the captured picture and from a saved file loaded back. The second test counts frames against
// Time::frameCount.
class SnapshotTest : public test::UiFixture {};

TEST_F(SnapshotTest, TheWorldPictureUnderTheOverlaysWithoutTouchingTheFrameLoopsDrawing) {
    SceneObject* eye = SceneObject::Create("Main Camera");
    eye->SetTag("MainCamera");
    auto* camera = eye->AddComponent<Camera>();
    camera->SetOrthographic(true);
    camera->SetClearFlags(CameraClearFlags::SolidColor);
    camera->SetBackgroundColor(Color(0, 0, 0, 1));
    // Orthographic size is half the visible height, so one world unit covers one pixel.
    camera->SetOrthographicSize(static_cast<float>(Screen::height()) / 2.0f);
    eye->transform()->SetPosition({0, 100, 0});
    // A pitch of 90 degrees turns the camera straight down onto the ground plane at y 0.
    eye->transform()->SetEulerAngles({90, 0, 0});
    auto mesh = std::make_shared<Mesh>("ground");
    const float half = 5000.0f;
    mesh->SetVertices({{-half, 0, -half}, {-half, 0, half}, {half, 0, half}, {half, 0, -half}});
    const Color32 green(0, 200, 0, 255);
    mesh->SetColors({green, green, green, green});
    // Seen from the camera above, both triangles run clockwise around the square.
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    SceneObject* ground = SceneObject::Create("ground");
    ground->AddComponent<MeshFilter>()->SetSharedMesh(AssetRef<Mesh>(mesh));
    ground->AddComponent<MeshRenderer>();
    Canvas* canvas = MakeCanvas();
    MakeRect("badge", canvas->transform(), {100, 100})
        ->gameObject()
        ->AddComponent<Image>()
        ->SetColor(Color(1, 0, 0, 1));
    Step();
    const int cx = Screen::width() / 2, cy = Screen::height() / 2;
    EXPECT_NE(Display::colorBuffer()->GetPixel(10, 10), green);  // frames alone draw no world
    auto picture = Snapshot::Capture();
    EXPECT_EQ(picture->GetPixel(10, 10), green);
    EXPECT_EQ(picture->GetPixel(cx, cy), Color32(255, 0, 0, 255));
    // The badge reaches 50 pixels to each side of the centre, so 60 is already ground.
    EXPECT_EQ(picture->GetPixel(cx + 60, cy), green);
    // Capturing must not leave per-frame world drawing switched on.
    EXPECT_FALSE(WorldRenderer::drawEveryFrame());
    test::TempDir dir;
    // Nothing here creates the "shots" folder, so the capture has to do it.
    const std::string file = dir.str() + "/shots/one.png";
    Snapshot::CaptureToFile(file);
    // The 1 x 1 size is a placeholder; loading the picture replaces it.
    Texture2D read("read", 1, 1);
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_TRUE(read.LoadImage(bytes));
    EXPECT_EQ(read.width(), Screen::width());
    EXPECT_EQ(read.GetPixel32(10, 10), green);
    // one.png is a file and cannot serve as a folder, so the write fails with an exception.
    EXPECT_THROW(Snapshot::CaptureToFile(dir.str() + "/shots/one.png/not-a-folder.png"), std::runtime_error);
}

TEST_F(SnapshotTest, FramesRunUntilTheConditionHoldsOrTheLimit) {
    const int start = Time::frameCount();
    EXPECT_EQ(FrameRunner::RunFrames(3), 3);
    EXPECT_EQ(Time::frameCount(), start + 3);
    // Three frames have run, so the condition holds after seven more, well below the limit of 100.
    EXPECT_TRUE(FrameRunner::RunUntil([&] { return Time::frameCount() >= start + 10; }, 100));
    EXPECT_EQ(Time::frameCount(), start + 10);
    EXPECT_TRUE(FrameRunner::RunUntil([] { return true; }, 0));  // already true: no frame
    EXPECT_EQ(Time::frameCount(), start + 10);
    // A condition that never holds uses up all five frames, and the result is false.
    EXPECT_FALSE(FrameRunner::RunUntil([] { return false; }, 5));
    EXPECT_EQ(Time::frameCount(), start + 15);
    EXPECT_EQ(FrameRunner::RunFrames(0), 0);
}

}  // namespace
}  // namespace slg::platform
