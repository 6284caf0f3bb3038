// The background blur: an armed capture turns the hard edges of the camera's picture into gradients in
// the blur layer's texture for the renders it covers and no others, never for the scene or mail
// camera; the passes' command buffers; the pool of capture textures and what a layer holds of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "luahost/LuaBehaviour.h"
#include "luahost/LuaInitGlobal.h"
#include "platform/base/Application.h"
#include "platform/lua/LuaState.h"
#include "platform/render/Camera.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/RenderPipeline.h"
#include "platform/render/Shader.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Screen.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "shell/layers/BlurLayer.h"
#include "shell/layers/BlurObjectsPass.h"
#include "shell/layers/BlurRenderObject.h"
#include "shell/layers/BlurUIObjectsPass.h"
#include "support/EngineFixture.h"
#include "support/UiBuilders.h"

namespace slg {
namespace {

using platform::Color32;
using platform::SceneObject;

class BlurLayerTest : public test::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        platform::Screen::SetResolution(64, 32);
        BlurLayer::ResetForTests();
        BlurRenderObject::InstallBlurFeatures();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        LuaInitGlobal::ResetForTests();
        LuaBehaviour::ResetForTests();
        BlurLayer::ResetForTests();
        platform::Application::ResetForTests();
        platform::Screen::ResetForTests();
    }

    // A camera whose canvas shows a white right half over black: one hard vertical edge at x = 32.
    platform::Image* Scene(const std::string& cameraName) {
        SceneObject* o = SceneObject::Create(cameraName);
        camera_ = o->AddComponent<platform::Camera>();
        camera_->SetClearFlags(platform::CameraClearFlags::SolidColor);
        camera_->SetBackgroundColor(platform::Color(0, 0, 0, 1));
        platform::Canvas* canvas = test::MakeUiCanvas("Windows");
        canvas->SetRenderMode(platform::RenderMode::ScreenSpaceCamera);
        canvas->SetWorldCamera(camera_);
        auto* half = test::MakeUiRect("white", canvas->transform(), {32, 32}, {16, 0});
        return half->gameObject()->AddComponent<platform::Image>();
    }
    BlurLayer* Layer() {
        SceneObject* o = SceneObject::Create("BlurLayer");
        o->SetActive(false);
        o->AddComponent<platform::RectTransform>();
        o->AddComponent<platform::Canvas>();
        auto* layer = o->AddComponent<BlurLayer>();
        auto* image = test::MakeUiRect("rawImg", o->transform(), {64, 32})->gameObject();
        layer->rawImg = image->AddComponent<platform::RawImage>();
        layer->rawImg->SetColor(platform::Color(1, 1, 1, 0));
        o->SetActive(true);
        return layer;
    }
    // Red channel along the middle row of the layer's texture.
    static std::vector<int> Row(const BlurLayer& layer) {
        std::vector<int> row;
        for (int x = 0; x < layer.CurRT->width(); ++x) row.push_back(layer.CurRT->GetPixel(x, 16).r);
        return row;
    }
    platform::Camera* camera_ = nullptr;
};

