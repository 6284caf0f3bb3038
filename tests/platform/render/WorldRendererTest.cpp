// The world picture: meshes with depth, property block tints, sprites and lines blended over them,
// culling by layer, and a perspective camera's view, checked by pixels where the objects stand.
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/Debug.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderLoop.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WorldRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "support/EngineFixture.h"

namespace slg::platform {
namespace {

class WorldRendererTest : public test::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        target_ = RenderTexture::Make(100, 100);
        SceneObject* eye = SceneObject::Create("eye");
        camera_ = eye->AddComponent<Camera>();
        camera_->SetTargetTexture(AssetRef<RenderTexture>(target_));
        camera_->SetClearFlags(CameraClearFlags::SolidColor);
        camera_->SetBackgroundColor(Color(0, 0, 0, 1));
        // Straight down on the square 0..100 of the ground, one pixel per map unit.
        camera_->SetOrthographic(true);
        camera_->SetOrthographicSize(50);
        eye->transform()->SetPosition({50, 100, 50});
        eye->transform()->SetEulerAngles({90, 0, 0});
    }
    void TearDown() override {
        WorldRenderer::SetDrawEveryFrame(false);
        WorldRenderer::SetDrawDebugLines(false);
        Debug::ClearLines();
        EngineFixture::TearDown();
    }

    // A flat square on the ground plane (x-z) at height y.
    MeshRenderer* Square(const std::string& name, float x0, float z0, float size, float y, Color32 color) {
        auto mesh = std::make_shared<Mesh>(name);
        mesh->SetVertices({{x0, y, z0}, {x0, y, z0 + size}, {x0 + size, y, z0 + size}, {x0 + size, y, z0}});
        mesh->SetColors({color, color, color, color});
        mesh->SetTriangles({0, 1, 2, 0, 2, 3});
        SceneObject* o = SceneObject::Create(name);
        o->AddComponent<MeshFilter>()->SetSharedMesh(AssetRef<Mesh>(mesh));
        return o->AddComponent<MeshRenderer>();
    }
    Color32 At(int x, int y) const { return target_->GetPixel(x, y); }
    void Render() { camera_->Render(); }

    std::shared_ptr<RenderTexture> target_;
    Camera* camera_ = nullptr;
};

TEST_F(WorldRendererTest, MeshesDrawWithDepthWhateverTheirOrderAndBlocksTintThemAlone) {
    WorldRenderer::SetDrawEveryFrame(true);
    Square("high red", 10, 10, 20, 2, Color32(255, 0, 0, 255));
    Square("ground", 0, 0, 100, 0, Color32(0, 255, 0, 255));
    MeshRenderer* blue = Square("blue", 60, 60, 20, 1, Color32(0, 0, 255, 255));
    Render();
    EXPECT_EQ(At(20, 20), Color32(255, 0, 0, 255));  // the higher square hides the ground
    EXPECT_EQ(At(70, 70), Color32(0, 0, 255, 255));
    EXPECT_EQ(At(50, 50), Color32(0, 255, 0, 255));
    EXPECT_EQ(At(5, 95), Color32(0, 255, 0, 255));  // +z is up on the picture, +x to the right
    // A property block halves one renderer's colour; the other, sharing nothing, keeps its own.
    MaterialPropertyBlock block;
    block.SetColor("_Color", Color(0.5f, 0.5f, 0.5f, 1));
    blue->SetPropertyBlock(block);
    Render();
    EXPECT_NEAR(At(70, 70).b, 128, 1);
    EXPECT_EQ(At(20, 20), Color32(255, 0, 0, 255));
    // A layer outside the culling mask is not drawn.
    blue->gameObject()->SetLayer(16);
    camera_->SetCullingMask(~(1 << 16));
    Render();
    EXPECT_EQ(At(70, 70), Color32(0, 255, 0, 255));
}

