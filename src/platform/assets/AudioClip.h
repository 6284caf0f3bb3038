// AudioClip: a sound file with the facts read from its headers (length, samples, channels, rate).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Asset.h"

namespace slg::platform {

class AudioClip : public Asset {
  public:
    enum class Encoding { Wav, OggVorbis };

    // Reads the headers of RIFF/WAVE or Ogg Vorbis bytes; throws AssetError "<name>: ..." for anything
    // else or a damaged header.
    static std::shared_ptr<AudioClip> Decode(const std::string& name, std::vector<uint8_t> bytes);
    static std::shared_ptr<AudioClip> DecodeWav(const std::string& name, std::vector<uint8_t> bytes);
    static std::shared_ptr<AudioClip> DecodeOgg(const std::string& name, std::vector<uint8_t> bytes);

    const char* TypeName() const override { return "AudioClip"; }

    float length() const { return frequency_ > 0 ? static_cast<float>(samples_) / frequency_ : 0.0f; }
    int64_t samples() const { return samples_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    Encoding encoding() const { return encoding_; }
    // The encoded file, for a player that decodes it.
    const std::vector<uint8_t>& bytes() const { return bytes_; }

  protected:
    void ReleaseData() override { std::vector<uint8_t>().swap(bytes_); }

  private:
    AudioClip(std::string name, std::vector<uint8_t> bytes, Encoding encoding, int64_t samples, int channels,
              int frequency);

    std::vector<uint8_t> bytes_;
    Encoding encoding_;
    int64_t samples_;
    int channels_;
    int frequency_;
};

}  // namespace slg::platform