TEST_F(BlurLayerTest, TheUIBlurCoversTwoRendersAndTurnsTheEdgeIntoAGradient) {
    platform::Image* white = Scene("UICamera");
    BlurLayer* layer = Layer();
    auto state = LuaBehaviour::luaEnv();
    state->DoString("blurs = 0; function LuaBlur() blurs = blurs + 1 end");
    LuaInitGlobal::luaBlurCallBack = state->GetGlobalFunction("LuaBlur");

    layer->OnSceneUIShot();
    EXPECT_EQ(layer->GetBlurIndex(), 2);
    ASSERT_TRUE(layer->CurRT);
    EXPECT_EQ(layer->CurRT, BlurLayer::ActiveRT);
    EXPECT_EQ(layer->rawImg->texture().get(), layer->CurRT.get());  // the image shows the capture
    Step();
    EXPECT_EQ(layer->GetBlurIndex(), 1);
    EXPECT_EQ(state->GetGlobal("blurs").AsInt(), 1);  // at the end of the armed frame

    const std::vector<int> row = Row(*layer);
    EXPECT_EQ(row.front(), 0);
    EXPECT_EQ(row.back(), 255);
    int between = 0;
    for (size_t x = 1; x < row.size(); ++x) {
        EXPECT_GE(row[x], row[x - 1]) << x;
        between += row[x] > 10 && row[x] < 245 ? 1 : 0;
    }
    EXPECT_GE(between, 8) << "a hard edge has no values between black and white";
    EXPECT_EQ(layer->CurRT->GetPixel(40, 16).a, 255);

    // The second render is still covered; a third is not, so a changed picture stays out.
    white->SetColor(platform::Color(1, 0, 0, 1));
    Step();
    EXPECT_EQ(layer->GetBlurIndex(), 0);
    EXPECT_EQ(layer->CurRT->GetPixel(63, 16), Color32(255, 0, 0, 255));
    white->SetColor(platform::Color(0, 0, 1, 1));
    Step();
    EXPECT_EQ(layer->CurRT->GetPixel(63, 16), Color32(255, 0, 0, 255));
    EXPECT_EQ(state->GetGlobal("blurs").AsInt(), 1);

    // The scene blur covers one render.
    layer->OnSceneShot();
    EXPECT_TRUE(BlurLayer::Open);
    Step();
    EXPECT_FALSE(BlurLayer::Open);
    EXPECT_EQ(layer->CurRT->GetPixel(63, 16), Color32(0, 0, 255, 255));
    EXPECT_EQ(state->GetGlobal("blurs").AsInt(), 2);
    LuaInitGlobal::luaBlurCallBack.reset();
}

TEST_F(BlurLayerTest, SceneAndMailCamerasNeverConsumeAnArmedBlur) {
    for (const char* name : {"SceneCamera", "MailCamera"}) {
        Scene(name);
        BlurLayer* layer = Layer();
        layer->OnSceneShot();
        layer->OnSceneUIShot();
        for (int i = 0; i < 3; ++i) Step();
        EXPECT_TRUE(BlurLayer::Open) << name;
        EXPECT_EQ(layer->GetBlurIndex(), 2) << name;
        EXPECT_EQ(layer->CurRT->GetPixel(63, 16).a, 0) << name;  // never written
        // Another camera takes it at its next render.
        camera_->gameObject()->SetName("Main Camera");
        Step();
        EXPECT_FALSE(BlurLayer::Open) << name;
        EXPECT_EQ(layer->CurRT->GetPixel(63, 16).r, 255) << name;
        platform::Engine::ResetForTests();
        BlurLayer::ResetForTests();
    }
}

// A blit of a recorded command buffer as "source>destination".
std::vector<std::string> Blits(const platform::CommandBuffer& cmd) {
    auto name = [](const platform::RenderTargetIdentifier& id) -> std::string {
        if (id.texture) return id.texture == BlurLayer::ActiveRT ? "layer" : "texture";
        if (id.nameID >= 0) return platform::Shader::IDToName(id.nameID);
        return id.type == platform::BuiltinRenderTextureType::CameraTarget ? "camera" : "?";
    };
    std::vector<std::string> out;
    for (const auto& c : cmd.commands())
        if (const auto* blit = std::get_if<platform::BlitCommand>(&c))
            out.push_back(name(blit->source) + ">" + name(blit->destination));
    return out;
}

