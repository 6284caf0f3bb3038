// AudioTestClips: real sound files for the audio suites, written with libsndfile and read back as clips.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AudioClip.h"
#include "platform/audio/AudioFileWriter.h"

namespace slg::test {

// A sine of `hz` at `amplitude` (full scale 1), `seconds` long, in `channels` identical channels.
std::vector<float> Sine(double seconds, int rate, double hz, double amplitude, int channels = 1);
// The encoded bytes of those samples in a real file of that format.
std::vector<uint8_t> Encode(const std::vector<float>& samples, int channels, int rate,
                            platform::AudioFileWriter::Format format);
std::shared_ptr<platform::AudioClip> SineClip(
    const std::string& name, double seconds, int rate = 44100, double hz = 440.0, double amplitude = 0.5,
    platform::AudioFileWriter::Format format = platform::AudioFileWriter::Format::Wav16);
// Root mean square of interleaved samples, and its level in dB relative to full scale.
double Rms(const std::vector<float>& samples);
double Decibels(double rms);

}  // namespace slg::test
