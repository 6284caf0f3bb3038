// ToneSynth: sine notes with a soft attack and decay, laid on a stereo timeline. Enough to make a few
// seconds of recognisable music or a click without shipping recorded sound.
#pragma once

#include <vector>

namespace slg {

class ToneSynth {
  public:
    ToneSynth(double seconds, int sampleRate);

    // Adds a note of `hz` from `start` for `length` seconds at `amplitude`, panned from -1 (left) to 1.
    void Note(double start, double length, double hz, double amplitude, double pan = 0.0);
    // Interleaved stereo samples.
    const std::vector<float>& samples() const { return samples_; }
    int sampleRate() const { return rate_; }

    // The title music: a pentatonic tune over a held fifth, `seconds` long.
    static ToneSynth TitleMusic(double seconds, int sampleRate);
    // A short wooden click for buttons and page turns.
    static ToneSynth Click(int sampleRate);

  private:
    int rate_;
    std::vector<float> samples_;
};

}  // namespace slg
