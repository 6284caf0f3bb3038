// AudioPoolManager: the single pool, music with its end callback, effect sources, the volume scale.
#include "shell/AudioPoolManager.h"

#include <cmath>

#include "assets/AB.h"
#include "luahost/LuaBehaviour.h"
#include "luahost/LuaInitGlobal.h"
#include "platform/assets/AssetRefTraits.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneObject.h"

namespace slg {

using platform::AudioSource;

namespace {
// Plays music on one source and effects on a set of reusable sources, all routed through groups of
// one mixer. Instance creates the pool from its template, and Awake registers it and loads the
// mixer. Starting a non-looping track sets bgmCallback, which Update watches to call the script
// function once the track is over. Volumes are not stored here: setters write decibels into the
// mixer and getters convert them back.
constexpr const char* kBgmParameter = "BGM_Volume";
constexpr const char* kEftParameter = "EFT_Volume";
// VolumeToDecibels and DecibelsToVolume share the scale and offset, so a change to either must
// serve both directions.
constexpr double kScale = 7.4193;
constexpr double kOffset = 29.553;
constexpr double kBase = 2.718;
}  // namespace

// ------------------------------------------------------------------ the single pool

AudioPoolManager* AudioPoolManager::Instance() {
    if (auto* pool = _instance.get()) return pool;
    const auto pool = AB::GetAssetSceneObject("pf", "AudioPoolManager");
    // Nothing is remembered about a failure, so the next call tries again.
    if (!pool) return nullptr;
    platform::SceneObject* object = pool->Instantiate();
    if (!object) return nullptr;
    if (auto* manager = object->GetComponent<AudioPoolManager>()) return manager;  // registered on waking
    // A template without the pool: no copy may linger, or every later call would leave another.
    platform::Object::DestroyImmediate(object);
    return nullptr;
}

void AudioPoolManager::ReloadWhenExists() {
    if (AudioPoolManager* pool = _instance.get()) pool->Reload();
}

void AudioPoolManager::Awake() {
    // A second copy destroys its own object and returns before it can replace the registered pool.
    if (_instance && _instance.get() != this) {
        platform::Object::Destroy(gameObject());
        return;
    }
    _instance = this;
    platform::Object::DontDestroyOnLoad(gameObject());
    // The first music or effect may come before any scene cleaning reloads the mixer: without it they
    // would play outside the groups whose volumes the game sets.
    Reload();
}

void AudioPoolManager::OnDestroy() {
    // Only the registered pool clears the reference; a duplicate being destroyed must leave the
    // live one in place.
    if (_instance.get() == this) _instance.reset();
}

void AudioPoolManager::Reload() {
    // Sources keep the group they were given; they take one from the new mixer the next time
    // PlayBGM or PlayEffect uses them.
    Mixer = AB::GetAsset<platform::AudioMixer>("audio", "AudioMixer");
}

platform::AssetRef<platform::AudioMixerGroup> AudioPoolManager::FirstGroup(const std::string& name) const {
    if (!Mixer) return {};
    const auto groups = Mixer->FindMatchingGroups(name);
    // Several groups may match; the first is used. With no mixer or no match the reference is
    // empty.
    return groups.empty() ? platform::AssetRef<platform::AudioMixerGroup>() : groups.front();
}

// ------------------------------------------------------------------ music

void AudioPoolManager::PlayBGM(const std::string& strBgmName, bool loop) {
    AudioSource* source = source_BGM.get();
    if (!source) return;
    // The track name serves as both bundle and asset name, whereas effects all come from the
    // "audio" bundle.
    source->clip = AB::GetAsset<platform::AudioClip>(strBgmName, strBgmName);
    source->outputAudioMixerGroup = FirstGroup("BGM");
    source->loop = loop;
    source->Play();
    if (!loop) bgmCallback = true;
}

void AudioPoolManager::Update() {
    if (!bgmCallback) return;
    const AudioSource* source = source_BGM.get();
    // A paused track has not ended: only a source that stopped by itself reports the end.
    if (source && (source->isPlaying() || source->isPaused())) return;
    // Cleared before the call, because the script may start another non-looping track, which sets
    // the flag again; clearing it afterwards would lose that track's end.
    bgmCallback = false;
    if (luaBGMCallBack) luaBGMCallBack.Call();
}

void AudioPoolManager::PauseBGM() {
    if (AudioSource* source = source_BGM.get()) source->Pause();
}

void AudioPoolManager::UnPauseBGM() {
    if (AudioSource* source = source_BGM.get()) source->UnPause();
}

void AudioPoolManager::RestartBGM() {
    if (AudioSource* source = source_BGM.get()) {
        // Both calls happen within one method, so Update does not see the stop in between and take
        // it for the track's end.
        source->Stop();
        source->Play();
    }
}

// ------------------------------------------------------------------ effects

std::vector<AudioSource*> AudioPoolManager::EffectSources() const {
    // Collected anew on each call, in component order, which GetEffectSource relies on for its
    // trimming.
    std::vector<AudioSource*> effects;
    for (AudioSource* source : gameObject()->GetComponents<AudioSource>()) {
        // The music source is never lent out, and sources already on their way out are not offered.
        if (source == source_BGM.get() || source->IsDestroyRequested()) continue;
        effects.push_back(source);
    }
    return effects;
}

AudioSource* AudioPoolManager::GetEffectSource() {
    const std::vector<AudioSource*> sources = EffectSources();
    // An index equal to the size means that no free source was found.
    size_t chosen = sources.size();
    for (size_t i = 0; i < sources.size(); ++i) {
        if (!sources[i]->isPlaying()) {
            chosen = i;
            break;
        }
    }
    // All sources are busy, so the pool grows by one; there is no upper limit.
    if (chosen == sources.size()) return gameObject()->AddComponent<AudioSource>();
    if (sources.size() > static_cast<size_t>(kTrimAbove)) {
        // With 14 sources and index 2 chosen, indices 13 down to 8 are visited and the idle ones
        // destroyed, while 3 to 7 stay as spares. Busy sources are kept wherever they are. The
        // loop stops above the chosen index, so the returned source survives.
        for (size_t i = sources.size() - 1; i > chosen + kSpares; --i) {
            if (!sources[i]->isPlaying()) platform::Object::Destroy(sources[i]);
        }
    }
    return sources[chosen];
}

AudioSource* AudioPoolManager::PlayEffect(const std::string& strEffectName, bool loop) {
    AudioSource* source = GetEffectSource();
    source->clip = AB::GetAsset<platform::AudioClip>("audio", strEffectName);
    source->outputAudioMixerGroup = FirstGroup("EFT");
    source->loop = loop;
    // The source may have been used before, so its volume is reset along with the clip, group and
    // loop flag.
    source->SetVolume(1.0f);
    source->Play();
    // The pointer stands for the source, not for this one sound: once the effect ends, the same
    // source may be handed out for another.
    return source;
}

void AudioPoolManager::StopAudio(AudioSource* audioSouce) {
    // A stopped source stays on the pool object and is free for the next effect.
    if (audioSouce) audioSouce->Stop();
}

// ------------------------------------------------------------------ volumes

float AudioPoolManager::VolumeToDecibels(float value) {
    if (!(value > 0.0f)) return kMinDecibels;  // also NaN: ln would give NaN or -inf
    // A value of 1 gives -29.553 dB and 100 gives about 4.6 dB. The upper limit of 20 dB is
    // reached at about 795.
    const double decibels = std::log(static_cast<double>(value)) * kScale - kOffset;
    return static_cast<float>(
        std::clamp(decibels, static_cast<double>(kMinDecibels), static_cast<double>(kMaxDecibels)));
}

float AudioPoolManager::DecibelsToVolume(float decibels) {
    // The slightly shorter base makes the round trip inexact: 100 comes back as about 99.95. The
    // lowest level, -80 dB, comes back as about 0.0011, so a volume set to 0 does not read as
    // exactly 0.
    return static_cast<float>(std::pow(kBase, (static_cast<double>(decibels) + kOffset) / kScale));
}

void AudioPoolManager::SetVolume(const char* parameter, float value) {
    // Without a mixer the value is dropped, not kept for later.
    if (platform::AudioMixer* mixer = Mixer.get()) mixer->SetFloat(parameter, VolumeToDecibels(value));
}

float AudioPoolManager::GetVolume(const char* parameter) const {
    // Starts at the lowest level, which is what gets converted when there is no mixer.
    float decibels = kMinDecibels;
    if (const platform::AudioMixer* mixer = Mixer.get()) mixer->GetFloat(parameter, decibels);
    return DecibelsToVolume(decibels);
}

float AudioPoolManager::GetBGM_Volume() const {
    return GetVolume(kBgmParameter);
}

void AudioPoolManager::SetBGM_Volume(float value) {
    SetVolume(kBgmParameter, value);
}

float AudioPoolManager::GetEFT_Volume() const {
    return GetVolume(kEftParameter);
}

void AudioPoolManager::SetEFT_Volume(float value) {
    SetVolume(kEftParameter, value);
}

// ------------------------------------------------------------------ registration

void RegisterAudioPoolManager() {
    // The function is a static member, so it can be bound before a pool exists.
    LuaInitGlobal::BindGlobal("LuaBGMCallback", &AudioPoolManager::luaBGMCallBack);
    // Animation events of script behaviours play their "PLAYEFT:" effects here.
    LuaBehaviour::playEffect = [](const std::string& effect) {
        // May create the pool. The effect never loops, because the returned source is dropped here
        // and nobody could stop it.
        if (AudioPoolManager* pool = AudioPoolManager::Instance()) pool->PlayEffect(effect, false);
    };
    // Reading "Instance" through reflection runs the same creation path as the C++ call, so it can
    // create the pool or give null.
    platform::Reflect::Class<AudioPoolManager>("AudioPoolManager")
        .Base<platform::MonoBehaviour>()
        .StaticProperty("Instance", [] { return AudioPoolManager::Instance(); })
        .StaticField("luaBGMCallBack", &AudioPoolManager::luaBGMCallBack)
        .Field("Mixer", &AudioPoolManager::Mixer)
        .Field("source_BGM", &AudioPoolManager::source_BGM)
        .Field("bgmCallback", &AudioPoolManager::bgmCallback)
        .Field("master_volume", &AudioPoolManager::master_volume)
        .Field("bgm_volume", &AudioPoolManager::bgm_volume)
        .Field("eff_volume", &AudioPoolManager::eff_volume)
        .Method("Reload", &AudioPoolManager::Reload)
        .Method("PlayBGM", &AudioPoolManager::PlayBGM)
        .Method("PauseBGM", &AudioPoolManager::PauseBGM)
        .Method("UnPauseBGM", &AudioPoolManager::UnPauseBGM)
        .Method("RestartBGM", &AudioPoolManager::RestartBGM)
        .Method("PlayEffect", &AudioPoolManager::PlayEffect)
        .Method("StopAudio", &AudioPoolManager::StopAudio)
        .Method("GetEffectSource", &AudioPoolManager::GetEffectSource)
        .Method("GetBGM_Volume", &AudioPoolManager::GetBGM_Volume)
        .Method("SetBGM_Volume", &AudioPoolManager::SetBGM_Volume)
        .Method("GetEFT_Volume", &AudioPoolManager::GetEFT_Volume)
        .Method("SetEFT_Volume", &AudioPoolManager::SetEFT_Volume);
}

}  // namespace slg
