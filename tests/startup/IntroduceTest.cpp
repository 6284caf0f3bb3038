// The introduction scene: with its video's object active the component takes a texture of the blur
// layer's pool, the video plays into it and the raw image shows it; the texture goes back to the pool
// with the component.
#include "startup/Introduce.h"

#include <gtest/gtest.h>

#include "platform/runtime/Engine.h"
#include "platform/scene/SceneObject.h"
#include "shell/layers/BlurLayer.h"
#include "support/StartupWorld.h"

namespace slg {
namespace {

using platform::RenderTexture;
using platform::SceneObject;

// Builds a small scene by hand, steps frames and follows one render texture from the blur layer's
// static pool into the component and back. The pool's size before and after is the measure, so
// each test starts with a reset and a fresh InitRTPool and resets again at the end. MakeScene
// returns plain pointers to the components, which are good only as long as their scene objects
// exist.
struct Scene {
    Introduce* introduce;
    platform::VideoPlayer* video;
    platform::RawImage* image;
};

Scene MakeScene(bool videoActive) {
    SceneObject* root = SceneObject::Create("Introduce");
    // Kept inactive while it is put together, so that the component first becomes active with vp
    // and ri already set.
    root->SetActive(false);
    SceneObject* video = SceneObject::Create("Video");
    video->SetActive(videoActive);
    auto* player = video->AddComponent<platform::VideoPlayer>();
    SceneObject* picture = SceneObject::Create("Picture");
    auto* image = picture->AddComponent<platform::RawImage>();
    auto* introduce = root->AddComponent<Introduce>();
    introduce->vp = player;
    introduce->ri = image;
    root->SetActive(true);
    return {introduce, player, image};
}

TEST(Introduce, TheVideoPlaysIntoATextureOfTheBlurPoolThatTheImageShows) {
    test::StartupWorld world;
    BlurLayer::ResetForTests();
    BlurLayer::InitRTPool();
    ASSERT_TRUE(BlurLayer::RTPool);
    const std::size_t pooled = BlurLayer::RTPool->size();
    const Scene scene = MakeScene(true);
    platform::Engine::StepFrame(0.05);
    EXPECT_TRUE(world.Logged("sssssssssTrue"));
    ASSERT_TRUE(scene.introduce->rt);
    EXPECT_EQ(BlurLayer::RTPool->size(), pooled - 1) << "taken from the pool";
    EXPECT_EQ(scene.video->targetTexture.get(), scene.introduce->rt.get());
    EXPECT_EQ(scene.image->texture().get(), scene.introduce->rt.get());
    // The texture is assigned during the first frame; the pixel is read only after a second one,
    // which gives the video time to draw.
    platform::Engine::StepFrame(0.05);
    EXPECT_EQ(scene.introduce->rt->GetPixel(10, 10).a, 255) << "the video drew into it";

    // Noted before the destruction, since introduce can't be used afterwards. It serves only to
    // compare addresses.
    const RenderTexture* texture = scene.introduce->rt.get();
    platform::Object::DestroyImmediate(scene.introduce->gameObject());
    ASSERT_EQ(BlurLayer::RTPool->size(), pooled) << "handed back to the pool";
    // The same texture must come back, at the end of the pool, and not a new one that merely
    // restores the count.
    EXPECT_EQ(BlurLayer::RTPool->back().get(), texture);
    BlurLayer::ResetForTests();
}

TEST(Introduce, WithTheVideoInactiveNoTextureIsTaken) {
    test::StartupWorld world;
    BlurLayer::ResetForTests();
    BlurLayer::InitRTPool();
    const std::size_t pooled = BlurLayer::RTPool->size();
    const Scene scene = MakeScene(false);
    platform::Engine::StepFrame(0.05);
    EXPECT_TRUE(world.Logged("sssssssssFalse"));
    EXPECT_FALSE(scene.introduce->rt);
    platform::Object::DestroyImmediate(scene.introduce->gameObject());
    // Nothing was taken, so destroying the component must not add a texture either.
    EXPECT_EQ(BlurLayer::RTPool->size(), pooled);
    BlurLayer::ResetForTests();
}

}  // namespace
}  // namespace slg
