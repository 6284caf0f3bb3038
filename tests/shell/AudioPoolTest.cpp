// The audio pool over real bundles: the template, the mixer of bundle "audio", music with its end
// callback on a manual clock, effect sources chosen, grown and trimmed, the volume scale, and the
// effects that script behaviours and widgets play through it.
#include "shell/AudioPoolManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "assets/AB.h"
#include "assets/AssetBundleHelper.h"
#include "luahost/LuaBehaviour.h"
#include "luahost/LuaInitGlobal.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioFileWriter.h"
#include "platform/audio/AudioOutput.h"
#include "platform/base/Application.h"
#include "platform/core/Singleton.h"
#include "platform/lua/LuaState.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "support/AssetFiles.h"
#include "support/EngineFixture.h"
#include "ui/WidgetSound.h"

namespace slg {
namespace {

using platform::AudioSource;

// The object holds two AudioSource components with the pool between them. The field reference
// gives one to source_BGM, which leaves the other as the single effect source that a new pool
// starts with; tests that count or index effect sources rely on that one.
constexpr const char* kPoolTemplate = R"({
  "name": "AudioPoolManager",
  "components": [
    {"type": "AudioSource"},
    {"type": "AudioPoolManager",
     "fields": {"source_BGM": {"$ref": "AudioPoolManager", "$component": "AudioSource"}}},
    {"type": "AudioSource"}
  ]
})";

// The group names and the exposed parameter names are what the tests look up again: effects must
// come out in "EFT", music in "BGM", and the volume setters write "EFT_Volume" and "BGM_Volume".
// Both parameters start at 0 dB.
constexpr const char* kMixer = R"({
  "groups": [{"name": "Master"}, {"name": "BGM", "parent": "Master"}, {"name": "EFT", "parent": "Master"}],
  "exposed": {"BGM_Volume": {"group": "BGM", "default": 0}, "EFT_Volume": {"group": "EFT", "default": 0}}
})";

// A second of 1 kHz-sampled tone as a real WAV file.
test::Bytes OneSecondWav() {
    // 1000 samples at 1000 samples per second make exactly one second. The music tests count their
    // 0.1 steps against this length, so changing either number moves the moment at which a track
    // ends.
    std::vector<float> samples(1000);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.25f * std::sin(static_cast<float>(i) * 0.3f);
    test::TempFolder folder;
    platform::AudioFileWriter::WriteWav((folder / "tone.wav").string(), samples, 1, 1000);
    // The bytes are read back before the local folder goes out of scope, so the result doesn't
    // depend on the file.
    return test::ReadFile(folder / "tone.wav");
}

class AudioPoolTest : public test::EngineFixture {
  protected:
    // Paths and folders come first because Packaged writes below temp_ / "packaged". The helper,
    // AB, the pool and the audio output keep static state that outlives a test, so each is reset
    // before a bundle of this test can be loaded.
    void SetUp() override {
        EngineFixture::SetUp();
        platform::Application::ResetForTests();
        platform::Application::SetPersistentDataPath((temp_ / "data").string());
        platform::Application::SetStreamingAssetsPath((temp_ / "packaged").string());
        std::filesystem::create_directories(temp_ / "data/update");
        std::filesystem::create_directories(temp_ / "packaged");
        platform::PlayerPrefs::Close();
        platform::Singleton<AssetBundleHelper>::Reset();
        AB::ResetForTests();
        AudioPoolManager::ResetForTests();
        platform::AudioOutput::ResetForTests();
        const auto tone = OneSecondWav();
        // Nothing is loaded here, the bundles are just written. A test can therefore replace "pf"
        // or "audio" with another Packaged call, as long as it does so before its first Pool() or
        // Instance().
        Packaged("pf", {{"AudioPoolManager.prefab", test::ToBytes(kPoolTemplate)}});
        Packaged("audio",
                 {{"AudioMixer.mixer", test::ToBytes(kMixer)}, {"hit01.wav", tone}, {"hit02.wav", tone}});
        Packaged("bgm_a", {{"bgm_a.wav", tone}});
    }

