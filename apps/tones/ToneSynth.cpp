// ToneSynth: additive sines with a short linear attack and an exponential decay.
#include "ToneSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace slg {

ToneSynth::ToneSynth(double seconds, int sampleRate)
    : rate_(sampleRate), samples_(static_cast<size_t>(std::llround(seconds * sampleRate)) * 2, 0.0f) {}

void ToneSynth::Note(double start, double length, double hz, double amplitude, double pan) {
    constexpr double kAttack = 0.01;  // seconds: no click at the note's start
    const auto first = static_cast<size_t>(std::max(0.0, start * rate_));
    const auto count = static_cast<size_t>(length * rate_);
    const double left = amplitude * std::sqrt((1.0 - pan) / 2.0);
    const double right = amplitude * std::sqrt((1.0 + pan) / 2.0);
    for (size_t i = 0; i < count && (first + i) * 2 + 1 < samples_.size(); ++i) {
        const double t = static_cast<double>(i) / rate_;
        const double envelope = std::min(1.0, t / kAttack) * std::exp(-3.0 * t / length) * (1.0 - t / length);
        // A touch of the octave makes the tone rounder than a bare sine.
        const double wave =
            std::sin(2.0 * std::numbers::pi * hz * t) + 0.25 * std::sin(4.0 * std::numbers::pi * hz * t);
        samples_[(first + i) * 2] += static_cast<float>(wave * envelope * left);
        samples_[(first + i) * 2 + 1] += static_cast<float>(wave * envelope * right);
    }
}

ToneSynth ToneSynth::TitleMusic(double seconds, int sampleRate) {
    ToneSynth synth(seconds, sampleRate);
    // D major pentatonic, eighth notes at 120 beats a minute.
    const double scale[] = {293.66, 329.63, 369.99, 440.00, 493.88, 587.33};
    const int tune[] = {0, 2, 3, 5, 4, 3, 2, 3, 1, 2, 4, 3, 2, 1, 0, 2};
    constexpr double kStep = 0.25;
    int step = 0;
    for (double at = 0.0; at + kStep <= seconds; at += kStep, ++step) {
        const int note = tune[step % std::size(tune)];
        synth.Note(at, kStep * 1.8, scale[note], 0.18, note % 2 == 0 ? -0.3 : 0.3);
    }
    // The held fifth under it, renewed every two seconds.
    for (double at = 0.0; at < seconds; at += 2.0) {
        synth.Note(at, std::min(2.2, seconds - at), 146.83, 0.10, -0.1);
        synth.Note(at, std::min(2.2, seconds - at), 220.00, 0.07, 0.1);
    }
    return synth;
}

ToneSynth ToneSynth::Click(int sampleRate) {
    ToneSynth synth(0.08, sampleRate);
    synth.Note(0.0, 0.08, 1760.0, 0.3);
    synth.Note(0.0, 0.05, 880.0, 0.3);
    return synth;
}

}  // namespace slg
