// AudioTestClips: sines written to a temporary file and read back.
#include "AudioTestClips.h"

#include <cmath>
#include <numbers>

#include "support/AssetFiles.h"

namespace slg::test {

// Makes test tones and measures their level. Sine's interleaved floats go through Encode, which
// writes a real file in a temporary folder and returns its bytes, and SineClip decodes such bytes
// into a mono clip. The frame count is rounded to the nearest whole frame, so 0.5 s at 22050 gives
// 11025 frames.
std::vector<float> Sine(double seconds, int rate, double hz, double amplitude, int channels) {
    const auto frames = static_cast<size_t>(std::llround(seconds * rate));
    std::vector<float> samples(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i) {
        const double value =
            amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate);
        for (int c = 0; c < channels; ++c)
            samples[i * static_cast<size_t>(channels) + c] = static_cast<float>(value);
    }
    return samples;
}

std::vector<uint8_t> Encode(const std::vector<float>& samples, int channels, int rate,
                            platform::AudioFileWriter::Format format) {
    TempFolder folder;
    // One neutral name serves every format, because the writer is told the format by argument.
    const auto path = folder / "clip.bin";
    platform::AudioFileWriter::Write(path.string(), samples, channels, rate, format);
    return ReadFile(path);
}

std::shared_ptr<platform::AudioClip> SineClip(const std::string& name, double seconds, int rate, double hz,
                                              double amplitude, platform::AudioFileWriter::Format format) {
    return platform::AudioClip::Decode(name, Encode(Sine(seconds, rate, hz, amplitude), 1, rate, format));
}

double Rms(const std::vector<float>& samples) {
    // Without this, an empty capture would divide zero by zero and return NaN.
    if (samples.empty()) return 0.0;
    double sum = 0.0;
    for (float s : samples) sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

double Decibels(double rms) {
    // The factor is 20 because rms is an amplitude, not a power: 1.0 gives 0 dB, 0.5 about -6 dB,
    // and 0 gives minus infinity.
    return 20.0 * std::log10(rms);
}

}  // namespace slg::test