TEST_F(WorldRendererTest, SpritesAndLinesBlendOverTheGroundAndDebugLinesShowOnlyWhenAsked) {
    WorldRenderer::SetDrawEveryFrame(true);
    Square("ground", 0, 0, 100, 0, Color32(0, 0, 0, 255));
    auto texture = std::make_shared<Texture2D>("white", 4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) texture->SetPixel32(x, y, Color32(255, 255, 255, 255));
    SceneObject* flag = SceneObject::Create("flag");
    auto* sprite = flag->AddComponent<SpriteRenderer>();
    sprite->SetSprite(AssetRef<Sprite>(Sprite::Create(texture, Rect(0, 0, 4, 4), {0.5f, 0.5f}, 0.4f)));
    sprite->SetColor(Color(1, 1, 0, 0.5f));
    // Lying on the ground facing up: its 10 by 10 units cover the square round (30, 70).
    flag->transform()->SetPosition({30, 1, 70});
    flag->transform()->SetEulerAngles({90, 0, 0});
    SceneObject* road = SceneObject::Create("road");
    auto* line = road->AddComponent<LineRenderer>();
    line->SetPositions({{60, 1, 20}, {90, 1, 20}});
    line->SetStartWidth(4);
    line->SetEndWidth(4);
    line->SetStartColor(Color(0, 1, 1, 1));
    line->SetEndColor(Color(0, 1, 1, 1));
    Debug::DrawLine({0, 1, 90}, {100, 1, 90}, Color(1, 0, 1, 1), 10.0f);
    Render();
    EXPECT_NEAR(At(30, 70).r, 128, 1);  // half yellow over black
    EXPECT_NEAR(At(30, 70).g, 128, 1);
    EXPECT_EQ(At(30, 70).b, 0);
    EXPECT_EQ(At(40, 70).r, 0);  // beyond the sprite's 10 units
    EXPECT_EQ(At(75, 20), Color32(0, 255, 255, 255));
    EXPECT_EQ(At(75, 25).g, 0);  // the road is 4 units wide
    EXPECT_EQ(At(50, 90).r, 0);  // debug lines are off
    WorldRenderer::SetDrawDebugLines(true);
    Render();
    EXPECT_EQ(At(50, 90), Color32(255, 0, 255, 255));
    // Expired debug lines are gone.
    for (int i = 0; i < 40; ++i) Step(0.3);
    Render();
    EXPECT_EQ(At(50, 90).r, 0);
}

TEST_F(WorldRendererTest, PerspectiveCameraShowsNearThingsLargerAndNothingBehindIt) {
    WorldRenderer::SetDrawEveryFrame(true);
    camera_->SetOrthographic(false);
    camera_->SetFieldOfView(90);
    Square("ground", 0, 0, 100, 0, Color32(0, 255, 0, 255));
    Square("tall", 45, 45, 10, 50, Color32(255, 0, 0, 255));    // halfway to the camera: twice the size
    Square("behind", 0, 0, 100, 150, Color32(0, 0, 255, 255));  // above the camera: never seen
    Render();
    // At height 100 and 90 degrees the view covers 200 units at the ground, 100 at height 50.
    EXPECT_EQ(At(50, 50), Color32(255, 0, 0, 255));
    EXPECT_EQ(At(54, 50), Color32(255, 0, 0, 255));  // 10 units at height 50 cover 10 pixels
    EXPECT_EQ(At(57, 50), Color32(0, 255, 0, 255));
    EXPECT_EQ(At(10, 10), Color32(0, 0, 0, 255));  // the ground's edge at 0 is at pixel 25
    EXPECT_EQ(At(30, 30), Color32(0, 255, 0, 255));
}

TEST_F(WorldRendererTest, OffByDefaultAndDrawnByTheFrameWhenOn) {
    Square("ground", 0, 0, 100, 0, Color32(0, 255, 0, 255));
    Step();
    EXPECT_EQ(At(50, 50), Color32(0, 0, 0, 255));
    WorldRenderer::SetDrawEveryFrame(true);
    Step();
    EXPECT_EQ(At(50, 50), Color32(0, 255, 0, 255));
}

}  // namespace
}  // namespace slg::platform
