// The render pipeline: features enqueue passes per camera render, command buffers blit through
// temporary targets on the CPU, temporaries return to their pool; renderer materials and meshes.
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/Graphics.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderLoop.h"
#include "platform/render/RenderPipeline.h"
#include "platform/render/ScriptableRendererFeature.h"
#include "platform/render/Shader.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Screen.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "support/EngineFixture.h"

namespace slg::platform {
namespace {

// A pass like a blur: source -> "Blur1", then back and forth `loops` times, then into a texture.
class PingPongPass : public ScriptableRenderPass {
  public:
    AssetRef<RenderTexture> output;
    // With 1 the back-and-forth loop does not run, and the picture goes from the camera to "Blur1"
    // and on to the output.
    int loops = 1;
    // This list and the targets grow by one entry per camera render and are not cleared, so their
    // sizes count the renders since the pass was made.
    std::vector<std::string> cameras;
    std::vector<RenderTextureDescriptor> targets;
    CommandBuffer recorded{"copy"};

    void Execute(ScriptableRenderContext& context, RenderingData& data) override {
        cameras.push_back(data.cameraData.camera->name());
        targets.push_back(data.cameraData.cameraTargetDescriptor);
        CommandBuffer* cmd = CommandBufferPool::Get("PingPong");
        // Half the camera target on each side: a 64 x 32 screen gives 32 x 16 temporaries, the
        // size of the output texture in the test.
        const int w = data.cameraData.cameraTargetDescriptor.width / 2;
        const int h = data.cameraData.cameraTargetDescriptor.height / 2;
        // The ids stand for the temporaries in the recorded commands: the same id that creates a
        // target also names it as the source or destination of a blit.
        const int a = Shader::PropertyToID("Blur1");
        const int b = Shader::PropertyToID("Blur2");
        cmd->GetTemporaryRT(a, w, h, 0, FilterMode::Bilinear);
        cmd->GetTemporaryRT(b, w, h, 0, FilterMode::Bilinear);
        cmd->SetGlobalFloat("_blurSizeXY", 2.0f);
        cmd->Blit(BuiltinRenderTextureType::CameraTarget, a);
        // `from` names the target with the newest picture. With loops = 2 there is one blit, Blur1
        // to Blur2, and after the swap the output is read from Blur2.
        int from = a, to = b;
        for (int i = 1; i < loops; ++i) {
            cmd->Blit(from, to);
            std::swap(from, to);
        }
        cmd->Blit(from, output);
        // The buffer goes back to its pool at the end of this method, so the test examines a copy.
        // Both the copy and the execution have to come before the release.
        recorded = *cmd;
        context.ExecuteCommandBuffer(*cmd);
        CommandBufferPool::Release(cmd);
    }
};

// The feature holds the pass by value and hands the renderer its address, so the feature has to
// live as long as a render may use the pass. The test keeps a shared pointer to it.
class PassFeature : public ScriptableRendererFeature {
  public:
    PingPongPass pass;
    bool created = false;
    void Create() override { created = true; }
    void AddRenderPasses(ScriptableRenderer& renderer, RenderingData& data) override {
        if (data.cameraData.camera->name() != "SceneCamera") renderer.EnqueuePass(&pass);
    }
};

// Features, temporaries and shader globals are static and outlive a single test. Clearing them in
// the teardown keeps the texture counts and the blur size of one test from reaching the next.
class PipelineTest : public test::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Screen::SetResolution(64, 32);
    }
    void TearDown() override {
        RenderPipeline::ClearRendererFeatures();
        RenderTexture::ResetTemporaries();
        Shader::ResetGlobals();
        EngineFixture::TearDown();
        Screen::ResetForTests();
    }
    // Depth decides the order of rendering, and the solid clear gives each camera's picture a
    // known colour that can be followed through the blits.
    Camera* MakeCamera(const std::string& name, float depth, const Color& background) {
        SceneObject* o = SceneObject::Create(name);
        auto* camera = o->AddComponent<Camera>();
        camera->SetDepth(depth);
        camera->SetClearFlags(CameraClearFlags::SolidColor);
        camera->SetBackgroundColor(background);
        return camera;
    }
};