    // The engine's objects go first, while the clips and the mixer they refer to still exist; the
    // script state and the bundles follow. The application paths are reset near the end, after
    // everything that was loaded from them.
    void TearDown() override {
        platform::Engine::ResetForTests();
        AudioPoolManager::ResetForTests();
        LuaBehaviour::ResetForTests();
        LuaInitGlobal::ResetForTests();
        AB::UnloadAll();
        platform::Singleton<AssetBundleHelper>::Reset();
        platform::AssetBundle::UnloadAllAssetBundles(true);
        platform::Resources::UnloadUnusedAssets();
        platform::PlayerPrefs::Close();
        platform::Application::ResetForTests();
        EngineFixture::TearDown();
    }

    // Writes straight into the streaming assets folder chosen in SetUp. A second call with the
    // same bundle name replaces the whole content: entries that are not passed again are gone,
    // which is how one test gets an "audio" bundle without a mixer.
    void Packaged(const std::string& bundle, const std::map<std::string, test::Bytes>& entries) {
        test::WriteBundle(temp_ / "packaged" / bundle, entries);
    }

    // Makes the pool on the first call and returns the same one afterwards. Once a pool has been
    // destroyed and the frame has ended, the next call builds a fresh one from the template.
    AudioPoolManager& Pool() {
        AudioPoolManager* pool = AudioPoolManager::Instance();
        EXPECT_NE(pool, nullptr);
        return *pool;
    }

    // The pool with `count` effect sources, those at `busy` playing a looping clip.
    std::vector<AudioSource*> EffectSources(size_t count, const std::vector<size_t>& busy) {
        // The template's own effect source counts towards `count`, so 12 means eleven added ones.
        // The music source is not in the list and doesn't shorten the loop.
        AudioPoolManager& pool = Pool();
        while (pool.EffectSources().size() < count) pool.gameObject()->AddComponent<AudioSource>();
        // This is a copy, taken once the pool has grown. Its indices keep their meaning for the
        // caller even after the pool drops sources; entries of dropped sources may then be
        // compared but not used.
        auto sources = pool.EffectSources();
        for (size_t index : busy) {
            // Busy sources play "hit02" while the test asks for "hit01", so the clip's name tells
            // a newly used source from one that was busy already. Looping keeps them busy however
            // far the clock moves.
            sources[index]->clip = AB::GetAsset<platform::AudioClip>("audio", "hit02");
            sources[index]->loop = true;
            sources[index]->Play();
        }
        return sources;
    }

    // Sets the Lua global LuaBGMCallback to count its calls and binds it as the environment does.
    void BindCountingCallback() {
        // The order matters: the function has to exist in the new environment before
        // ReadBoundGlobals looks it up and stores it as the pool's callback. A function defined
        // afterwards would not be the one that is bound.
        auto state = LuaBehaviour::GetNewLuaEnv();
        state->DoString("ended = 0; function LuaBGMCallback() ended = ended + 1 end");
        LuaInitGlobal::ReadBoundGlobals();
    }
    // Reads the counter from the current environment, so BindCountingCallback must have run first
    // in the same test.
    int64_t Ended() { return LuaBehaviour::luaEnv()->GetGlobal("ended").AsInt(); }

    test::TempFolder temp_;
};

TEST_F(AudioPoolTest, ThePoolComesFromItsTemplateWithTheMixerLoaded) {
    AudioPoolManager& pool = Pool();
    EXPECT_EQ(AudioPoolManager::Instance(), &pool) << "one pool";
    ASSERT_TRUE(pool.Mixer) << "loaded when the pool is made, before any Reload";
    EXPECT_EQ(pool.Mixer->name(), "AudioMixer");
    ASSERT_TRUE(pool.source_BGM);
    EXPECT_EQ(pool.EffectSources().size(), 1u) << "the music source is not an effect source";
    Step(0.1);
    EXPECT_EQ(pool.gameObject()->scene(), &platform::SceneManager::PersistentScene());
    // Destruction waits for the end of the frame, hence the step. Existing() is asked instead of
    // Instance(), as Instance() would build a new pool and hide the result.
    platform::Object::Destroy(pool.gameObject());
    Step(0.1);
    EXPECT_EQ(AudioPoolManager::Existing(), nullptr);
}

