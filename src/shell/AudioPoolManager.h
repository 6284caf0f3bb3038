// AudioPoolManager: the game's music on one dedicated source and its sound effects on a pool of sources
// that grows when all are busy and is trimmed when it gets large. Music and effects go to the mixer's
// "BGM" and "EFT" groups, whose volumes the game sets on a scale mapped to decibels. One pool per
// process, made from the "pf" template on first use; it survives scene loads.
#pragma once

#include <string>

#include "platform/assets/AssetRef.h"
#include "platform/assets/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/lua/LuaFunction.h"
#include "platform/runtime/MonoBehaviour.h"

namespace slg {

class AudioPoolManager : public platform::MonoBehaviour {
  public:
    // Beyond this many effect sources a free one found trims the idle ones past its spares.
    static constexpr int kTrimAbove = 10;
    // Idle sources kept right after the chosen one when trimming.
    static constexpr int kSpares = 5;
    // The decibel range the volume scale maps into.
    static constexpr float kMinDecibels = -80.0f;
    static constexpr float kMaxDecibels = 20.0f;

    // The pool; made on first use from the template "AudioPoolManager" of bundle "pf"; none while that
    // template cannot be had.
    static AudioPoolManager* Instance();
    // The pool when it exists, without making one.
    static AudioPoolManager* Existing() { return _instance.get(); }
    // Reloads the pool's mixer when the pool exists (after bundles were unloaded and loaded again).
    static void ReloadWhenExists();
    // No bound script function (the pool object itself goes with the scene objects).
    static void ResetForTests() { luaBGMCallBack = {}; }

    // The script function run when a non-looping track ends (bound from the Lua global "LuaBGMCallback").
    static inline platform::LuaFunction luaBGMCallBack;

    platform::AssetRef<platform::AudioMixer> Mixer;
    platform::Ref<platform::AudioSource> source_BGM;
    bool bgmCallback = false;
    float master_volume = -10.0f;
    float bgm_volume = -10.0f;
    float eff_volume = -10.0f;

    // Mixer := the asset "AudioMixer" of bundle "audio".
    void Reload();
    void PlayBGM(const std::string& strBgmName, bool loop);
    void PauseBGM();
    void UnPauseBGM();
    void RestartBGM();
    // Plays an effect on a free source and gives that source (a caller that loops it stops it later).
    platform::AudioSource* PlayEffect(const std::string& strEffectName, bool loop);
    void StopAudio(platform::AudioSource* audioSouce);
    // The free effect source to use, growing or trimming the pool.
    platform::AudioSource* GetEffectSource();

    float GetBGM_Volume() const;
    void SetBGM_Volume(float value);
    float GetEFT_Volume() const;
    void SetEFT_Volume(float value);

    // The volume scale: ln(v) x 7.4193 - 29.553 dB, within -80..20; nothing audible (v <= 0, NaN) is
    // -80 dB. Reading back uses 2.718 as the base, as the stored volumes always have.
    static float VolumeToDecibels(float value);
    static float DecibelsToVolume(float decibels);

    // The effect sources: the pool object's audio sources other than the music source.
    std::vector<platform::AudioSource*> EffectSources() const;

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    static inline platform::Ref<AudioPoolManager> _instance;
    platform::AssetRef<platform::AudioMixerGroup> FirstGroup(const std::string& name) const;
    void SetVolume(const char* parameter, float value);
    float GetVolume(const char* parameter) const;
};

}  // namespace slg
