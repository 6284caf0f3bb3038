// SkeletonData: a reader for the parts of the JSON skeleton format the game asks about.
#include "platform/assets/SkeletonData.h"

#include "platform/assets/AssetRefTraits.h"
#include "platform/reflect/Reflect.h"

#include <algorithm>

#include "platform/assets/AssetError.h"
#include "platform/assets/AssetJson.h"

namespace slg::platform {

namespace {
// The latest "time" key anywhere inside a timeline tree.
float LatestTime(const rapidjson::Value& value) {
    // Starting at zero means that a tree without "time" keys, or with only negative ones, gives 0.
    float latest = 0.0f;
    if (value.IsObject()) {
        for (const auto& member : value.GetObject()) {
            // Only a numeric "time" counts as a key time; other members are searched recursively,
            // and plain values add 0. For {"rotate": [{"time": 0.2}, {"time": 0.8}]} the result is
            // 0.8.
            if (std::string_view(member.name.GetString()) == "time" && member.value.IsNumber()) {
                latest = std::max(latest, static_cast<float>(member.value.GetDouble()));
            } else {
                latest = std::max(latest, LatestTime(member.value));
            }
        }
    } else if (value.IsArray()) {
        for (const auto& item : value.GetArray()) latest = std::max(latest, LatestTime(item));
    }
    return latest;
}
}  // namespace

std::shared_ptr<SkeletonData> SkeletonData::Decode(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string label = "skeleton " + name;
    const auto document = AssetJson::ParseObject(bytes, label);
    auto data = std::make_shared<SkeletonData>(name);
    // Covers a file with no "skeleton" object; the same name is the fallback below when that
    // object gives none.
    data->skeletonName_ = name;
    if (const auto* skeleton = AssetJson::Object(document, "skeleton", label)) {
        data->skeletonName_ = AssetJson::String(*skeleton, "name", label, name);
    }
    // Events have to be read before animations, because each animation event is looked up among
    // them with FindEvent.
    if (const auto* events = AssetJson::Object(document, "events", label)) {
        for (const auto& member : events->GetObject()) {
            EventData event;
            event.name = member.name.GetString();
            const std::string eventLabel = label + " event " + event.name;
            event.intValue = static_cast<int>(AssetJson::Number(member.value, "int", eventLabel, 0));
            event.floatValue = static_cast<float>(AssetJson::Number(member.value, "float", eventLabel, 0));
            event.stringValue = AssetJson::String(member.value, "string", eventLabel, "");
            data->events_.push_back(std::move(event));
        }
    }
    if (const auto* animations = AssetJson::Object(document, "animations", label)) {
        for (const auto& member : animations->GetObject()) {
            Animation animation;
            animation.name = member.name.GetString();
            const std::string animationLabel = label + " animation " + animation.name;
            if (!member.value.IsObject()) throw AssetError(animationLabel + " must be an object");
            // The fallback of -1 marks a missing duration, so an explicit 0 is respected while a
            // negative one is treated as missing.
            const double given = AssetJson::Number(member.value, "duration", animationLabel, -1);
            // LatestTime walks the whole animation, its "events" list included. With the last
            // timeline key at 1.0 and an event at 1.2, the duration is 1.2.
            animation.duration = given >= 0 ? static_cast<float>(given) : LatestTime(member.value);
            if (const auto* keys = AssetJson::Array(member.value, "events", animationLabel)) {
                for (const auto& key : keys->GetArray()) {
                    AnimationEvent event;
                    event.name = AssetJson::RequireString(key, "name", animationLabel + " event");
                    event.time = static_cast<float>(AssetJson::Number(key, "time", animationLabel, 0));
                    // Checked here so that a misspelt event name fails at load and not when the
                    // animation plays.
                    if (data->FindEvent(event.name) == nullptr) {
                        throw AssetError(animationLabel + " uses undeclared event \"" + event.name + "\"");
                    }
                    animation.events.push_back(std::move(event));
                }
            }
            // The file may list events in another order than by time. A stable sort keeps file
            // order among equal times: hit at 0.5, step at 0.2, flash at 0.5 becomes step, hit,
            // flash.
            std::stable_sort(animation.events.begin(), animation.events.end(),
                             [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
            data->animations_.push_back(std::move(animation));
        }
    }
    return data;
}

// Searches in file order and returns the first match, so a repeated name hides the later
// animation. The pointer refers into the animation list and dangles once ReleaseData clears it.
const SkeletonData::Animation* SkeletonData::FindAnimation(const std::string& animationName) const {
    for (const auto& animation : animations_) {
        if (animation.name == animationName) return &animation;
    }
    return nullptr;
}

// Decode calls this on the object it is still building, where it sees the events read so far.
// Names must match exactly, and the result is nullptr when none does.
const SkeletonData::EventData* SkeletonData::FindEvent(const std::string& eventName) const {
    for (const auto& event : events_) {
        if (event.name == eventName) return &event;
    }
    return nullptr;
}

// Ends the life of anything returned by FindAnimation and FindEvent. The skeleton name stays
// readable afterwards.
void SkeletonData::ReleaseData() {
    animations_.clear();
    events_.clear();
}

void RegisterSkeletonData() {
    Reflect::Class<SkeletonData>("SkeletonData")
        .Base<Asset>()
        .Property("skeletonName", [](const SkeletonData& d) { return d.skeletonName(); })
        .Method("GetAnimationNames", [](const SkeletonData& d) {
            std::vector<std::string> names;
            // Names come in file order, which is not sorted, and a name that occurs twice is
            // listed twice.
            for (const auto& animation : d.animations()) names.push_back(animation.name);
            return names;
        })
        // The animation's duration in seconds, or nil when the skeleton has no such animation.
        .Method("GetDuration", [](const SkeletonData& d, const std::string& animation) {
            const auto* found = d.FindAnimation(animation);
            // An empty Value keeps a missing animation distinct from one whose duration is 0.
            return found ? Value(static_cast<double>(found->duration)) : Value();
        });
}

}  // namespace slg::platform
