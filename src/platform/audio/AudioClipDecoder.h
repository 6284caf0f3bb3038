// AudioClipDecoder: turns a clip's encoded bytes (WAVE or Ogg Vorbis) into float samples, once per clip.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace slg::platform {

class AudioClip;

// Interleaved samples in [-1, 1], `channels` per frame.
struct PcmBuffer {
    int channels = 0;
    int frequency = 0;
    std::vector<float> samples;

    int64_t frames() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
};

class AudioClipDecoder {
  public:
    // The clip's samples, decoded on first use and shared while the clip lives. Throws std::runtime_error
    // "<clip>: ..." when the bytes cannot be decoded.
    static std::shared_ptr<const PcmBuffer> Samples(const AudioClip& clip);
    // Decodes encoded bytes (any container libsndfile reads); `label` names them in errors.
    static PcmBuffer Decode(const std::vector<uint8_t>& bytes, const std::string& label);
    // Drops every cached decoding (tests).
    static void ResetForTests();
};

}  // namespace slg::platform
