// The offline mix: what plays is summed at the mixer groups' gains into a buffer, written as WAV.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <string>

#include "AudioTestClips.h"
#include "platform/assets/AssetError.h"
#include "platform/assets/AudioMixer.h"
#include "platform/audio/AudioClipDecoder.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/SceneObject.h"
#include "support/AssetFiles.h"
#include "support/EngineFixture.h"

namespace slg::test {
namespace {

using platform::AssetRef;
using platform::AudioClip;
using platform::AudioMixer;
using platform::AudioOutput;
using platform::AudioSource;

// Renders sources offline and measures the resulting level in decibels, or reads back the written
// WAV. A test starts a capture, creates sources, plays them and advances time with Step(), which
// is what fills the capture buffer with interleaved stereo floats. Levels come from the source's
// volume, its group and the parent groups, all taken from this description. The output and the
// clip decoder keep static state, so SetUp resets both and decodes a fresh mixer for each test.
constexpr const char* kMixerJson = R"({
  "groups": [{"name": "Master"}, {"name": "BGM", "parent": "Master"}, {"name": "EFT", "parent": "Master"},
             {"name": "Quiet", "parent": "Master", "volume": -6.0206}],
  "exposed": {"BGM_Volume": {"group": "BGM", "default": 0}, "EFT_Volume": {"group": "EFT", "default": 0},
              "Master_Volume": {"group": "Master"}, "Loose": 3}
})";

class AudioMixTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        AudioOutput::ResetForTests();
        platform::AudioClipDecoder::ResetForTests();
        mixer_ = AudioMixer::Decode("AudioMixer", ToBytes(kMixerJson));
    }

    AssetRef<platform::AudioMixerGroup> Group(const std::string& name) const {
        // at(0) throws when no group matches, so a mistyped name ends the test instead of reading
        // past the end.
        return mixer_->FindMatchingGroups(name).at(0);
    }

    // Plays a looping 440 Hz tone into `group` for one second of frames and returns the mix.
    std::vector<float> RenderOneSecond(const std::string& group, float volume = 1.0f) {
        // Capture starts before Play, so the first frame of sound is part of the mix.
        AudioOutput::StartCapture(44100);
        auto* source = platform::SceneObject::Create("speaker")->AddComponent<AudioSource>();
        source->clip = AssetRef<AudioClip>(tone_);
        // The clip lasts only 0.5 s and has to repeat to fill the second. It holds 440 * 0.5 = 220
        // whole cycles, so the repeats join without a jump.
        source->loop = true;
        source->SetVolume(volume);
        if (!group.empty()) source->outputAudioMixerGroup = Group(group);
        source->Play();
        // 60 steps of 1/60 s give 44100 frames, which is 88200 floats for the two sides.
        for (int i = 0; i < 60; ++i) Step(1.0 / 60);
        source->Stop();
        AudioOutput::StopCapture();
        return AudioOutput::captured();
    }

    std::shared_ptr<AudioMixer> mixer_;
    std::shared_ptr<AudioClip> tone_ = SineClip("tone", 0.5, 44100, 440.0, 0.5);
};

