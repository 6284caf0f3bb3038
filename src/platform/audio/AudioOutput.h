// AudioOutput: the engine's audio step and its output. There is no sound device: each frame the step
// moves every playing source on by the frame's unscaled time, and while a capture runs it mixes what
// plays into a stereo buffer at the capture's rate (the offline mix), which can be written as a WAV file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace slg::platform {

class AudioSource;

class AudioOutput {
  public:
    static constexpr int kDefaultRate = 44100;

    // Enabled sources, in the order they were enabled (AudioSource calls these).
    static void Add(AudioSource* source);
    static void Remove(AudioSource* source);
    static const std::vector<AudioSource*>& sources();

    // One audio step of `seconds` (the frame loop calls it after Update with the unscaled delta time).
    // The cursor moves by whole output frames; the fraction left over carries into the next step.
    static void Step(double seconds);

    // Starts the offline mix: from the next step on, what plays is added into a fresh buffer.
    static void StartCapture(int sampleRate = kDefaultRate);
    static void StopCapture();
    static bool capturing();
    static int sampleRate();
    // The mix so far: interleaved stereo samples (left, right), unclipped.
    static const std::vector<float>& captured();
    static int64_t capturedFrames();
    // Writes the mix so far as 16-bit PCM WAV (clipped to full scale). Throws std::runtime_error.
    static void WriteCapture(const std::string& path);

    // No sources, no capture, no carried fraction.
    static void ResetForTests();

  private:
    static void EnsureStepping();
};

void RegisterAudioOutput();

}  // namespace slg::platform
