// The offline mix: AudioSource::Advance adding 16 looping sources into one second of stereo output,
// against a plain reference loop that adds pre-decoded samples at a fixed gain with no interpolation,
// no group lookup and no end handling (the least any mixer must do).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "RatioReporter.h"
#include "platform/assets/AudioClip.h"
#include "platform/audio/AudioClipDecoder.h"
#include "platform/audio/AudioFileWriter.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Log.h"
#include "platform/scene/SceneObject.h"

using namespace slg::platform;

namespace {

constexpr int kOutputRate = 44100;
constexpr int kSources = 16;

std::shared_ptr<AudioClip> ToneClip(int rate) {
    std::vector<float> samples(static_cast<size_t>(rate) / 2);  // half a second: every source wraps
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.2f * std::sin(static_cast<float>(i) * 0.05f);
    const std::string path = "/tmp/slg-bench-tone-" + std::to_string(rate) + ".wav";
    AudioFileWriter::WriteWav(path, samples, 1, rate);
    FILE* file = std::fopen(path.c_str(), "rb");
    std::vector<uint8_t> bytes;
    for (int c; (c = std::fgetc(file)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(file);
    std::remove(path.c_str());
    return AudioClip::Decode("tone", std::move(bytes));
}

// Argument: the clip's sample rate (equal to the output's, or half of it so the mix resamples).
void BM_Mix(benchmark::State& state) {
    const auto clip = ToneClip(static_cast<int>(state.range(0)));
    std::vector<AudioSource*> sources;
    for (int i = 0; i < kSources; ++i) {
        auto* source = SceneObject::Create("speaker")->AddComponent<AudioSource>();
        source->clip = AssetRef<AudioClip>(clip);
        source->loop = true;
        source->SetVolume(0.5f);
        source->Play();
        sources.push_back(source);
    }
    std::vector<float> mix(static_cast<size_t>(kOutputRate) * 2);
    for (auto _ : state) {
        std::fill(mix.begin(), mix.end(), 0.0f);
        for (AudioSource* source : sources) source->Advance(kOutputRate, kOutputRate, mix.data());
        benchmark::DoNotOptimize(mix.data());
    }
    for (AudioSource* source : sources) Object::DestroyImmediate(source->gameObject());
}
BENCHMARK(BM_Mix)->Arg(kOutputRate)->Arg(kOutputRate / 2)->Unit(benchmark::kMicrosecond);

void BM_MixReference(benchmark::State& state) {
    const auto clip = ToneClip(static_cast<int>(state.range(0)));
    const auto pcm = AudioClipDecoder::Samples(*clip);
    const double step = static_cast<double>(state.range(0)) / kOutputRate;
    std::vector<double> positions(kSources, 0.0);
    std::vector<float> mix(static_cast<size_t>(kOutputRate) * 2);
    const auto frames = static_cast<double>(pcm->frames());
    for (auto _ : state) {
        std::fill(mix.begin(), mix.end(), 0.0f);
        for (double& position : positions) {
            for (int i = 0; i < kOutputRate; ++i) {
                const float sample = pcm->samples[static_cast<size_t>(position)] * 0.5f;
                mix[static_cast<size_t>(i) * 2] += sample;
                mix[static_cast<size_t>(i) * 2 + 1] += sample;
                position += step;
                if (position >= frames) position -= frames;
            }
        }
        benchmark::DoNotOptimize(mix.data());
    }
}
BENCHMARK(BM_MixReference)->Arg(kOutputRate)->Arg(kOutputRate / 2)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    Log::SetConsole(false);
    return slg::bench::RunWithRatios(argc, argv);
}
