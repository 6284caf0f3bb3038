// AudioMixerGroup: one group of an audio mixer ("Master", "Master/Music"), the target of audio sources.
// A group attenuates what it carries by its volume in decibels, then hands it to its parent.
#pragma once

#include <string>

#include "platform/assets/Asset.h"

namespace slg::platform {

class AudioMixer;

class AudioMixerGroup : public Asset {
  public:
    AudioMixerGroup(std::string name, std::string path, AudioMixer* mixer, AudioMixerGroup* parent)
        : Asset(std::move(name)), path_(std::move(path)), mixer_(mixer), parent_(parent) {}

    const char* TypeName() const override { return "AudioMixerGroup"; }

    // The names from the root group down, joined by "/".
    const std::string& path() const { return path_; }
    // The mixer owns its groups, so these stay valid while the group is alive.
    AudioMixer* audioMixer() const { return IsDestroyed() ? nullptr : mixer_; }
    AudioMixerGroup* parent() const { return IsDestroyed() ? nullptr : parent_; }

    // The group's own volume in dB: the exposed parameter bound to it when there is one, else the fixed
    // volume of its description (0 dB by default).
    float volumeDb() const;
    // The linear gain of everything routed here: this group's and every ancestor's volume applied in
    // turn (1 for 0 dB, 0.5 for -6.02 dB); 0 for a destroyed group.
    float Gain() const;

    void SetFixedVolumeDb(float decibels) { fixedVolumeDb_ = decibels; }
    // Names the exposed parameter that drives this group's volume (empty: none).
    void SetVolumeParameter(std::string parameter) { volumeParameter_ = std::move(parameter); }
    const std::string& volumeParameter() const { return volumeParameter_; }

  private:
    std::string path_;
    AudioMixer* mixer_;
    AudioMixerGroup* parent_;
    float fixedVolumeDb_ = 0.0f;
    std::string volumeParameter_;
};

}  // namespace slg::platform
