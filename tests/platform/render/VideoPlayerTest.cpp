// The video player stand-in: while playing it draws the clip's current picture into its target each
// frame, the picture changes from video frame to video frame, a clip ends on its last picture unless
// it loops, and a paused or stopped player draws nothing.
#include "platform/render/VideoPlayer.h"

#include <gtest/gtest.h>

#include "platform/scene/SceneObject.h"
#include "support/EngineFixture.h"

namespace slg::platform {
namespace {

class VideoPlayerTest : public slg::test::EngineFixture {
  protected:
    VideoPlayer* MakePlayer(bool looping) {
        SceneObject* object = SceneObject::Create("Video");
        object->SetActive(false);  // fields first, then Awake starts it
        auto* player = object->AddComponent<VideoPlayer>();
        player->frameRate = 10.0f;
        player->frameCount = 5;
        player->isLooping = looping;
        player->targetTexture = target;
        object->SetActive(true);
        return player;
    }

    AssetRef<RenderTexture> target{RenderTexture::Make(32, 8)};
};

TEST_F(VideoPlayerTest, PlayingDrawsEachVideoFrameIntoTheTarget) {
    VideoPlayer* player = MakePlayer(false);
    EXPECT_TRUE(player->isPlaying()) << "plays on awake";
    EXPECT_EQ(target->GetPixel(5, 5).a, 0) << "nothing drawn before the first frame";
    Step(0.05);
    EXPECT_EQ(player->frame(), 0);
    const Color32 first = target->GetPixel(16, 4);
    EXPECT_EQ(first.a, 255);
    EXPECT_EQ(first, VideoPlayer::PictureAt(0, 5, 16, 4, 32, 8));
    Step(0.1);
    EXPECT_EQ(player->frame(), 1);
    EXPECT_NE(target->GetPixel(16, 4), first) << "the next video frame is another picture";

    // The sweeping bar: at the left edge on the first frame, at the right edge on the last.
    EXPECT_EQ(VideoPlayer::PictureAt(0, 5, 0, 0, 32, 8), (Color32{255, 255, 255, 255}));
    EXPECT_EQ(VideoPlayer::PictureAt(4, 5, 31, 0, 32, 8), (Color32{255, 255, 255, 255}));
}

TEST_F(VideoPlayerTest, AClipEndsOnItsLastPictureUnlessItLoops) {
    struct Case {
        bool looping;
        double played;
        bool stillPlaying;
        std::int64_t frame;
    } cases[] = {{false, 0.75, false, 4}, {true, 0.75, true, 2}};
    for (const auto& c : cases) {
        VideoPlayer* player = MakePlayer(c.looping);
        for (double t = 0.0; t < c.played - 1e-9; t += 0.05) Step(0.05);
        EXPECT_EQ(player->isPlaying(), c.stillPlaying) << c.looping;
        EXPECT_EQ(player->frame(), c.frame) << c.looping;
        EXPECT_EQ(target->GetPixel(3, 3), VideoPlayer::PictureAt(c.frame, 5, 3, 3, 32, 8)) << c.looping;
    }
}

TEST_F(VideoPlayerTest, APausedOrStoppedPlayerDrawsNothing) {
    VideoPlayer* player = MakePlayer(false);
    Step(0.05);
    player->Pause();
    target->Clear(Color32{0, 0, 0, 0});
    Step(0.5);
    EXPECT_EQ(target->GetPixel(3, 3).a, 0);
    EXPECT_EQ(player->frame(), 0);
    player->Stop();
    EXPECT_EQ(player->frame(), -1);
    EXPECT_EQ(player->time(), 0.0);
    player->Play();
    Step(0.05);
    EXPECT_EQ(player->frame(), 0);
    EXPECT_EQ(target->GetPixel(3, 3).a, 255);
}

}  // namespace
}  // namespace slg::platform
