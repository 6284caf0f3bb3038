// The audio source's cursor on the engine clock, its play states, and clip decoding through libsndfile.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "AudioTestClips.h"
#include "platform/audio/AudioClipDecoder.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/OggPageStamp.h"
#include "platform/base/Time.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/scene/SceneObject.h"
#include "support/AssetFiles.h"
#include "support/EngineFixture.h"

namespace slg::test {
namespace {

using platform::AssetRef;
using platform::AudioClip;
using platform::AudioClipDecoder;
using platform::AudioFileWriter;
using platform::AudioOutput;
using platform::AudioSource;

// Drives audio sources through engine steps and checks where their cursor stands, which play state
// they report and what reaches the output. SetUp runs the engine fixture first, then resets the
// output and the decoder, whose static state the tests share. MakeSource puts a source on a new
// scene object, and Step moves the clock that its cursor follows. The decoding tests need no
// source: they encode a sine, decode it through AudioClip and compare the samples with the ones
// that were written.
class AudioSourceTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        AudioOutput::ResetForTests();
        AudioClipDecoder::ResetForTests();
    }

    // A null clip is a valid argument and gives a source with nothing to play. Callers use the
    // returned component without deleting it.
    AudioSource* MakeSource(const std::shared_ptr<AudioClip>& clip, bool loop = false) {
        auto* source = platform::SceneObject::Create("speaker")->AddComponent<AudioSource>();
        source->clip = AssetRef<AudioClip>(clip);
        source->loop = loop;
        return source;
    }
};

TEST_F(AudioSourceTest, DecodesWavAndOggIntoTheSamplesThatWereWritten) {
    struct Case {
        AudioFileWriter::Format format;
        int channels;
        int rate;
        double tolerance;  // largest sample difference allowed (lossy Vorbis is looser)
    };
    // The limit for 16-bit files is two quantisation steps, as one step is 1/32768 of full scale.
    const Case cases[] = {
        {AudioFileWriter::Format::Wav16, 1, 22050, 1.0 / 16384},
        {AudioFileWriter::Format::Wav16, 2, 44100, 1.0 / 16384},
        {AudioFileWriter::Format::OggVorbis, 1, 44100, 0.05},
        {AudioFileWriter::Format::OggVorbis, 2, 48000, 0.05},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "channels " << c.channels << " rate " << c.rate);
        const auto written = Sine(0.5, c.rate, 440.0, 0.5, c.channels);
        const auto clip = AudioClip::Decode("tone", Encode(written, c.channels, c.rate, c.format));
        const auto pcm = AudioClipDecoder::Samples(*clip);
        EXPECT_EQ(pcm->channels, c.channels);
        EXPECT_EQ(pcm->frequency, c.rate);
        ASSERT_EQ(pcm->frames(), clip->samples());
        // Fatal on a mismatch, because the loop below indexes pcm->samples by the size of written.
        // The vector counts interleaved values, not frames: half a second of stereo at 44100 is
        // 22050 frames but 44100 values.
        ASSERT_EQ(pcm->samples.size(), written.size());
        double worst = 0.0;
        // The middle of the clip: encoders may smear the first and last few milliseconds.
        for (size_t i = written.size() / 4; i < written.size() * 3 / 4; ++i)
            worst = std::max(worst, std::fabs(static_cast<double>(pcm->samples[i] - written[i])));
        EXPECT_LT(worst, c.tolerance);
        // Compares the pointers, not the audio: the second call has to hand out the object that
        // the first one made.
        EXPECT_EQ(AudioClipDecoder::Samples(*clip), pcm) << "decoded once per clip";
    }
}

TEST_F(AudioSourceTest, OggFilesOfTheSameSamplesAreTheSameBytesAndStillDecode) {
    // The encoder draws a random stream serial; the writer stamps a fixed one and fixes each page's
    // checksum (a wrong checksum makes the reader skip the page, and the clip would come back short).
    const auto samples = Sine(1.0, 44100, 440.0, 0.5, 2);
    const auto first = Encode(samples, 2, 44100, AudioFileWriter::Format::OggVorbis);
    const auto second = Encode(samples, 2, 44100, AudioFileWriter::Format::OggVorbis);
    // Keeps the reads of bytes 14 to 17 below inside the buffer.
    ASSERT_GT(first.size(), 58u);
    EXPECT_EQ(first, second);
    // An Ogg page header holds its serial in bytes 14 to 17, lowest byte first. The top byte is
    // widened to unsigned before the shift, since a plain uint8_t becomes an int and a value of
    // 128 or more would be shifted into the sign bit.
    const uint32_t serial = first[14] | first[15] << 8 | first[16] << 16 | uint32_t{first[17]} << 24;
    EXPECT_EQ(serial, AudioFileWriter::kOggSerial);
    const auto clip = AudioClip::Decode("stamped", first);
    EXPECT_EQ(AudioClipDecoder::Samples(*clip)->frames(), 44100);

    TempFolder folder;
    const auto notOgg = folder / "not.ogg";
    // These 21 bytes begin with the capture pattern of an Ogg page but are shorter than the
    // 27-byte fixed part of its header, so there is no whole page to stamp.
    WriteFile(notOgg, std::string("OggS but then nothing"));
    EXPECT_THROW(platform::OggPageStamp::SetSerial(notOgg.string(), 1), std::runtime_error);
}

