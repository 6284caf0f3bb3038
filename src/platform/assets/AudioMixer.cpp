// AudioMixer: groups in definition order, parameters by name.
#include "platform/assets/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/AssetRefTraits.h"
#include "platform/reflect/Reflect.h"

#include "platform/assets/AssetError.h"
#include "platform/assets/AssetJson.h"

namespace slg::platform {

// Builds a mixer from JSON and answers volume questions from its groups and exposed parameters.
// Decode adds the groups first and the parameters second, because a parameter may name the group
// it drives. The mixer owns the groups, and they reach their parent and the mixer through plain
// pointers. A group's volume is looked up when asked for, so SetFloat and ClearFloat take effect
// on the next volumeDb or Gain call without any update step.
std::shared_ptr<AudioMixer> AudioMixer::Decode(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string label = "mixer " + name;
    const auto document = AssetJson::ParseObject(bytes, label);
    auto mixer = std::make_shared<AudioMixer>(name);
    if (const auto* groups = AssetJson::Array(document, "groups", label)) {
        for (const auto& group : groups->GetArray()) {
            // Groups are added in file order, so a parent has to stand before its children. An
            // omitted parent becomes "", which makes a root group.
            auto added = mixer->AddGroup(AssetJson::RequireString(group, "name", label + " group"),
                                         AssetJson::String(group, "parent", label + " group", ""));
            added->SetFixedVolumeDb(
                static_cast<float>(AssetJson::Number(group, "volume", label + " group", 0.0)));
        }
    }
    if (const auto* exposed = AssetJson::Object(document, "exposed", label)) {
        for (const auto& member : exposed->GetObject()) {
            // The object form binds the parameter to a group and must name one; its default is 0
            // dB when left out. The plain number form below only stores a value for scripts.
            if (member.value.IsObject()) {
                const std::string parameterLabel = label + " parameter " + member.name.GetString();
                mixer->ExposeParameter(
                    member.name.GetString(),
                    static_cast<float>(AssetJson::Number(member.value, "default", parameterLabel, 0.0)),
                    AssetJson::RequireString(member.value, "group", parameterLabel));
                continue;
            }
            if (!member.value.IsNumber()) {
                throw AssetError(label + ": exposed parameter \"" + member.name.GetString() +
                                 "\" must be a number");
            }
            mixer->ExposeParameter(member.name.GetString(), static_cast<float>(member.value.GetDouble()));
        }
    }
    return mixer;
}

// The new group is not in the list during the search, so it cannot be its own parent, and parents
// always precede their children. That rules out cycles, which the walk in Gain depends on to end.
AssetRef<AudioMixerGroup> AudioMixer::AddGroup(const std::string& groupName, const std::string& parent) {
    if (groupName.empty()) throw AssetError("mixer " + name() + ": a group needs a name");
    AudioMixerGroup* parentGroup = nullptr;
    for (const auto& group : groups_) {
        if (group->name() == groupName)
            throw AssetError("mixer " + name() + ": group \"" + groupName + "\" repeats");
        // An empty parent matches nothing here because groups are never added with an empty name.
        if (group->name() == parent) parentGroup = group.get();
    }
    if (!parent.empty() && parentGroup == nullptr) {
        throw AssetError("mixer " + name() + ": group \"" + groupName + "\" names unknown parent \"" +
                         parent + "\"");
    }
    // The path is fixed at creation: "Music" under "Master" becomes "Master/Music".
    const std::string path = parentGroup ? parentGroup->path() + "/" + groupName : groupName;
    // The parent pointer stays valid as the vector grows, because the vector holds shared pointers
    // and the groups themselves do not move.
    groups_.push_back(std::make_shared<AudioMixerGroup>(groupName, path, this, parentGroup));
    return AssetRef<AudioMixerGroup>(groups_.back());
}

void AudioMixer::ExposeParameter(const std::string& parameter, float defaultValue,
                                 const std::string& volumeOf) {
    // The group is looked up before anything is stored, so an unknown name leaves the mixer
    // unchanged.
    if (!volumeOf.empty()) {
        auto found = std::find_if(groups_.begin(), groups_.end(),
                                  [&](const auto& group) { return group->name() == volumeOf; });
        if (found == groups_.end()) {
            throw AssetError("mixer " + name() + ": parameter \"" + parameter + "\" names unknown group \"" +
                             volumeOf + "\"");
        }
        (*found)->SetVolumeParameter(parameter);
    }
    // Exposing a name again replaces its default and drops a value set by SetFloat.
    parameters_[parameter] = Parameter{defaultValue, std::nullopt};
}

float AudioMixerGroup::volumeDb() const {
    float value = fixedVolumeDb_;
    if (const AudioMixer* mixer = audioMixer(); mixer && !volumeParameter_.empty()) {
        // GetFloat leaves the value alone when the parameter is not exposed, so the fixed volume
        // then stands.
        mixer->GetFloat(volumeParameter_, value);
    }
    return value;
}

// Multiplies the linear gains from this group up to its root, which equals adding the decibels:
// -20 dB under a parent at -6 dB gives 0.1 * 0.501, about 0.05. A destroyed group on the way makes
// the result silent.
float AudioMixerGroup::Gain() const {
    double gain = 1.0;
    for (const AudioMixerGroup* group = this; group != nullptr; group = group->parent()) {
        if (group->IsDestroyed()) return 0.0f;
        gain *= std::pow(10.0, group->volumeDb() / 20.0);
    }
    return static_cast<float>(gain);
}

std::vector<AssetRef<AudioMixerGroup>> AudioMixer::FindMatchingGroups(const std::string& subPath) const {
    std::vector<AssetRef<AudioMixerGroup>> found;
    for (const auto& group : groups_) {
        // A plain, case-sensitive substring test on the whole path, so "Music" also finds the
        // groups below it, such as "Master/Music/Loops".
        if (group->path().find(subPath) != std::string::npos) found.emplace_back(group);
    }
    return found;
}

// Sets an override beside the default and never creates a parameter. The value is not clamped.
bool AudioMixer::SetFloat(const std::string& parameter, float value) {
    auto found = parameters_.find(parameter);
    if (found == parameters_.end()) return false;
    found->second.value = value;
    return true;
}

bool AudioMixer::GetFloat(const std::string& parameter, float& value) const {
    auto found = parameters_.find(parameter);
    if (found == parameters_.end()) return false;
    // The override wins even when it is 0, because it is the presence of a value that is tested.
    value = found->second.value.value_or(found->second.defaultValue);
    return true;
}

bool AudioMixer::ClearFloat(const std::string& parameter) {
    auto found = parameters_.find(parameter);
    if (found == parameters_.end()) return false;
    found->second.value.reset();
    return true;
}

// The names come out sorted, since the parameters are kept in a std::map.
std::vector<std::string> AudioMixer::ExposedParameterNames() const {
    std::vector<std::string> names;
    for (const auto& [parameter, value] : parameters_) names.push_back(parameter);
    return names;
}

// The groups are assets of their own, so the mixer reports them as references. The pointers are
// borrowed and do not keep the groups alive.
std::vector<const Asset*> AudioMixer::References() const {
    std::vector<const Asset*> references;
    for (const auto& group : groups_) references.push_back(group.get());
    return references;
}

void AudioMixer::ReleaseData() {
    // Each group is destroyed before the list is dropped, because an AssetRef elsewhere may still
    // share it, and such a reference reads as none only once the asset is destroyed.
    for (const auto& group : groups_) group->DestroyAsset();
    groups_.clear();
    parameters_.clear();
}

// Scripts can find groups and read or change parameters, but adding groups and exposing parameters
// are not registered. GetFloat needs a wrapper because the C++ method returns its value through a
// reference parameter.
void RegisterAudioMixer() {
    Reflect::Class<AudioMixerGroup>("AudioMixerGroup")
        .Base<Asset>()
        .Property("path", [](const AudioMixerGroup& g) { return g.path(); })
        .Property("volumeDb", &AudioMixerGroup::volumeDb)
        .Method("Gain", &AudioMixerGroup::Gain);
    Reflect::Class<AudioMixer>("AudioMixer")
        .Base<Asset>()
        .Method("FindMatchingGroups", &AudioMixer::FindMatchingGroups)
        .Method("SetFloat", &AudioMixer::SetFloat)
        .Method("ClearFloat", &AudioMixer::ClearFloat)
        // Scripts get the value, or nil for a parameter the mixer does not expose.
        .Method("GetFloat", [](const AudioMixer& m, const std::string& parameter) {
            float value = 0.0f;
            return m.GetFloat(parameter, value) ? Value(static_cast<double>(value)) : Value();
        });
}

}  // namespace slg::platform
