// VideoPlayer: the clip clock and the generated pictures drawn into the target texture.
#include "platform/render/VideoPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Time.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"

namespace slg::platform {

// Turns elapsed engine time into a frame number and paints that frame's generated picture into the
// target texture. Play, Pause and Stop only change the state; Update moves the clock on and calls
// Draw when the frame number changes, and Draw asks PictureAt for each pixel. time_ decides the
// position, and frame_ remembers the last frame chosen.
void VideoPlayer::Awake() {
    if (playOnAwake) Play();
}

void VideoPlayer::Play() {
    playing_ = true;
}

void VideoPlayer::Pause() {
    playing_ = false;
}

void VideoPlayer::Stop() {
    playing_ = false;
    time_ = 0.0;
    // -1 matches no clip frame, so after the next Play even frame 0 is drawn again.
    frame_ = -1;
}

void VideoPlayer::Update() {
    if (!playing_ || frameRate <= 0.0f || frameCount <= 0) return;
    time_ += Time::deltaTime();
    std::int64_t next = static_cast<std::int64_t>(std::floor(time_ * frameRate));
    if (next >= frameCount) {
        if (!isLooping) {
            // The last picture stays up, as a player shows it once a clip has ended.
            playing_ = false;
            next = frameCount - 1;
        } else {
            // Keeps the overshoot, so loops don't drift: 90 frames at 30 a second last 3 s, and a
            // time of 3.05 becomes 0.05, which is frame 1. The remainder on the next line catches
            // a product that rounds up to frameCount.
            time_ = std::fmod(time_, static_cast<double>(frameCount) / frameRate);
            next = static_cast<std::int64_t>(std::floor(time_ * frameRate)) % frameCount;
        }
    }
    if (next == frame_) return;
    frame_ = next;
    Draw();
}

Color32 VideoPlayer::PictureAt(std::int64_t frame, std::int64_t frameCount, int x, int y, int width,
                               int height) {
    // The bar runs from column 0 on the first frame to width - 1 on the last. A clip of one frame
    // would divide by zero here, so its bar stays at 0.
    const int barX = frameCount > 1 ? static_cast<int>(frame * (width - 1) / (frameCount - 1)) : 0;
    if (std::abs(x - barX) <= std::max(1, width / 64)) return Color32{255, 255, 255, 255};
    // Keeps the low byte, so frame * 8 starts over every 32 frames.
    const auto shade = [](long long value) { return static_cast<std::uint8_t>(value & 0xFF); };
    return Color32{shade(x * 255LL / std::max(1, width - 1)), shade(frame * 8),
                   shade(y * 255LL / std::max(1, height - 1)), 255};
}

void VideoPlayer::Draw() {
    RenderTexture* target = targetTexture.get();
    if (target == nullptr) return;
    std::vector<Color32>& pixels = target->pixels();
    const int width = target->width();
    const int height = target->height();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels[static_cast<std::size_t>(y) * width + x] =
                PictureAt(frame_, frameCount, x, y, width, height);
        }
    }
}

void RegisterVideoPlayer() {
    Reflect::Class<VideoPlayer>("VideoPlayer")
        .Base<MonoBehaviour>()
        .Field("targetTexture", &VideoPlayer::targetTexture)
        .Field("playOnAwake", &VideoPlayer::playOnAwake)
        .Field("isLooping", &VideoPlayer::isLooping)
        .Field("frameRate", &VideoPlayer::frameRate)
        .Field("frameCount", &VideoPlayer::frameCount)
        .Property("isPlaying", &VideoPlayer::isPlaying)
        .Property("time", &VideoPlayer::time)
        .Property("frame", &VideoPlayer::frame)
        .Method("Play", &VideoPlayer::Play)
        .Method("Pause", &VideoPlayer::Pause)
        .Method("Stop", &VideoPlayer::Stop);
}

}  // namespace slg::platform
