// Canvases drawn on the CPU: order, blending, group alpha, labels and camera canvases.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "UiTestFonts.h"
#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasRasterizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace slg::platform {
namespace {

class CanvasRasterizerTest : public test::UiFixture {
  protected:
    Image* MakeImage(Transform* parent, Vector2 size, Vector2 position, Color color) {
        Image* image = MakeRect("image", parent, size, position)->gameObject()->AddComponent<Image>();
        image->SetColor(color);
        return image;
    }
};

TEST_F(CanvasRasterizerTest, OverlaysDrawInOrderAndBlend) {
    Canvas* canvas = MakeCanvas();
    MakeImage(canvas->transform(), {100, 100}, {0, 0}, Color(1, 0, 0, 1));
    Image* glass = MakeImage(canvas->transform(), {100, 100}, {50, 0}, Color(0, 0, 1, 0.5f));
    Canvas* top = MakeCanvas("Top", 10);
    MakeImage(top->transform(), {20, 20}, {-40, 0}, Color(0, 1, 0, 1));
    Step();
    auto screen = RenderTexture::Make(800, 600);
    screen->Clear(Color32(0, 0, 0, 255));
    CanvasRasterizer::DrawOverlays(*screen);
    auto at = [&](int x, int y) { return screen->GetPixel(x, y); };
    EXPECT_EQ(at(380, 300).r, 255);  // red only
    EXPECT_EQ(at(380, 300).b, 0);
    EXPECT_NEAR(at(430, 300).r, 128, 1);  // half blue over red
    EXPECT_NEAR(at(430, 300).b, 128, 1);
    EXPECT_NEAR(at(480, 300).b, 128, 1);  // half blue over black
    EXPECT_EQ(at(360, 300).g, 255);       // the higher canvas on top
    EXPECT_EQ(at(100, 100).r, 0);         // untouched
    // A group at zero alpha hides what it holds.
    glass->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.0f);
    screen->Clear(Color32(0, 0, 0, 255));
    CanvasRasterizer::DrawOverlays(*screen);
    EXPECT_EQ(at(430, 300).r, 255);
    EXPECT_EQ(at(480, 300).b, 0);
    // The image is a PNG away from a file.
    const auto png = CanvasRasterizer::EncodePNG(*screen);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
}

TEST_F(CanvasRasterizerTest, LabelsInkTheirGlyphsAndCameraCanvasesDrawThroughTheirCamera) {
    Canvas* canvas = MakeCanvas();
    Text* label = MakeRect("label", canvas->transform(), {300, 60})->gameObject()->AddComponent<Text>();
    label->SetFont(test::LatinFont());
    label->SetFontSize(40);
    label->SetColor(Color(1, 1, 1, 1));
    label->SetText("HH");
    Step();
    auto screen = RenderTexture::Make(800, 600);
    screen->Clear(Color32(0, 0, 0, 255));
    CanvasRasterizer::DrawOverlays(*screen);
    int ink = 0;
    for (int y = 270; y < 330; ++y)
        for (int x = 250; x < 550; ++x) ink += screen->GetPixel(x, y).r > 200 ? 1 : 0;
    EXPECT_GT(ink, 200);   // the two stems and bars of each H
    EXPECT_LT(ink, 6000);  // but not the whole box
    canvas->SetEnabled(false);

    SceneObject* eye = SceneObject::Create("UICamera");
    eye->transform()->SetPosition({0, 0, -10});
    auto* camera = eye->AddComponent<Camera>();
    camera->SetTargetTexture(AssetRef<RenderTexture>(RenderTexture::Make(400, 300)));
    Canvas* world = MakeCanvas("World");
    world->SetRenderMode(RenderMode::ScreenSpaceCamera);
    world->SetWorldCamera(camera);
    MakeImage(world->transform(), {100, 100}, {0, 0}, Color(0, 1, 0, 1));
    Step();
    camera->activeTarget()->Clear(Color32(0, 0, 0, 255));
    CanvasRasterizer::DrawCameraCanvases(*camera);
    // The canvas fills the camera's 400 x 300 view, so the 100-unit square covers 100 pixels there.
    EXPECT_EQ(camera->activeTarget()->GetPixel(200, 150).g, 255);
    EXPECT_EQ(camera->activeTarget()->GetPixel(200 + 45, 150).g, 255);
    EXPECT_EQ(camera->activeTarget()->GetPixel(200 + 55, 150).g, 0);
}

}  // namespace
}  // namespace slg::platform
