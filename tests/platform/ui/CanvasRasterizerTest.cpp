// Canvases drawn on the CPU: order, blending, group alpha, labels and camera canvases.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "UiTestFonts.h"
#include "platform/assets/Texture2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasRasterizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask2D.h"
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
    // A masking viewport of that size and place.
    RectMask2D* MakeMask(Transform* parent, Vector2 size, Vector2 position, Vector4 padding = {}) {
        auto* mask = MakeRect("viewport", parent, size, position)->gameObject()->AddComponent<RectMask2D>();
        mask->SetPadding(padding);
        return mask;
    }
    // A black screen with the overlays drawn on it.
    std::shared_ptr<RenderTexture> DrawScreen() {
        auto screen = RenderTexture::Make(800, 600);
        screen->Clear(Color32(0, 0, 0, 255));
        CanvasRasterizer::DrawOverlays(*screen);
        return screen;
    }
};

bool Drawn(Color32 c) {
    return c.r + c.g + c.b > 0;
}

// A pixel and whether the masked scene draws on it.
struct PixelCase {
    const char* where;
    int x, y;
    bool drawn;
};

void ExpectPixels(const RenderTexture& screen, const std::vector<PixelCase>& cases) {
    for (const PixelCase& c : cases)
        EXPECT_EQ(Drawn(screen.GetPixel(c.x, c.y)), c.drawn) << c.where << " at " << c.x << ", " << c.y;
}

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

TEST_F(CanvasRasterizerTest, AGraphicPartlyInsideARectMaskDrawsOnlyItsPixelsInsideTheMask) {
    // The viewport covers pixels 300..499 across and 250..349 up; a square sticks out of each side, one
    // of them two levels down, a label runs out of the right side and an unmaskable square sits on the
    // bottom right corner.
    Canvas* canvas = MakeCanvas();
    RectMask2D* mask = MakeMask(canvas->transform(), {200, 100}, {0, 0});
    Transform* viewport = mask->transform();
    Transform* row = MakeRect("row", viewport, {40, 40}, {-100, 0});
    MakeImage(row, {40, 40}, {0, 0}, Color(1, 0, 0, 1));
    MakeImage(viewport, {40, 40}, {100, 20}, Color(0, 1, 0, 1));
    MakeImage(viewport, {40, 40}, {0, -50}, Color(0, 0, 1, 1));
    MakeImage(viewport, {40, 40}, {0, 50}, Color(1, 1, 0, 1));
    Image* free = MakeImage(viewport, {20, 20}, {100, -50}, Color(1, 0, 1, 1));
    free->SetMaskable(false);
    Text* label = MakeRect("label", viewport, {200, 40}, {100, -20})->gameObject()->AddComponent<Text>();
    label->SetFont(test::LatinFont());
    label->SetFontSize(32);
    label->SetColor(Color(1, 1, 1, 1));
    label->SetText("HHHHHHHHHHHH");
    Step();
    const auto screen = DrawScreen();
    ExpectPixels(*screen, {
                              {"left, inside", 300, 300, true},
                              {"left, outside", 299, 300, false},
                              {"left, well outside", 285, 300, false},
                              {"right, inside", 499, 320, true},
                              {"right, outside", 500, 320, false},
                              {"bottom, inside", 400, 250, true},
                              {"bottom, outside", 400, 249, false},
                              {"top, inside", 400, 349, true},
                              {"top, outside", 400, 350, false},
                              {"unmaskable, outside", 505, 245, true},
                          });
    // The label inks its glyphs up to the right side and none past it.
    int inside = 0, outside = 0;
    for (int y = 260; y < 300; ++y) {
        for (int x = 420; x < 500; ++x) inside += screen->GetPixel(x, y).r > 200 ? 1 : 0;
        for (int x = 500; x < 600; ++x) outside += Drawn(screen->GetPixel(x, y)) ? 1 : 0;
    }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);

    // Unmasked, the same scene spills over every side.
    mask->SetEnabled(false);
    Step();
    ExpectPixels(*DrawScreen(), {
                                    {"left", 299, 300, true},
                                    {"right", 500, 320, true},
                                    {"bottom", 400, 249, true},
                                    {"top", 400, 350, true},
                                });
}

TEST_F(CanvasRasterizerTest, NestedRectMasksClipToTheirIntersectionAndPaddingNarrowsTheClip) {
    // The outer viewport covers 300..499 across and 250..349 up, less 10 on its left (310..); the inner
    // one 440..519 across and 270..329 up, so its big child shows on 440..499 and 270..329 only.
    Canvas* canvas = MakeCanvas();
    RectMask2D* outer = MakeMask(canvas->transform(), {200, 100}, {0, 0}, {10, 0, 0, 0});
    MakeImage(outer->transform(), {40, 40}, {-100, 0}, Color(1, 0, 0, 1));
    RectMask2D* inner = MakeMask(outer->transform(), {80, 60}, {80, 0});
    MakeImage(inner->transform(), {200, 200}, {0, 0}, Color(0, 1, 0, 1));
    Step();
    ExpectPixels(*DrawScreen(), {
                                    {"padded left, inside", 310, 300, true},
                                    {"padded left, outside", 309, 300, false},
                                    {"inner left, inside", 440, 300, true},
                                    {"inner left, outside", 439, 300, false},
                                    {"outer right, inside", 499, 300, true},
                                    {"outer right, outside (inner still covers)", 500, 300, false},
                                    {"inner top, inside", 470, 329, true},
                                    {"inner top, outside", 470, 330, false},
                                    {"inner bottom, inside", 470, 270, true},
                                    {"inner bottom, outside", 470, 269, false},
                                });
    // Without the inner mask its child is clipped by the outer one alone.
    inner->SetEnabled(false);
    Step();
    ExpectPixels(*DrawScreen(), {
                                    {"outer right, inside", 499, 300, true},
                                    {"outer right, outside", 500, 300, false},
                                    {"outer top, inside", 470, 349, true},
                                    {"outer top, outside", 470, 350, false},
                                    {"outer bottom, inside", 470, 250, true},
                                    {"outer bottom, outside", 470, 249, false},
                                });
}

