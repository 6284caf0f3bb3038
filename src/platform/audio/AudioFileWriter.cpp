// AudioFileWriter: libsndfile with clipping on, so loud mixes saturate instead of wrapping around.
#include "platform/audio/AudioFileWriter.h"

#include "platform/audio/OggPageStamp.h"

#include <sndfile.h>

#include <stdexcept>

namespace slg::platform {

void AudioFileWriter::Write(const std::string& path, const std::vector<float>& samples, int channels,
                            int sampleRate, Format format) {
    if (channels <= 0 || sampleRate <= 0) throw std::runtime_error(path + ": no channels or no sample rate");
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = sampleRate;
    info.format =
        format == Format::Wav16 ? (SF_FORMAT_WAV | SF_FORMAT_PCM_16) : (SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) throw std::runtime_error(path + ": cannot write: " + sf_strerror(nullptr));
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    if (format == Format::OggVorbis) {
        double quality = 0.4;
        sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof(quality));
    }
    const auto frames = static_cast<sf_count_t>(samples.size() / static_cast<size_t>(channels));
    const sf_count_t written = frames > 0 ? sf_writef_float(file, samples.data(), frames) : 0;
    const std::string error = written != frames ? sf_strerror(file) : "";
    if (sf_close(file) != 0 || written != frames) throw std::runtime_error(path + ": write failed: " + error);
    // Each file holds one stream, so any fixed serial will do; a fixed one makes the bytes repeatable.
    if (format == Format::OggVorbis) OggPageStamp::SetSerial(path, kOggSerial);
}

}  // namespace slg::platform
