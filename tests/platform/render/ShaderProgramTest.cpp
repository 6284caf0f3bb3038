// Blits through a material run its shader's CPU program: the separable blur turns hard edges into
// gradients by "_blurSizeXY"; passes that read the camera colour get a drawn picture, with the camera
// drawers placed between the passes by event.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/assets/Material.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderPipeline.h"
#include "platform/render/SeparableBlur.h"
#include "platform/render/Shader.h"
#include "platform/render/ShaderPrograms.h"
#include "platform/runtime/Screen.h"
#include "platform/scene/SceneObject.h"
#include "support/EngineFixture.h"

namespace slg::platform {
namespace {

// Left half black, right half white: one hard vertical edge between x = 7 and x = 8.
std::shared_ptr<RenderTexture> HardEdge(int w = 16, int h = 4) {
    auto t = RenderTexture::Make(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t->SetPixel(x, y, x < w / 2 ? Color32(0, 0, 0, 255) : Color32(255, 255, 255, 255));
    return t;
}

// Undoes the static state that a test may leave: shader globals, features, camera drawers and the
// screen size. A drawer may capture locals of its test body, so it has to be removed before
// another camera renders.
class ShaderProgramTest : public test::EngineFixture {
  protected:
    void TearDown() override {
        Shader::ResetGlobals();
        RenderPipeline::ClearRendererFeatures();
        for (int id : drawers) RenderPipeline::RemoveCameraCallback(id);
        EngineFixture::TearDown();
        Screen::ResetForTests();
    }
    // Has no size of its own, so tests that use it set the blur through the global property.
    Material blur{"blur", SeparableBlur::kShaderName};
    // Ids returned by AddCameraDrawer; a drawer whose id is not stored here stays registered after
    // the test.
    std::vector<int> drawers;
};

TEST_F(ShaderProgramTest, BlurTurnsAHardEdgeIntoAGradientOfItsRadius) {
    Shader::SetGlobalFloat(SeparableBlur::kSizeProperty, 3.0f);
    auto source = HardEdge();
    auto out = RenderTexture::Make(16, 4);
    Graphics::Blit(*source, out.get(), &blur);
    // Radius 3: pixels more than 3 from the edge keep their value, the 6 in between rise steadily.
    for (int y = 0; y < 4; ++y) {
        // With radius 3, pixel 4 reads x = 1..7, which is all black, while pixel 5 reads up to 8
        // and takes in the first white one. On the right, pixel 11 reads 8..14, all white.
        EXPECT_EQ(out->GetPixel(4, y).r, 0);
        EXPECT_EQ(out->GetPixel(11, y).r, 255);
        for (int x = 5; x <= 10; ++x) EXPECT_GT(out->GetPixel(x, y).r, out->GetPixel(x - 1, y).r) << x;
        EXPECT_EQ(out->GetPixel(7, y).r + out->GetPixel(8, y).r, 255);  // symmetric about the edge
        EXPECT_EQ(out->GetPixel(8, y).a, 255);
    }
    // The source is untouched; a flat image stays flat up to its borders (edges repeat).
    EXPECT_EQ(source->GetPixel(8, 0).r, 255);
    auto flat = RenderTexture::Make(8, 8);
    flat->Clear(Color32(40, 80, 120, 255));
    // Source and destination are the same texture, so the blur also has to work in place.
    Graphics::Blit(*flat, flat.get(), &blur);
    for (int x : {0, 3, 7}) EXPECT_EQ(flat->GetPixel(x, 0), Color32(40, 80, 120, 255));
}

TEST_F(ShaderProgramTest, BlurRadiusComesFromTheMaterialBeforeTheGlobalAndBadSizesDoNothing) {
    struct Case {
        float global;
        float own;  // NaN: the material has no value of its own
        int changedFromEdge;
    };
    const float none = std::numeric_limits<float>::quiet_NaN();
    // The expected count equals the radius used: a global of 5 lifts five pixels, but the
    // material's own 2 wins over it. Zero, negative, NaN and 0.4 leave the edge hard. With 1000
    // the answer is 8, because there are only eight pixels left of the edge.
    for (const Case& c :
         {Case{1.0f, none, 1}, Case{5.0f, none, 5}, Case{5.0f, 2.0f, 2}, Case{0.0f, none, 0},
          Case{-4.0f, none, 0}, Case{0.4f, none, 0}, Case{none, none, 0}, Case{1000.0f, none, 8}}) {
        Shader::SetGlobalFloat(SeparableBlur::kSizeProperty, c.global);
        // A new material each round, so that an own value from one case cannot hide the global of
        // the next.
        Material m("m", SeparableBlur::kShaderName);
        if (!std::isnan(c.own)) m.SetFloat(SeparableBlur::kSizeProperty, c.own);
        auto t = HardEdge();
        Graphics::Blit(*t, t.get(), &m);
        int changed = 0;  // pixels left of the edge that the blur lifted
        for (int x = 0; x < 8; ++x) changed += t->GetPixel(x, 1).r > 0 ? 1 : 0;
        EXPECT_EQ(changed, c.changedFromEdge) << c.global << " " << c.own;
    }
    // A huge size is held to the maximum, which bounds the number of neighbours a pixel can read.
    EXPECT_EQ(SeparableBlur::RadiusFor(1e9f), SeparableBlur::kMaxRadius);
}

TEST_F(ShaderProgramTest, UnknownShadersCopyAndProgramsCanBeAddedByName) {
    // A blur size is set on purpose: the edge must stay hard, as this material's shader is not the
    // blur.
    Shader::SetGlobalFloat(SeparableBlur::kSizeProperty, 3.0f);
    Material plain("plain", "UI/Default");
    auto t = HardEdge();
    auto out = RenderTexture::Make(16, 4);
    Graphics::Blit(*t, out.get(), &plain);
    EXPECT_EQ(out->GetPixel(7, 0).r, 0);
    EXPECT_EQ(out->GetPixel(8, 0).r, 255);

    // The program gets the destination and the material but no source, and rewrites the
    // destination's pixels in place. Black on the left turns from 0 to 255 in red, and white on
    // the right from 255 to 0.
    ShaderPrograms::Register("Test/Invert", [](RenderTexture& dst, const Material&) {
        for (Color32& c : dst.pixels()) c.r = static_cast<uint8_t>(255 - c.r);
    });
    Material invert("invert", "Test/Invert");
    Graphics::Blit(*t, out.get(), &invert);
    EXPECT_EQ(out->GetPixel(0, 0).r, 255);
    EXPECT_EQ(out->GetPixel(15, 0).r, 0);
    // Programs are registered by name in static state that the fixture does not clear, so the test
    // removes its own. The blur's entry must survive that.
    ShaderPrograms::Unregister("Test/Invert");
    EXPECT_FALSE(ShaderPrograms::Has("Test/Invert"));
    EXPECT_TRUE(ShaderPrograms::Has(SeparableBlur::kShaderName));
}

// Records when it runs and what the camera target held then.
class ReadingPass : public ScriptableRenderPass {
  public:
    // Not owned, and used by Execute without a null check, so it must be set before the first
    // render.
    std::vector<std::string>* log = nullptr;
    void Execute(ScriptableRenderContext& context, RenderingData&) override {
        // Green is the channel to watch: the background leaves it at 0 and the drawer sets it to
        // 77.
        log->push_back(
            "pass " + std::to_string(static_cast<int>(renderPassEvent)) + " sees " +
            std::to_string(context.Resolve(BuiltinRenderTextureType::CameraTarget)->GetPixel(0, 0).g));
    }
};

class ReadingFeature : public ScriptableRendererFeature {
  public:
    std::vector<ReadingPass> passes;
    void Create() override {}
    void AddRenderPasses(ScriptableRenderer& renderer, RenderingData&) override {
        // Enqueues the addresses of the vector's own elements, hence the reference. Resizing the
        // vector between enqueueing and execution would leave the renderer with dangling pointers,
        // so the test sizes it before registering the feature.
        for (ReadingPass& p : passes) renderer.EnqueuePass(&p);
    }
};

TEST_F(ShaderProgramTest, DrawersRunBetweenPassesByEventAndKnowWhenAPassReadsTheCamera) {
    Screen::SetResolution(8, 8);
    auto* camera = SceneObject::Create("Main")->AddComponent<Camera>();
    camera->SetClearFlags(CameraClearFlags::SolidColor);
    camera->SetBackgroundColor(Color(0, 0, 0, 1));
    std::vector<std::string> log;
    drawers.push_back(RenderPipeline::AddCameraDrawer(
        RenderPassEvent::BeforeRenderingTransparents, [&log](Camera& c, bool requested) {
            log.push_back(std::string("draw ") + (requested ? "requested" : "idle"));
            // Draws only on request, so the colour a pass sees also tells whether the drawer was
            // asked for a picture.
            if (requested) c.activeTarget()->Clear({0, 77, 0, 255});
        }));
    auto feature = std::make_shared<ReadingFeature>();
    feature->passes.resize(3);
    const RenderPassEvent events[] = {RenderPassEvent::AfterRenderingTransparents,
                                      RenderPassEvent::BeforeRenderingTransparents,
                                      RenderPassEvent::AfterRenderingOpaques};
    // The passes are enqueued as 500, 450, 300, the reverse of the order expected in the log, so
    // the renderer has to sort them by event.
    for (int i = 0; i < 3; ++i) {
        feature->passes[static_cast<size_t>(i)].log = &log;
        feature->passes[static_cast<size_t>(i)].renderPassEvent = events[i];
    }
    RenderPipeline::AddRendererFeature(feature);

    RenderPipeline::RenderCamera(*camera);
    // The drawer shares its event with pass 450 and runs after it. No pass has asked for the
    // camera colour, so it is called with false and pass 500 still sees the cleared background.
    EXPECT_EQ(log, (std::vector<std::string>{"pass 300 sees 0", "pass 450 sees 0", "draw idle",
                                             "pass 500 sees 0"}));

    log.clear();
    // Element 0 is the pass at 500, after the drawer. Its request turns the drawer's flag on, but
    // the passes at 300 and 450 still see 0 because they run before the drawing.
    feature->passes[0].ConfigureInput(ScriptableRenderPassInput::Color);
    RenderPipeline::RenderCamera(*camera);
    EXPECT_EQ(log, (std::vector<std::string>{"pass 300 sees 0", "pass 450 sees 0", "draw requested",
                                             "pass 500 sees 77"}));
}

}  // namespace
}  // namespace slg::platform