TEST_F(AudioSourceTest, DamagedAudioIsAnErrorAndTheSourceStillKeepsTime) {
    EXPECT_THROW(AudioClipDecoder::Decode({'R', 'I', 'F', 'F', 0, 0}, "broken"), std::runtime_error);
    // Headers that parse, audio that does not: the mix leaves it out, the cursor still moves.
    const auto clip = AudioClip::Decode("filler", MakeOggVorbis(1, 1000, 1000));
    auto* source = MakeSource(clip);
    AudioOutput::StartCapture(1000);
    source->Play();
    Step(0.25);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.25f, 1e-6);
    // isPlaying and time read as they would for a good clip, so the log entry with the clip's name
    // is what points to the damage.
    EXPECT_TRUE(log_->Contains("filler"));
    EXPECT_EQ(Rms(AudioOutput::captured()), 0.0);
}

TEST_F(AudioSourceTest, TheCursorFollowsUnscaledTimeAndAClipStopsAtItsEnd) {
    auto* source = MakeSource(SineClip("one second", 1.0, 1000));
    platform::Time::SetTimeScale(0.0f);  // paused game time does not pause the music
    source->Play();
    // Three quarters of a second at 1000 samples per second put the cursor on sample 750.
    for (int i = 0; i < 3; ++i) Step(0.25);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.75f, 1e-6);
    EXPECT_EQ(source->timeSamples(), 750);
    // The fourth quarter brings the cursor to exactly 1.0 s, the clip's length: reaching the end
    // is enough to stop, without passing it. A source that ran out is stopped and rewound, not
    // paused.
    Step(0.25);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(source->isPaused());
    EXPECT_EQ(source->time(), 0.0f);
}

TEST_F(AudioSourceTest, PlayStatesKeepOrResetTheCursor) {
    auto* source = MakeSource(SineClip("one second", 1.0, 1000), /*loop=*/true);
    source->Play();
    Step(0.5);
    source->Pause();
    Step(0.5);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->isPaused());
    EXPECT_NEAR(source->time(), 0.5f, 1e-6) << "a paused source holds its place";
    source->UnPause();
    // The cursor goes on from 0.5 to 1.25 s, which is 0.25 s into the second pass of the
    // one-second clip.
    Step(0.75);
    EXPECT_NEAR(source->time(), 0.25f, 1e-6) << "a looping clip wraps";
    EXPECT_TRUE(source->isPlaying());
    source->Play();
    EXPECT_EQ(source->time(), 0.0f) << "Play starts over";
    source->Stop();
    Step(0.5);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
    // The source is stopped here, so Play keeps the 0.4 s and the step brings it to 0.5. The Play
    // call further up hit a source that was already playing and sent its cursor back to 0.
    source->SetTime(0.4f);
    source->Play();
    Step(0.1);
    EXPECT_NEAR(source->time(), 0.5f, 1e-6) << "a time set while stopped is where Play begins";
}

// Asks its target to play from inside a frame's Update.
class Starter : public platform::MonoBehaviour {
  public:
    AudioSource* target = nullptr;

  protected:
    void Update() override {
        if (target) target->Play();
        // Makes this a single start. If the target stayed set, the next frame would call Play
        // again and put the cursor back to 0.
        target = nullptr;
    }
};

TEST_F(AudioSourceTest, ASourceStartedDuringAFrameSoundsFromTheNextStep) {
    auto* source = MakeSource(SineClip("one second", 1.0, 1000));
    auto* starter = platform::SceneObject::Create("starter")->AddComponent<Starter>();
    starter->target = source;
    // Play is called in the middle of this step, so the source already counts as playing
    // afterwards although its cursor has not moved.
    Step(0.25);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f) << "the time before the frame was spent before Play";
    Step(0.25);
    EXPECT_NEAR(source->time(), 0.25f, 1e-6);
}

TEST_F(AudioSourceTest, WithoutAClipOrWhenTheClipIsUnloadedTheSourceIsSilent) {
    auto* empty = MakeSource(nullptr);
    empty->Play();
    EXPECT_FALSE(empty->isPlaying());
    const auto clip = SineClip("unloaded", 1.0, 1000);
    auto* source = MakeSource(clip);
    source->Play();
    Step(0.25);
    // The local shared_ptr keeps the object alive, so it is the unloading that has to end
    // playback, not the object's destruction. At 0.5 s of a one-second clip, the end of the audio
    // cannot be the cause.
    clip->DestroyAsset();
    Step(0.25);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, DisablingASourceStopsItAndTakesItOutOfTheOutput) {
    auto* source = MakeSource(SineClip("one second", 1.0, 1000), true);
    source->Play();
    Step(0.25);
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    // No step runs between the SetEnabled calls and these checks: leaving and rejoining the
    // output's list takes effect at once, and the source is listed a single time after it returns.
    EXPECT_TRUE(AudioOutput::sources().empty());
    source->SetEnabled(true);
    EXPECT_EQ(AudioOutput::sources().size(), 1u);
}

}  // namespace
}  // namespace slg::test
