// AudioMixerGroup: one group of an audio mixer ("Master", "Master/Music"), the target of audio sources.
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

  private:
    std::string path_;
    AudioMixer* mixer_;
    AudioMixerGroup* parent_;
};

}  // namespace slg::platform
