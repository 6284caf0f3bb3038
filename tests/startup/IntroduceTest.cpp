// The introduction scene: with its video's object active the component takes a texture, the video
// plays into it and the raw image shows it; the texture goes back to the pool with the component.
#include "startup/Introduce.h"

#include <gtest/gtest.h>

#include "platform/runtime/Engine.h"
#include "platform/scene/SceneObject.h"
#include "support/StartupWorld.h"

namespace slg {
namespace {

using platform::RenderTexture;
using platform::SceneObject;

struct Scene {
    Introduce* introduce;
    platform::VideoPlayer* video;
    platform::RawImage* image;
};

Scene MakeScene(bool videoActive) {
    SceneObject* root = SceneObject::Create("Introduce");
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

TEST(Introduce, TheVideoPlaysIntoAPooledTextureThatTheImageShows) {
    test::StartupWorld world;
    RenderTexture::ResetTemporaries();
    const Scene scene = MakeScene(true);
    platform::Engine::StepFrame(0.05);
    EXPECT_TRUE(world.Logged("sssssssssTrue"));
    ASSERT_TRUE(scene.introduce->rt);
    EXPECT_EQ(scene.video->targetTexture.get(), scene.introduce->rt.get());
    EXPECT_EQ(scene.image->texture().get(), scene.introduce->rt.get());
    platform::Engine::StepFrame(0.05);
    EXPECT_EQ(scene.introduce->rt->GetPixel(10, 10).a, 255) << "the video drew into it";

    EXPECT_EQ(RenderTexture::releasedTemporaryCount(), 0);
    platform::Object::DestroyImmediate(scene.introduce->gameObject());
    EXPECT_EQ(RenderTexture::releasedTemporaryCount(), 1) << "handed back to the pool";
}

TEST(Introduce, WithTheVideoInactiveNoTextureIsTaken) {
    test::StartupWorld world;
    RenderTexture::ResetTemporaries();
    const Scene scene = MakeScene(false);
    platform::Engine::StepFrame(0.05);
    EXPECT_TRUE(world.Logged("sssssssssFalse"));
    EXPECT_FALSE(scene.introduce->rt);
    EXPECT_EQ(RenderTexture::temporaryCount(), 0);
}

TEST(Introduce, AnInstalledPoolIsUsedBothWays) {
    test::StartupWorld world;
    const platform::AssetRef<RenderTexture> pooled{RenderTexture::Make(16, 16)};
    int returned = 0;
    Introduce::takeTexture = [&] { return pooled; };
    Introduce::returnTexture = [&](const platform::AssetRef<RenderTexture>& texture) {
        returned += texture.get() == pooled.get();
    };
    const Scene scene = MakeScene(true);
    platform::Engine::StepFrame(0.05);
    EXPECT_EQ(scene.introduce->rt.get(), pooled.get());
    platform::Object::DestroyImmediate(scene.introduce->gameObject());
    EXPECT_EQ(returned, 1);
    Introduce::takeTexture = nullptr;
    Introduce::returnTexture = nullptr;
}

}  // namespace
}  // namespace slg
