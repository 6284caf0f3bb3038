// VideoPlayer: the engine's video player, standing in without a video decoder. A clip is a length in
// frames at a frame rate; while it plays, every frame of the engine draws the clip's current picture
// into the target texture, so whatever shows that texture (a raw image) shows the video running. The
// picture is a generated one that changes with each video frame: a gradient whose colour moves with the
// frame number and a bar that sweeps across the width over the clip.
#pragma once

#include <cstdint>

#include "platform/assets/AssetRef.h"
#include "platform/core/Color32.h"
#include "platform/render/RenderTexture.h"
#include "platform/runtime/MonoBehaviour.h"

namespace slg::platform {

class VideoPlayer : public MonoBehaviour {
  public:
    AssetRef<RenderTexture> targetTexture;
    bool playOnAwake = true;
    bool isLooping = false;
    float frameRate = 30.0f;
    std::int64_t frameCount = 90;  // the clip's length

    void Play();
    void Pause();
    // Stops and rewinds.
    void Stop();
    bool isPlaying() const { return playing_; }
    double time() const { return time_; }
    // The clip frame being shown, -1 before the first.
    std::int64_t frame() const { return frame_; }

    // The generated picture of clip frame `frame` at pixel (x, y) of a width × height target.
    static Color32 PictureAt(std::int64_t frame, std::int64_t frameCount, int x, int y, int width,
                             int height);

  protected:
    void Awake() override;
    void Update() override;

  private:
    void Draw();

    bool playing_ = false;
    double time_ = 0.0;
    std::int64_t frame_ = -1;
};

void RegisterVideoPlayer();

}  // namespace slg::platform