TEST_F(CanvasRasterizerTest, ARectMaskOnATurnedWorldCanvasClipsAlongItsTurnedSides) {
    // One world unit a pixel: the orthographic camera shows 400 x 300 units round the origin.
    SceneObject* eye = SceneObject::Create("UICamera");
    eye->transform()->SetPosition({0, 0, -10});
    auto* camera = eye->AddComponent<Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(150);
    camera->SetTargetTexture(AssetRef<RenderTexture>(RenderTexture::Make(400, 300)));
    Canvas* world = MakeCanvas("World");
    world->SetRenderMode(RenderMode::WorldSpace);
    world->SetWorldCamera(camera);
    world->transform()->SetPosition({0, 0, 0});
    world->transform()->SetEulerAngles({0, 0, 30});
    RectMask2D* mask = MakeMask(world->transform(), {100, 100}, {0, 0});
    MakeImage(mask->transform(), {100, 100}, {50, 50}, Color(0, 1, 0, 1));
    MakeImage(mask->transform(), {100, 100}, {-50, -50}, Color(0, 0, 1, 1));
    Step();
    RenderTexture& target = *camera->activeTarget();
    target.Clear(Color32(0, 0, 0, 255));
    CanvasRasterizer::DrawCameraCanvases(*camera);
    // Points a few units either side of each of the mask's sides, in the canvas's own turned space.
    const struct {
        const char* where;
        Vector2 canvasPoint;
        bool drawn;
    } cases[] = {
        {"right, inside", {46, 20}, true},    {"right, outside", {54, 20}, false},
        {"top, inside", {20, 46}, true},      {"top, outside", {20, 54}, false},
        {"left, inside", {-46, -20}, true},   {"left, outside", {-54, -20}, false},
        {"bottom, inside", {-20, -46}, true}, {"bottom, outside", {-20, -54}, false},
    };
    const Matrix4x4 toWorld = world->transform()->localToWorldMatrix();
    for (const auto& c : cases) {
        const Vector3 s =
            camera->WorldToScreenPoint(toWorld.MultiplyPoint3x4({c.canvasPoint.x, c.canvasPoint.y, 0}));
        const int x = static_cast<int>(std::floor(s.x)), y = static_cast<int>(std::floor(s.y));
        EXPECT_EQ(Drawn(target.GetPixel(x, y)), c.drawn) << c.where << " at " << x << ", " << y;
    }
}

TEST_F(CanvasRasterizerTest, AMaskShowsWhatIsBeneathItOnlyWhereItsGraphicsShapeIs) {
    // The portrait covers 350..449 across and 250..349 up, but its picture is clear on the left half:
    // its shape is 400..449. Beneath it: a red bar across it, a nested mask (green, 420..479 and
    // 320..379 up) holding a blue square, and an unmaskable magenta square; after it a yellow square.
    Canvas* canvas = MakeCanvas();
    auto picture = std::make_shared<Texture2D>("half", 2, 1);
    picture->SetPixel32(0, 0, Color32(255, 255, 255, 0));
    picture->SetPixel32(1, 0, Color32(255, 255, 255, 255));
    picture->Apply();
    Transform* portrait = MakeRect("portrait", canvas->transform(), {100, 100}, {0, 0});
    portrait->gameObject()->AddComponent<RawImage>()->SetTexture(AssetRef<Asset>(picture));
    Mask* mask = portrait->gameObject()->AddComponent<Mask>();
    MakeImage(portrait, {200, 40}, {0, 0}, Color(1, 0, 0, 1));
    Image* badge = MakeImage(portrait, {60, 60}, {50, 50}, Color(0, 1, 0, 1));
    badge->gameObject()->AddComponent<Mask>();
    MakeImage(badge->transform(), {100, 100}, {0, 0}, Color(0, 0, 1, 1));
    MakeImage(portrait, {20, 20}, {-30, -40}, Color(1, 0, 1, 1))->SetMaskable(false);
    MakeImage(canvas->transform(), {30, 30}, {-80, 0}, Color(1, 1, 0, 1));
    Step();
    const Color32 red(255, 0, 0, 255), white(255, 255, 255, 255), blue(0, 0, 255, 255), black(0, 0, 0, 255);
    const struct {
        const char* where;
        int x, y;
        Color32 colour;
    } cases[] = {
        {"bar on the shape's left side", 400, 300, red},
        {"bar just left of the shape", 399, 300, black},
        {"bar just right of the shape", 450, 300, black},
        {"the shape itself", 440, 260, white},
        {"nested child inside both shapes", 430, 330, blue},
        {"nested child off the inner shape", 419, 330, white},
        {"nested child off the outer shape", 450, 330, black},
        {"nested child above the outer shape", 430, 350, black},
        {"unmaskable child", 370, 260, Color32(255, 0, 255, 255)},
        {"after the mask", 320, 300, Color32(255, 255, 0, 255)},
    };
    auto screen = DrawScreen();
    for (const auto& c : cases) EXPECT_EQ(screen->GetPixel(c.x, c.y), c.colour) << c.where;
    // A hidden shape still masks.
    mask->SetShowMaskGraphic(false);
    screen = DrawScreen();
    EXPECT_EQ(screen->GetPixel(440, 260), black);
    EXPECT_EQ(screen->GetPixel(400, 300), red);
    EXPECT_EQ(screen->GetPixel(399, 300), black);
}

}  // namespace
}  // namespace slg::platform
