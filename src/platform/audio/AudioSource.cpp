// AudioSource: the play states, the cursor and the source's share of the mix.
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/AssetRefTraits.h"
#include "platform/audio/AudioClipDecoder.h"
#include "platform/audio/AudioOutput.h"
#include "platform/base/Log.h"
#include "platform/base/Time.h"
#include "platform/reflect/Reflect.h"

namespace slg::platform {

// Plays a clip by moving a fractional cursor, position_, through its frames, and adds the sound to
// a mix when one is wanted. Enabling registers the source with AudioOutput, whose step then calls
// Advance with a number of output frames. Advance changes these into clip frames and moves the
// cursor, either through MixInto or in a single jump. Both ways finish in WrapOrEnd, which loops
// the cursor or stops the source. position_ counts clip frames, not seconds or output frames.
void AudioSource::Awake() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnEnable() {
    AudioOutput::Add(this);
}

void AudioSource::OnDisable() {
    // A disabled source falls silent and forgets its place, as it would on a device.
    Stop();
    AudioOutput::Remove(this);
}

// AudioOutput holds raw pointers, so the source must be off its list before it goes away. Removing
// one that is not listed does nothing, so this may follow OnDisable.
void AudioSource::OnDestroy() {
    AudioOutput::Remove(this);
}

void AudioSource::Play() {
    if (!clip) return;
    // A stopped source keeps its cursor, so a time set before Play is where it starts. Playing or
    // paused, it goes back to the beginning.
    if (state_ != State::Stopped) position_ = 0.0;
    state_ = State::Playing;
    // AudioOutput::Step skips a source whose play frame is the current one, so sound begins with
    // the next step.
    playFrame_ = Time::frameCount();
}

void AudioSource::Pause() {
    if (state_ == State::Playing) state_ = State::Paused;
}

void AudioSource::UnPause() {
    if (state_ == State::Paused) state_ = State::Playing;
}

void AudioSource::Stop() {
    state_ = State::Stopped;
    position_ = 0.0;
}

void AudioSource::SetVolume(float value) {
    // std::clamp would let NaN through, and it would then spoil every sample it multiplies.
    volume_ = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

int64_t AudioSource::ClipFrames() const {
    const AudioClip* current = clip.get();
    return current ? current->samples() : 0;
}

float AudioSource::time() const {
    const AudioClip* current = clip.get();
    return current && current->frequency() > 0 ? static_cast<float>(position_ / current->frequency()) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
    const AudioClip* current = clip.get();
    if (!current || std::isnan(seconds)) return;
    // The cursor stops at the last frame, not past it: in a clip of 88200 frames at 44100 Hz, 5
    // seconds would be frame 220500 and becomes 88199. An empty clip gives 0.
    position_ = std::clamp(static_cast<double>(seconds) * current->frequency(), 0.0,
                           static_cast<double>(std::max<int64_t>(ClipFrames() - 1, 0)));
}

int64_t AudioSource::timeSamples() const {
    return static_cast<int64_t>(position_);
}

float AudioSource::EffectiveGain() const {
    if (mute) return 0.0f;
    float gain = volume_;
    if (const AudioMixerGroup* group = outputAudioMixerGroup.get()) gain *= group->Gain();
    return gain;
}

// Returns whether the source is still playing. fmod keeps the overshoot, so a loop stays in time:
// at 2300.5 in a clip of 1000 frames the cursor moves to 300.5. The length test avoids fmod by
// zero, which gives NaN.
bool AudioSource::WrapOrEnd() {
    const auto length = static_cast<double>(ClipFrames());
    if (position_ < length) return true;
    if (loop && length > 0.0) {
        position_ = std::fmod(position_, length);
        return true;
    }
    Stop();
    return false;
}

// Adds to the buffer rather than overwriting it, so sources sum. The clip's stated length decides
// when it ends, while the decoded length limits what is read; between the two the cursor moves on
// in silence.
void AudioSource::MixInto(float* mix, int64_t frames, double step, const PcmBuffer& pcm, float gain) {
    const int64_t available = pcm.frames();
    const auto length = static_cast<double>(ClipFrames());
    const int channels = pcm.channels;
    const int right = std::min(1, channels - 1);  // a mono clip feeds both sides
    const float* data = pcm.samples.data();
    for (int64_t i = 0; i < frames; ++i) {
        if (position_ >= length && !WrapOrEnd()) return;
        const auto at = static_cast<int64_t>(position_);
        if (at < available) {
            // Linear interpolation towards the next frame (the first again when looping).
            int64_t next = at + 1;
            // On the last decoded frame, a source that does not loop blends the frame with itself,
            // which also keeps b inside the data.
            if (next >= available) next = loop ? 0 : at;
            // At position 10.25 the fraction is 0.25, so samples 0.4 and 0.8 give 0.5.
            const auto fraction = static_cast<float>(position_ - static_cast<double>(at));
            const float* a = data + at * channels;
            const float* b = data + next * channels;
            const float left = (a[0] + (b[0] - a[0]) * fraction) * gain;
            mix[i * 2] += left;
            mix[i * 2 + 1] += right == 0 ? left : (a[right] + (b[right] - a[right]) * fraction) * gain;
        }
        position_ += step;
    }
    // The last step may have reached the end; checking now updates the play state in this call,
    // not the next.
    WrapOrEnd();
}

void AudioSource::Advance(int64_t frames, int outputRate, float* mix) {
    if (state_ != State::Playing || frames <= 0 || outputRate <= 0) return;
    const AudioClip* current = clip.get();
    if (!current) {
        Stop();  // the clip was unloaded under the source
        return;
    }
    // Clip frames per output frame: a 22050 Hz clip at 44100 Hz output moves 0.5 each time, which
    // also converts the sample rate.
    const double step = static_cast<double>(current->frequency()) / outputRate;
    if (mix != nullptr && !decodeFailed_) {
        // Decoding waits until a mix is wanted, and the samples are kept until the source has a
        // different clip.
        if (pcmClip_ != current || !pcm_) {
            try {
                pcm_ = AudioClipDecoder::Samples(*current);
                pcmClip_ = current;
            } catch (const std::exception& error) {
                // Reported once; the source keeps time but adds nothing to the mix.
                Log::Error(error.what());
                decodeFailed_ = true;
            }
        }
        if (pcm_ && pcmClip_ == current) {
            MixInto(mix, frames, step, *pcm_, EffectiveGain());
            return;
        }
    }
    // Without a mix the cursor jumps at once: 735 output frames at a step of 0.5 move it by 367.5.
    position_ += step * static_cast<double>(frames);
    WrapOrEnd();
}

void RegisterAudioSource() {
    Reflect::Class<AudioSource>("AudioSource")
        .Base<Behaviour>()
        .Field("clip", &AudioSource::clip)
        .Field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup)
        .Field("loop", &AudioSource::loop)
        .Field("mute", &AudioSource::mute)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Property("volume", &AudioSource::volume, &AudioSource::SetVolume)
        .Property("time", &AudioSource::time, &AudioSource::SetTime)
        .Property("timeSamples", &AudioSource::timeSamples)
        .Property("isPlaying", &AudioSource::isPlaying)
        .Property("isPaused", &AudioSource::isPaused)
        .Method("Play", &AudioSource::Play)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause)
        .Method("Stop", &AudioSource::Stop);
}

}  // namespace slg::platform