TEST_F(AudioMixTest, HalfGainLowersTheRenderedLevelBy602Decibels) {
    // The unchanged level is the baseline; the cases below are compared with it rather than with
    // an absolute value.
    const double full = Decibels(Rms(RenderOneSecond("BGM")));
    // A 0.5 sine has an RMS of 0.5 / sqrt(2): -9.03 dB; a mono clip feeds both sides equally.
    EXPECT_NEAR(full, -9.0309, 0.01);
    struct Case {
        const char* how;
        std::function<std::vector<float>()> render;
    };
    // Each render is kept in a lambda and runs only in the loop below. Parameters are cleared
    // before the lambda returns, or their reduction would add to the next case.
    const Case cases[] = {
        {"the group's exposed parameter",
         [&] {
             mixer_->SetFloat("BGM_Volume", -6.0206f);
             auto mix = RenderOneSecond("BGM");
             mixer_->ClearFloat("BGM_Volume");
             return mix;
         }},
        {"the parent group's parameter",
         [&] {
             mixer_->SetFloat("Master_Volume", -6.0206f);
             auto mix = RenderOneSecond("EFT");
             mixer_->ClearFloat("Master_Volume");
             return mix;
         }},
        {"a group's fixed volume", [&] { return RenderOneSecond("Quiet"); }},
        {"the source's volume", [&] { return RenderOneSecond("BGM", 0.5f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Halving the amplitude is 20 * log10(0.5) = -6.0206 dB, whichever of the four places the
        // gain is applied in.
        EXPECT_NEAR(Decibels(Rms(c.render())) - full, -6.0206, 0.01);
    }
}

TEST_F(AudioMixTest, SourcesAddUpAndSilenceFillsTheTimeline) {
    AudioOutput::StartCapture(1000);
    Step(0.5);  // nothing plays: silence, still half a second of it
    auto* first = platform::SceneObject::Create("a")->AddComponent<AudioSource>();
    auto* second = platform::SceneObject::Create("b")->AddComponent<AudioSource>();
    const auto clip = SineClip("tone", 1.0, 1000, 50.0, 0.25);
    // Both sources start before the same Step, so their tones run in phase and the amplitudes add
    // fully.
    for (auto* source : {first, second}) {
        source->clip = AssetRef<AudioClip>(clip);
        source->Play();
    }
    Step(0.5);
    const auto& mix = AudioOutput::captured();
    // Two steps of 0.5 s at 1000 Hz make 1000 frames. With two floats per frame, the first 500
    // silent frames are the first 1000 floats, where the buffer is split below.
    ASSERT_EQ(AudioOutput::capturedFrames(), 1000);
    const std::vector<float> silent(mix.begin(), mix.begin() + 1000);
    const std::vector<float> sounding(mix.begin() + 1000, mix.end());
    EXPECT_EQ(Rms(silent), 0.0);
    // Two equal tones in phase: twice the amplitude, +6.02 dB over one (0.25 / sqrt(2)).
    EXPECT_NEAR(Decibels(Rms(sounding)), Decibels(0.5 / std::sqrt(2.0)), 0.05);
}

TEST_F(AudioMixTest, TheWrittenWavHoldsEveryFrameOfTheRun) {
    TempFolder folder;
    const auto path = (folder / "mix.wav").string();
    // The rate differs from the clip's 44100 Hz, so the tone has to be resampled on its way into
    // the mix.
    AudioOutput::StartCapture(48000);
    auto* source = platform::SceneObject::Create("speaker")->AddComponent<AudioSource>();
    source->clip = AssetRef<AudioClip>(tone_);
    source->Play();
    // Uneven frames: the frame count comes from the total time, never drifting.
    const double steps[] = {1.0 / 60, 1.0 / 30, 0.0173, 1.0 / 60, 0.2501, 0.1};
    double total = 0.0;
    for (int round = 0; round < 5; ++round) {
        for (double s : steps) {
            Step(s);
            total += s;
        }
    }
    AudioOutput::WriteCapture(path);
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    std::vector<float> back(static_cast<size_t>(info.frames) * 2);
    sf_readf_float(file, back.data(), info.frames);
    sf_close(file);
    // One round of steps adds up to about 0.43407 s, five rounds to 2.17033 s, and that times
    // 48000 gives 104176 frames. Rounding each step by itself could drift away from this.
    EXPECT_EQ(info.frames, std::llround(total * 48000));
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.samplerate, 48000);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    // The half-second tone is in the file, then silence.
    const std::vector<float> tone(back.begin() + 2 * 4800, back.begin() + 2 * 19200);
    // Frames 4800 to 19200 cover 0.1 s to 0.4 s, well inside the tone, so its start and end do not
    // affect the level.
    EXPECT_NEAR(Decibels(Rms(tone)), -9.0309, 0.05);
    // The last 0.1 s of the run, long after the tone has ended, since this source does not loop.
    const std::vector<float> after(back.end() - 2 * 4800, back.end());
    EXPECT_EQ(Rms(after), 0.0);
}

TEST_F(AudioMixTest, MixerDescriptionsBindParametersToGroups) {
    // The link is written on the exposed parameter, and decoding makes it known to the group.
    EXPECT_EQ(Group("BGM")->volumeParameter(), "BGM_Volume");
    EXPECT_EQ(Group("Quiet")->volumeDb(), -6.0206f);
    mixer_->SetFloat("EFT_Volume", -20.0f);
    // 10^(-20 / 20) = 0.1. Master_Volume has no default and must leave the level unchanged for
    // this to hold.
    EXPECT_FLOAT_EQ(Group("EFT")->Gain(), 0.1f);
    float loose = 0.0f;
    // A bare number in "exposed" gives a parameter tied to no group; it can still be read.
    EXPECT_TRUE(mixer_->GetFloat("Loose", loose));
    EXPECT_EQ(loose, 3.0f);
    // A parameter bound to a group that does not exist is refused, and so is a volume that is not
    // a number.
    EXPECT_THROW(AudioMixer::Decode("bad", ToBytes(R"({"groups": [{"name": "A"}],
                                                        "exposed": {"V": {"group": "Nowhere"}}})")),
                 platform::AssetError);
    EXPECT_THROW(AudioMixer::Decode("bad", ToBytes(R"({"groups": [{"name": "A", "volume": "loud"}]})")),
                 platform::AssetError);
}

}  // namespace
}  // namespace slg::test
