// AudioFileWriter: writes float samples as a sound file (16-bit PCM WAV, or Ogg Vorbis for tools that
// make compressed clips).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace slg::platform {

class AudioFileWriter {
  public:
    enum class Format { Wav16, OggVorbis };

    // The stream serial of every Ogg file written (the encoder would pick a random one).
    static constexpr uint32_t kOggSerial = 0x534c4701;

    // Interleaved samples with `channels` per frame; values beyond full scale are clipped; the same
    // samples always give the same bytes. Throws
    // std::runtime_error "<path>: ..." when the file cannot be written.
    static void Write(const std::string& path, const std::vector<float>& samples, int channels,
                      int sampleRate, Format format);
    static void WriteWav(const std::string& path, const std::vector<float>& samples, int channels,
                         int sampleRate) {
        Write(path, samples, channels, sampleRate, Format::Wav16);
    }
};

}  // namespace slg::platform