TEST_F(AudioPoolTest, ATemplateWithoutThePoolGivesNoneAndLeavesNothingBehind) {
    Packaged("pf", {{"AudioPoolManager.prefab", test::ToBytes(R"({"name": "AudioPoolManager",
        "components": [{"type": "AudioSource"}]})")}});
    // Asked twice, so that a failed first attempt can't leave something that the second call hands
    // out. The object is then searched under both its instantiated name and its plain one.
    EXPECT_EQ(AudioPoolManager::Instance(), nullptr);
    EXPECT_EQ(AudioPoolManager::Instance(), nullptr);
    EXPECT_EQ(platform::SceneObject::Find("AudioPoolManager(Clone)"), nullptr);
    EXPECT_EQ(platform::SceneObject::Find("AudioPoolManager"), nullptr);
}

TEST_F(AudioPoolTest, VolumesMapToDecibelsOnTheStoredScale) {
    struct Case {
        float value;
        float decibels;
    };
    // The scale is logarithmic: doubling 1 to 2 adds 5.143 dB, which is about 7.42 per natural
    // logarithm unit. So 50 gives -29.553 + 7.42 * 3.912, close to 0 dB. Results are held between
    // -80 and 20: 1e-9 would come to about -183 and 1e9 to about 124. Zero, negative values and
    // NaN have no usable logarithm and go to the bottom.
    const Case cases[] = {
        {1.0f, -29.553f}, {2.0f, -24.410f}, {50.0f, -0.528f},
        {0.0f, -80.0f},   {-3.0f, -80.0f},  {std::numeric_limits<float>::quiet_NaN(), -80.0f},
        {1e-9f, -80.0f},  {1e9f, 20.0f},
    };
    AudioPoolManager& pool = Pool();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_NEAR(AudioPoolManager::VolumeToDecibels(c.value), c.decibels, 0.001);
        pool.SetBGM_Volume(c.value);
        pool.SetEFT_Volume(c.value);
        float written = 0.0f;
        ASSERT_TRUE(pool.Mixer->GetFloat("BGM_Volume", written));
        EXPECT_NEAR(written, c.decibels, 0.001);
        ASSERT_TRUE(pool.Mixer->GetFloat("EFT_Volume", written));
        EXPECT_NEAR(written, c.decibels, 0.001);
    }
    pool.SetBGM_Volume(0.5f);
    EXPECT_NEAR(pool.GetBGM_Volume(), 0.50004f, 0.000005f) << "base 2.718 reads back a hair high";
    // Zero doesn't read back as zero. It is stored as -80 dB, and the inverse gives exp((-80 +
    // 29.553) / 7.42), about 0.0011.
    pool.SetEFT_Volume(0.0f);
    EXPECT_NEAR(pool.GetEFT_Volume(), 0.0011f, 0.00005f);
    // The mixer's group really is quieter: -80 dB is a gain of 1e-4.
    EXPECT_NEAR(pool.Mixer->FindMatchingGroups("EFT").at(0)->Gain(), 1e-4f, 1e-6f);
}

TEST_F(AudioPoolTest, WithoutAMixerTheVolumeSettersDoNothing) {
    Packaged("audio", {{"hit01.wav", OneSecondWav()}});  // no mixer in this build of the bundle
    AudioPoolManager& pool = Pool();
    EXPECT_FALSE(pool.Mixer);
    pool.SetBGM_Volume(1.0f);
    EXPECT_NEAR(pool.GetBGM_Volume(), 0.0011f, 0.00005f) << "reads as the bottom of the scale";
    // A missing mixer must not silence effects: the source still plays, just with no output group.
    AudioSource* effect = pool.PlayEffect("hit01", false);
    EXPECT_TRUE(effect->isPlaying());
    EXPECT_FALSE(effect->outputAudioMixerGroup);
}

TEST_F(AudioPoolTest, EffectsTakeTheFirstFreeSourceAndTrimTheIdleOnesPastFiveSpares) {
    struct Case {
        const char* what;
        size_t count;
        std::vector<size_t> busy;
        size_t chosen;             // index of the source used; == count: a new one
        std::vector<size_t> kept;  // indices still there a frame later (a new source comes last)
    };
    // After the choice, the idle sources in front are kept until five are spared. In the first
    // case 0 and 1 are busy and 2 is taken, so 3 to 7 are the five spares and 8 to 11 go. In the
    // second, 10 is busy and stays although it lies past the spares; 8, 9 and 11 go. With ten
    // sources nothing is dropped, even though eight are idle.
    const Case cases[] = {
        {"twelve, two busy: 11..8 go", 12, {0, 1}, 2, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"busy sources are never trimmed", 12, {0, 1, 10}, 2, {0, 1, 2, 3, 4, 5, 6, 7, 10}},
        {"ten or fewer: nothing trimmed", 10, {0}, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"all busy: the pool grows", 3, {0, 1, 2}, 3, {0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto sources = EffectSources(c.count, c.busy);
        AudioSource* used = Pool().PlayEffect("hit01", false);
        if (c.chosen < c.count) {
            EXPECT_EQ(used, sources[c.chosen]);
        } else {
            // The used source must be one the pool did not have before. Appending it gives it
            // index `count`, which is the 3 in the last case's kept list.
            EXPECT_EQ(std::find(sources.begin(), sources.end(), used), sources.end());
            sources.push_back(used);
        }
        EXPECT_TRUE(used->isPlaying());
        EXPECT_EQ(used->clip->name(), "hit01");
        EXPECT_EQ(used->outputAudioMixerGroup->name(), "EFT");
        EXPECT_EQ(used->volume(), 1.0f);
        Step(0.01);  // destruction is deferred to the end of the frame
        std::vector<AudioSource*> expected;
        for (size_t index : c.kept) expected.push_back(sources[index]);
        EXPECT_EQ(Pool().EffectSources(), expected);
        // The next case needs a pool with the template's single effect source again. Without the
        // destruction, and the step that completes it, sources left from this case would shift the
        // indices.
        platform::Object::Destroy(Pool().gameObject());
        Step(0.01);
    }
}

TEST_F(AudioPoolTest, TheMusicSourceIsNeverLentToAnEffect) {
    AudioPoolManager& pool = Pool();
    // The music source is idle here, so a search for a free source that included it could pick it.
    // That makes this the moment to ask for an effect.
    ASSERT_FALSE(pool.source_BGM->isPlaying());
    AudioSource* effect = pool.PlayEffect("hit01", true);
    EXPECT_NE(effect, pool.source_BGM.get());
    pool.PlayBGM("bgm_a", true);
    EXPECT_EQ(pool.source_BGM->clip->name(), "bgm_a");
    EXPECT_EQ(pool.source_BGM->outputAudioMixerGroup->name(), "BGM");
    EXPECT_TRUE(effect->isPlaying()) << "the music did not take the effect's source";
    pool.StopAudio(effect);
    // Null is accepted and ignored, so callers may pass on a source they never got.
    pool.StopAudio(nullptr);
    EXPECT_FALSE(effect->isPlaying());
}

TEST_F(AudioPoolTest, ANonLoopingTrackReportsItsEndOnce) {
    BindCountingCallback();
    AudioPoolManager& pool = Pool();
    pool.PlayBGM("bgm_a", false);
    EXPECT_TRUE(pool.bgmCallback);
    // Nine steps reach 0.9 of the one-second track, so no end yet; five more reach 1.4 and the end
    // has been reported. The twenty after that would show a repeated report.
    for (int i = 0; i < 9; ++i) Step(0.1);
    EXPECT_EQ(Ended(), 0);
    for (int i = 0; i < 5; ++i) Step(0.1);
    EXPECT_EQ(Ended(), 1);
    for (int i = 0; i < 20; ++i) Step(0.1);
    EXPECT_EQ(Ended(), 1) << "once per ended track";
    pool.PlayBGM("bgm_a", false);
    for (int i = 0; i < 15; ++i) Step(0.1);
    EXPECT_EQ(Ended(), 2) << "the next track reports its own end";
}

TEST_F(AudioPoolTest, LoopingAndPausedTracksHaveNotEnded) {
    BindCountingCallback();
    AudioPoolManager& pool = Pool();
    pool.PlayBGM("bgm_a", true);
    // 3.5 seconds take the looping track past its end three times without a report.
    for (int i = 0; i < 35; ++i) Step(0.1);
    EXPECT_EQ(Ended(), 0);
    EXPECT_TRUE(pool.source_BGM->isPlaying());
    pool.PlayBGM("bgm_a", false);
    // Half the track plays, then two seconds pass while paused. Had paused time counted, the end
    // would have come during them. After resuming, 0.8 more brings the played time to 1.3, past
    // the end.
    Step(0.5);
    pool.PauseBGM();
    for (int i = 0; i < 20; ++i) Step(0.1);
    EXPECT_EQ(Ended(), 0) << "a paused track is not an ended one";
    pool.UnPauseBGM();
    for (int i = 0; i < 8; ++i) Step(0.1);
    EXPECT_EQ(Ended(), 1);
    // The track has ended by now, so this shows that a restart works on a stopped source and
    // begins at zero.
    pool.RestartBGM();
    EXPECT_TRUE(pool.source_BGM->isPlaying());
    EXPECT_EQ(pool.source_BGM->time(), 0.0f);
}

TEST_F(AudioPoolTest, DroppingScriptReferencesForgetsTheMusicCallback) {
    BindCountingCallback();
    ASSERT_TRUE(AudioPoolManager::luaBGMCallBack);
    // Clears the static callback that ReadBoundGlobals had set. No script function may be held
    // once its environment is let go.
    LuaInitGlobal::ClearNativeRef();
    EXPECT_FALSE(AudioPoolManager::luaBGMCallBack);
    AudioPoolManager& pool = Pool();
    pool.PlayBGM("bgm_a", false);
    for (int i = 0; i < 15; ++i) Step(0.1);
    EXPECT_FALSE(pool.bgmCallback) << "the end is consumed even with nobody to tell";
}

TEST_F(AudioPoolTest, ReloadingAfterTheBundlesWereUnloadedTakesTheNewMixer) {
    AudioPoolManager::ReloadWhenExists();  // no pool yet: nothing made
    EXPECT_EQ(AudioPoolManager::Existing(), nullptr);
    AudioPoolManager& pool = Pool();
    AB::UnloadAll();
    // Both caches have to be emptied, AB's and the helper's. The pool object itself survives this,
    // which is why `pool` stays valid below and receives the new mixer in place.
    platform::Singleton<AssetBundleHelper>::Instance().CleanAB(true);
    EXPECT_FALSE(pool.Mixer) << "unloading destroyed the old mixer";
    AudioPoolManager::ReloadWhenExists();
    ASSERT_TRUE(pool.Mixer);
    // The setter does nothing without a mixer, so reading 1 back proves that the pool writes to
    // the newly loaded one.
    pool.SetBGM_Volume(1.0f);
    EXPECT_NEAR(pool.GetBGM_Volume(), 1.0f, 0.001f);
}

TEST_F(AudioPoolTest, AnimationTagsAndWidgetSoundsPlayThroughThePool) {
    auto* behaviour = platform::SceneObject::Create("hero")->AddComponent<LuaBehaviour>();
    struct Case {
        const char* tag;
        const char* played;  // the effect now playing, or none
    };
    // A tag is split at its colons: the word PLAYEFT, the effect's name, then an optional third
    // part. "left foot" there changes nothing, while "__PRINT_ANIM_EVENT" keeps the effect from
    // playing. A tag with no name, or with another first word, plays nothing.
    const Case cases[] = {
        {"PLAYEFT:hit01", "hit01"}, {"PLAYEFT:hit02:left foot", "hit02"},          {"PLAYEFT", nullptr},
        {"Walk", nullptr},          {"PLAYEFT:hit01:__PRINT_ANIM_EVENT", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        // Stopping all sources keeps an effect of the previous case out of the list below. It also
        // frees the front source, so each effect lands there and the loop check looks at the right
        // one.
        for (AudioSource* source : Pool().EffectSources()) source->Stop();
        behaviour->OnAnimEvent(c.tag);
        std::vector<std::string> playing;
        for (AudioSource* source : Pool().EffectSources()) {
            if (source->isPlaying()) playing.push_back(source->clip->name());
        }
        // Comparing whole lists also catches an effect that was started on two sources at once.
        EXPECT_EQ(playing, c.played ? std::vector<std::string>{c.played} : std::vector<std::string>{});
        EXPECT_FALSE(Pool().EffectSources().front()->loop);
    }
    WidgetSound::ClearPlayed();
    WidgetSound::PlayEffect("hit02", false);
    // An entry in played() would mean that the widget sound had not gone to the pool.
    EXPECT_TRUE(WidgetSound::played().empty()) << "the pool took it";
    EXPECT_TRUE(Pool().EffectSources().front()->isPlaying());
}

}  // namespace
}  // namespace slg