TEST_F(PipelineTest, EveryFrameRendersEnabledCamerasThroughTheFeaturesPasses) {
    auto feature = std::make_shared<PassFeature>();
    feature->pass.output = AssetRef<RenderTexture>(RenderTexture::Make(32, 16));
    feature->pass.loops = 3;
    RenderPipeline::AddRendererFeature(feature);
    EXPECT_TRUE(feature->created);
    // Created out of depth order (5, -1, 0), so that the order of creation cannot pass for the
    // order of rendering.
    MakeCamera("Second", 5.0f, Color(0, 0, 1, 1));
    Camera* first = MakeCamera("First", -1.0f, Color(1, 0, 0, 1));
    MakeCamera("SceneCamera", 0.0f, Color(0, 1, 0, 1));

    Step();
    // Lowest depth first; the feature skips the scene camera.
    EXPECT_EQ(feature->pass.cameras, (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(feature->pass.targets[0].width, 64);
    EXPECT_EQ(feature->pass.targets[0].height, 32);
    // loops = 3: camera -> Blur1 -> Blur2 -> Blur1 -> output, four blits.
    int blits = 0;
    // A command is a variant, so the blits are picked out by type from among the temporary and
    // global-value commands. Their number is one in, loops - 1 between and one out.
    for (const RenderCommand& c : feature->pass.recorded.commands())
        blits += std::holds_alternative<BlitCommand>(c) ? 1 : 0;
    EXPECT_EQ(blits, 4);
    // The value was only recorded in the command buffer; finding it among the globals shows that
    // the buffer was executed.
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_blurSizeXY"), 2.0f);
    // The last camera to render was "Second", cleared to blue; its image went through to the output.
    const Color32 out = feature->pass.output->GetPixel(10, 10);
    // Red here would mean that "First" rendered last or that the output kept its picture.
    EXPECT_EQ(out.b, 255);
    EXPECT_EQ(out.r, 0);
    // The context gave both temporaries back to the pool, which reuses them next frame.
    EXPECT_EQ(RenderTexture::temporaryCount(), 2);
    // The temporary count includes released textures. Two cameras each asked for two, yet only two
    // exist, so the second camera was served with what the first gave back.
    EXPECT_EQ(RenderTexture::releasedTemporaryCount(), 2);
    Step();
    EXPECT_EQ(RenderTexture::temporaryCount(), 2);
    // Two cameras over two frames make four renders.
    EXPECT_EQ(feature->pass.cameras.size(), 4u);

    // Without enabled cameras (or canvases) nothing renders and unused temporaries are freed.
    for (Camera* c : Camera::allCameras()) c->SetEnabled(false);
    // With every camera disabled, nothing holds the render loop open any more.
    EXPECT_EQ(RenderLoop::retainCount(), 0);
    Step();
    EXPECT_EQ(feature->pass.cameras.size(), 4u);
    // Frames render again, but an inactive feature adds no pass, so nobody asks for the
    // temporaries. Stepping beyond their lifetime lets the pool drop them, and the count of 4
    // shows that the pass did not run.
    first->SetEnabled(true);
    feature->SetActive(false);
    for (int i = 0; i < RenderTexture::kTemporaryLifetimeFrames + 2; ++i) Step();
    EXPECT_EQ(feature->pass.cameras.size(), 4u);
    EXPECT_EQ(RenderTexture::temporaryCount(), 0);
}

TEST_F(PipelineTest, BlitsAverageWhenShrinkingAndBlendWhenGrowing) {
    auto source = RenderTexture::Make(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            source->SetPixel(x, y, (x + y) % 2 ? Color32(200, 0, 0, 255) : Color32(0, 100, 0, 255));
    auto half = RenderTexture::Make(2, 2);
    Graphics::Blit(*source, half.get());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            const Color32 c = half->GetPixel(x, y);
            // Every 2 x 2 block of the checkerboard has two red and two green pixels, so the
            // averages are (200 + 200) / 4 = 100 for red and (100 + 100) / 4 = 50 for green.
            EXPECT_NEAR(c.r, 100, 1);
            EXPECT_NEAR(c.g, 50, 1);
        }
    auto small = RenderTexture::Make(2, 1);
    small->SetPixel(0, 0, Color32(0, 0, 0, 255));
    small->SetPixel(1, 0, Color32(255, 255, 255, 255));
    auto wide = RenderTexture::Make(8, 1);
    Graphics::Blit(*small, wide.get());
    EXPECT_EQ(wide->GetPixel(0, 0).r, 0);
    EXPECT_EQ(wide->GetPixel(7, 0).r, 255);
    // Equal neighbours are allowed, since the pixels near the ends may hold the end colour before
    // the blend begins.
    for (int x = 1; x < 8; ++x) EXPECT_GE(wide->GetPixel(x, 0).r, wide->GetPixel(x - 1, 0).r);
}

TEST_F(PipelineTest, TemporariesAreReusedByDescriptor) {
    auto a = RenderTexture::GetTemporary(16, 16);
    RenderTexture::ReleaseTemporary(a);
    // The released texture has the same descriptor, so it is handed out again. The next request
    // finds it in use and gets a new one.
    auto b = RenderTexture::GetTemporary(16, 16);
    EXPECT_EQ(a.get(), b.get());
    auto c = RenderTexture::GetTemporary(16, 16);
    EXPECT_NE(b.get(), c.get());
    auto d = RenderTexture::GetTemporary(16, 16, 24);
    EXPECT_NE(d.get(), b.get());
    // `a` and `b` are one texture, so four requests made three.
    EXPECT_EQ(RenderTexture::temporaryCount(), 3);
    EXPECT_THROW(RenderTexture::Make(0, 16), std::invalid_argument);
    // A third argument of 8 is refused, although 24 was accepted above.
    EXPECT_THROW(RenderTexture::Make(16, 16, 8), std::invalid_argument);
}

TEST_F(PipelineTest, RendererMaterialIsCopiedOnceAndMeshFilterMeshToo) {
    auto shared = std::make_shared<Material>("Stone", "Standard");
    shared->SetFloat("_Glossiness", 0.2f);
    SceneObject* o = SceneObject::Create("rock");
    auto* renderer = o->AddComponent<MeshRenderer>();
    auto* other = SceneObject::Create("rock2")->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(AssetRef<Material>(shared));
    other->SetSharedMaterial(AssetRef<Material>(shared));
    // The first call to material() copies the shared material and puts the copy in its place on
    // this renderer; later calls return that same copy. Changes to it therefore reach neither the
    // shared material nor the other renderer.
    AssetRef<Material> own = renderer->material();
    ASSERT_TRUE(own);
    EXPECT_NE(own.get(), shared.get());
    EXPECT_EQ(own->name(), "Stone (Instance)");
    own->SetFloat("_Glossiness", 0.9f);
    EXPECT_FLOAT_EQ(shared->GetFloat("_Glossiness"), 0.2f);
    EXPECT_EQ(renderer->material().get(), own.get());
    // After the copy, sharedMaterial() returns the instance too, not the material first assigned.
    EXPECT_EQ(renderer->sharedMaterial().get(), own.get());
    EXPECT_EQ(other->sharedMaterial().get(), shared.get());
    // Assigning a shared material drops the renderer's own copy, so the next material() call makes
    // a fresh one.
    renderer->SetSharedMaterial(AssetRef<Material>(shared));
    EXPECT_NE(renderer->material().get(), own.get());

    auto mesh = std::make_shared<Mesh>("cube");
    mesh->SetVertices({{-1, -1, -1}, {1, 1, 1}, {1, -1, 1}});
    mesh->SetTriangles({0, 1, 2});
    mesh->RecalculateBounds();
    auto* filter = o->AddComponent<MeshFilter>();
    filter->SetSharedMesh(AssetRef<Mesh>(mesh));
    o->transform()->SetPosition({10, 0, 0});
    o->transform()->SetLocalScale({2, 1, 1});
    EXPECT_TRUE(renderer->bounds().center == Vector3(10, 0, 0));
    // The vertices span -1 to 1 on each axis, a size of (2, 2, 2); the x scale of 2 makes it (4,
    // 2, 2). The renderer takes the mesh from the filter on the same object.
    EXPECT_TRUE(renderer->bounds().size() == Vector3(4, 2, 2));
    AssetRef<Mesh> ownMesh = filter->mesh();
    EXPECT_NE(ownMesh.get(), mesh.get());
    EXPECT_EQ(ownMesh->vertexCount(), 3);
    EXPECT_EQ(filter->mesh().get(), ownMesh.get());
    // Moving the copy's vertices must leave the shared mesh as it was, which shows that the vertex
    // data was copied too.
    ownMesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    EXPECT_TRUE(mesh->vertices()[0] == Vector3(-1, -1, -1));
}

TEST_F(PipelineTest, SpriteAndLineBoundsFollowTheirTransforms) {
    auto texture = std::make_shared<Texture2D>("t", 200, 100);
    auto sprite = Sprite::Create(texture, Rect(0, 0, 200, 100), {0.0f, 0.0f}, 100.0f, "s");
    SceneObject* o = SceneObject::Create("unit");
    o->transform()->SetPosition({5, 0, 0});
    o->transform()->SetEulerAngles({0, 0, 90});
    auto* sr = o->AddComponent<SpriteRenderer>();
    sr->SetSprite(AssetRef<Sprite>(sprite));
    // 2 x 1 units from the lower-left pivot, turned a quarter: it spans x 4..5, y 0..2.
    const Bounds b = sr->bounds();
    // A quarter turn takes (x, y) to (-y, x): the far corner (2, 1) becomes (-1, 2), and moving it
    // by 5 puts it at (4, 2).
    EXPECT_NEAR(b.min().x, 4.0f, 1e-4f);
    EXPECT_NEAR(b.max().x, 5.0f, 1e-4f);
    EXPECT_NEAR(b.max().y, 2.0f, 1e-4f);
    // The flip mirrors about the pivot, so the local x range 0..2 becomes -2..0.
    sr->SetFlipX(true);
    EXPECT_NEAR(sr->localBounds().min().x, -2.0f, 1e-4f);

    auto* line = SceneObject::Create("route")->AddComponent<LineRenderer>();
    line->SetPositionCount(2);
    line->SetPosition(1, {10, 0, 0});
    line->SetStartWidth(0.5f);
    line->SetEndWidth(1.5f);
    EXPECT_FLOAT_EQ(line->WidthAt(0.5f), 1.0f);
    // The 10 units between the points grow by half the greatest width, 0.75, at each end: 10 + 1.5
    // = 11.5. The other two axes have only the width, 1.5.
    EXPECT_TRUE(line->bounds().size() == Vector3(11.5f, 1.5f, 1.5f));
    // From here on the positions are relative to the transform, so raising the object by 3 raises
    // the bounds with it.
    line->SetUseWorldSpace(false);
    line->transform()->SetPosition({0, 3, 0});
    EXPECT_NEAR(line->bounds().center.y, 3.0f, 1e-5f);
    // Two positions allow the indices 0 and 1; writing past them throws and does not extend the
    // line.
    EXPECT_THROW(line->SetPosition(2, {}), std::out_of_range);
}

}  // namespace
}  // namespace slg::platform
