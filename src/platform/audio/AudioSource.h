// AudioSource: plays one clip at a time into a mixer group. Its play cursor moves with the engine's
// unscaled clock (the audio step after Update), so a test on a manual clock hears exactly the frames it
// steps; a non-looping clip stops by itself at its end, a looping one wraps.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/assets/AssetRef.h"
#include "platform/assets/AudioClip.h"
#include "platform/assets/AudioMixerGroup.h"
#include "platform/scene/Behaviour.h"

namespace slg::platform {

struct PcmBuffer;

class AudioSource : public Behaviour {
  public:
    enum class State { Stopped, Playing, Paused };

    AssetRef<AudioClip> clip;
    // Where the sound goes; none plays straight to the output at the source's own volume.
    AssetRef<AudioMixerGroup> outputAudioMixerGroup;
    bool loop = false;
    bool mute = false;
    // Starts playing when the source wakes with a clip.
    bool playOnAwake = false;

    // Plays the clip from its start (from a time set while stopped); nothing without a clip.
    void Play();
    // Keeps the cursor; UnPause goes on from it.
    void Pause();
    void UnPause();
    // Back to the start, silent.
    void Stop();

    bool isPlaying() const { return state_ == State::Playing; }
    // Paused sources are not playing, yet they have not ended either.
    bool isPaused() const { return state_ == State::Paused; }
    State state() const { return state_; }

    float volume() const { return volume_; }
    void SetVolume(float value);  // clamped to 0..1
    // The cursor in seconds and in sample frames of the clip.
    float time() const;
    void SetTime(float seconds);
    int64_t timeSamples() const;

    // The gain the mix applies: volume, mute and the mixer group's chain.
    float EffectiveGain() const;

    // The audio step: advances the cursor by `frames` output frames at `outputRate` and, when `mix` is
    // given, adds what plays into it (interleaved stereo). Stops a non-looping clip at its end and a
    // source whose clip was unloaded.
    void Advance(int64_t frames, int outputRate, float* mix);
    // The frame in which Play was last called (its sound starts with the next audio step).
    int playFrame() const { return playFrame_; }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    int64_t ClipFrames() const;
    void MixInto(float* mix, int64_t frames, double step, const PcmBuffer& pcm, float gain);
    bool WrapOrEnd();

    State state_ = State::Stopped;
    float volume_ = 1.0f;
    double position_ = 0.0;  // in clip sample frames
    int playFrame_ = -1;
    std::shared_ptr<const PcmBuffer> pcm_;  // the decoded clip, while mixing
    const AudioClip* pcmClip_ = nullptr;
    bool decodeFailed_ = false;
};

void RegisterAudioSource();

}  // namespace slg::platform