TEST_F(BlurLayerTest, ThePassBlursBackAndForthLoopTimesAtTheDownSampledSize) {
    BlurLayer::ActiveRT = BlurLayer::GetRT();
    struct Case {
        int loop, downSample;
        std::vector<std::string> blits;
        int w, h;
    };
    const std::vector<Case> cases = {
        {3, 2, {"camera>Blur1", "Blur1>Blur2", "Blur2>Blur1", "Blur1>layer"}, 32, 16},
        {1, 4, {"camera>Blur1", "Blur1>layer"}, 16, 8},
        {0, 1, {"camera>Blur1", "Blur1>layer"}, 64, 32},
        {2, 0, {"camera>Blur1", "Blur1>Blur2", "Blur2>layer"}, 64, 32},  // a divisor of 0 counts as 1
        {1, 1000, {"camera>Blur1", "Blur1>layer"}, 1, 1},                // never a side of 0
    };
    for (const Case& c : cases) {
        MyObjectsSettings settings;
        settings.Loop = c.loop;
        settings.DownSample = c.downSample;
        settings.Blur = 1.5f;
        BlurUIObjectsPass pass(settings);
        pass.passSource = platform::BuiltinRenderTextureType::CameraTarget;
        platform::CommandBuffer cmd("MyUIObjectsFeature");
        pass.Record(cmd, {64, 32, 0, platform::RenderTextureFormat::Default});
        EXPECT_EQ(Blits(cmd), c.blits) << c.loop << " " << c.downSample;
        const auto& temporary = std::get<platform::GetTemporaryRTCommand>(cmd.commands()[0]);
        EXPECT_EQ(temporary.descriptor.width, c.w);
        EXPECT_EQ(temporary.descriptor.height, c.h);
        EXPECT_EQ(temporary.filter, platform::FilterMode::Bilinear);
        for (const auto& command : cmd.commands())
            if (const auto* f = std::get_if<platform::SetGlobalFloatCommand>(&command)) {
                EXPECT_FLOAT_EQ(f->value, 2.5f);
            }
    }
    // The features' names, tags and events as the renderer carries them.
    int features = 0;
    for (const auto& feature : platform::RenderPipeline::rendererFeatures()) {
        const auto* blur = dynamic_cast<const BlurRenderObject*>(feature.get());
        if (blur == nullptr) continue;
        ++features;
        EXPECT_EQ(blur->settings.passTag, blur->name);
        EXPECT_EQ(blur->pass()->renderPassEvent, platform::RenderPassEvent::AfterRenderingTransparents);
        EXPECT_TRUE(blur->pass()->readsCameraColor());
    }
    EXPECT_EQ(features, 2);
}

TEST_F(BlurLayerTest, CaptureTexturesComeFromThePoolAndGoBack) {
    // Before the pool is filled a texture is still given.
    BlurLayer::Texture early = BlurLayer::GetRT();
    ASSERT_TRUE(early);
    EXPECT_EQ(early->width(), 64);
    BlurLayer::ResetForTests();

    platform::Application::SetPlatform(platform::RuntimePlatform::Android);
    BlurLayer::InitRTPool();
    ASSERT_TRUE(BlurLayer::RTPool);
    ASSERT_EQ(BlurLayer::RTPool->size(), 4u);
    EXPECT_EQ(BlurLayer::RTRotate, -1);
    for (const auto& rt : *BlurLayer::RTPool) {
        EXPECT_EQ(rt->width(), 64);
        EXPECT_EQ(rt->height(), 32);
        EXPECT_EQ(rt->depth(), 0);
        EXPECT_EQ(rt->filterMode(), platform::FilterMode::Bilinear);
    }
    BlurLayer::InitRTPool();  // once only
    EXPECT_EQ(BlurLayer::RTPool->size(), 4u);

    BlurLayer* layer = Layer();
    EXPECT_FLOAT_EQ(layer->rawImg->transform()->localScale().y, -1.0f);  // phones flip the capture
    layer->OnSceneShot();
    layer->OnSceneUIShot();
    layer->OnSceneShot();
    EXPECT_EQ(BlurLayer::RTPool->size(), 3u);  // one texture however often it is armed
    layer->OnSceneShotRelease();
    EXPECT_FALSE(layer->rawImg->texture());
    EXPECT_FLOAT_EQ(layer->rawImg->color().a, 0.0f);

    std::vector<BlurLayer::Texture> taken;
    for (int i = 0; i < 4; ++i) taken.push_back(BlurLayer::GetRT());
    EXPECT_TRUE(BlurLayer::RTPool->empty());  // the fourth was made new
    for (const auto& rt : taken) BlurLayer::CollectRT(rt);
    BlurLayer::CollectRT(taken[0]);  // twice is once
    BlurLayer::CollectRT({});
    EXPECT_EQ(BlurLayer::RTPool->size(), 4u);

    const BlurLayer::Texture held = layer->CurRT;
    platform::Object::Destroy(layer->gameObject());
    Step();
    EXPECT_EQ(BlurLayer::RTPool->size(), 5u);
    EXPECT_EQ(BlurLayer::RTPool->back(), held);
    EXPECT_FALSE(BlurLayer::ActiveRT);  // the passes no longer write into a pooled texture
}

}  // namespace
}  // namespace slg
