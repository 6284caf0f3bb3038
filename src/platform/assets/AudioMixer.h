// AudioMixer: the mixer asset, a tree of groups and the exposed parameters scripts set by name.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/AssetRef.h"
#include "platform/assets/AudioMixerGroup.h"

namespace slg::platform {

class AudioMixer : public Asset {
  public:
    // Reads the ".mixer" JSON: {"groups": [{"name": "Master"}, {"name": "Music", "parent": "Master",
    // "volume": -3}], "exposed": {"Plain": 0, "MusicVolume": {"group": "Music", "default": 0}}}. A
    // group's "volume" is its fixed attenuation in dB; an exposed parameter given as an object drives
    // the volume (dB) of the group it names. Throws AssetError for a missing or repeated group, a
    // parent named before it is defined, a parameter bound to an unknown group, or a non-number value.
    static std::shared_ptr<AudioMixer> Decode(const std::string& name, const std::vector<uint8_t>& bytes);

    explicit AudioMixer(std::string name) : Asset(std::move(name)) {}
    const char* TypeName() const override { return "AudioMixer"; }

    // Adds a group under `parent` (none for a root group); throws AssetError for a repeated name.
    AssetRef<AudioMixerGroup> AddGroup(const std::string& groupName, const std::string& parent);
    // `volumeOf`, when given, names the group whose volume the parameter drives.
    void ExposeParameter(const std::string& parameter, float defaultValue, const std::string& volumeOf = "");

    const std::vector<std::shared_ptr<AudioMixerGroup>>& groups() const { return groups_; }
    // Groups whose path contains `subPath` ("Music" finds "Master/Music"); every group for "".
    std::vector<AssetRef<AudioMixerGroup>> FindMatchingGroups(const std::string& subPath) const;

    // Exposed parameters: false when the mixer exposes no such parameter.
    bool SetFloat(const std::string& parameter, float value);
    bool GetFloat(const std::string& parameter, float& value) const;
    // Back to the default value.
    bool ClearFloat(const std::string& parameter);
    std::vector<std::string> ExposedParameterNames() const;

    std::vector<const Asset*> References() const override;

  protected:
    void ReleaseData() override;

  private:
    struct Parameter {
        float defaultValue = 0.0f;
        std::optional<float> value;
    };

    std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
    std::map<std::string, Parameter> parameters_;
};

}  // namespace slg::platform
