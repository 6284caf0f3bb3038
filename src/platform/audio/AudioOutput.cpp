// AudioOutput: the source list, the stepping with carried fractions, and the offline mix buffer.
#include "platform/audio/AudioOutput.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioFileWriter.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Time.h"
#include "platform/reflect/Reflect.h"
#include "platform/runtime/Engine.h"

namespace slg::platform {

namespace {

struct OutputState {
    std::vector<AudioSource*> sources;
    bool stepping = false;  // the update system is installed (for the whole process)
    bool capturing = false;
    int rate = AudioOutput::kDefaultRate;
    double elapsedSeconds = 0.0;  // stepped time since the timeline started
    int64_t frames = 0;           // output frames handed out since then
    std::vector<float> mix;
};

OutputState& State() {
    static OutputState state;
    return state;
}

}  // namespace

void AudioOutput::EnsureStepping() {
    auto& state = State();
    if (state.stepping) return;
    state.stepping = true;
    Engine::AddUpdateSystem([] { Step(Time::unscaledDeltaTime()); });
}

void AudioOutput::Add(AudioSource* source) {
    EnsureStepping();
    auto& list = State().sources;
    if (std::find(list.begin(), list.end(), source) == list.end()) list.push_back(source);
}

void AudioOutput::Remove(AudioSource* source) {
    auto& list = State().sources;
    list.erase(std::remove(list.begin(), list.end(), source), list.end());
}

const std::vector<AudioSource*>& AudioOutput::sources() {
    return State().sources;
}

void AudioOutput::Step(double seconds) {
    auto& state = State();
    if (!(seconds > 0.0)) return;
    // Frames are counted from the total time, so rounding never drifts however the time is sliced.
    state.elapsedSeconds += seconds;
    const auto target = static_cast<int64_t>(std::llround(state.elapsedSeconds * state.rate));
    const int64_t frames = target - state.frames;
    if (frames <= 0) return;
    state.frames = target;
    float* mix = nullptr;
    if (state.capturing) {
        const size_t start = state.mix.size();
        state.mix.resize(start + static_cast<size_t>(frames) * 2, 0.0f);
        mix = state.mix.data() + start;
    }
    const int frame = Time::frameCount();
    // A copy: a source may be disabled while the list is walked (none of this runs callbacks, but the
    // copy keeps the walk safe if that ever changes).
    const std::vector<AudioSource*> sources = state.sources;
    for (AudioSource* source : sources) {
        // A source started in this frame's Update starts sounding with the next step.
        if (source->playFrame() == frame) continue;
        source->Advance(frames, state.rate, mix);
    }
}

void AudioOutput::StartCapture(int sampleRate) {
    // The timeline runs from the capture's start, before any source exists.
    EnsureStepping();
    auto& state = State();
    state.capturing = true;
    state.rate = sampleRate > 0 ? sampleRate : kDefaultRate;
    state.mix.clear();
    state.elapsedSeconds = 0.0;
    state.frames = 0;
}

void AudioOutput::StopCapture() {
    State().capturing = false;
}

bool AudioOutput::capturing() {
    return State().capturing;
}

int AudioOutput::sampleRate() {
    return State().rate;
}

const std::vector<float>& AudioOutput::captured() {
    return State().mix;
}

int64_t AudioOutput::capturedFrames() {
    return static_cast<int64_t>(State().mix.size() / 2);
}

void AudioOutput::WriteCapture(const std::string& path) {
    AudioFileWriter::WriteWav(path, State().mix, 2, State().rate);
}

void AudioOutput::ResetForTests() {
    auto& state = State();
    const bool stepping = state.stepping;
    state = OutputState{};
    state.stepping = stepping;
}

void RegisterAudioOutput() {
    Reflect::Class<AudioOutput>("AudioOutput")
        .StaticMethod("capturing", &AudioOutput::capturing)
        .StaticMethod("capturedFrames", &AudioOutput::capturedFrames)
        .StaticMethod("sampleRate", &AudioOutput::sampleRate);
}

}  // namespace slg::platform
