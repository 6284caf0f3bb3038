// slg-tones: writes a generated sound clip.
//   slg-tones music FILE.ogg [SECONDS]   the title music as Ogg Vorbis (6 s by default)
//   slg-tones click FILE.wav             a short click as 16-bit WAV
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "ToneSynth.h"
#include "platform/audio/AudioFileWriter.h"

namespace {

constexpr int kSampleRate = 44100;

int Usage() {
    std::cerr << "usage: slg-tones music FILE.ogg [SECONDS] | slg-tones click FILE.wav\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using slg::platform::AudioFileWriter;
    if (argc < 3) return Usage();
    const std::string kind = argv[1];
    const std::string path = argv[2];
    try {
        if (kind == "music") {
            const double seconds = argc > 3 ? std::atof(argv[3]) : 6.0;
            if (!(seconds > 0.0 && seconds <= 600.0)) return Usage();
            const auto music = slg::ToneSynth::TitleMusic(seconds, kSampleRate);
            AudioFileWriter::Write(path, music.samples(), 2, kSampleRate, AudioFileWriter::Format::OggVorbis);
        } else if (kind == "click") {
            AudioFileWriter::WriteWav(path, slg::ToneSynth::Click(kSampleRate).samples(), 2, kSampleRate);
        } else {
            return Usage();
        }
    } catch (const std::exception& error) {
        std::cerr << "slg-tones: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
