// SkeletonData: the skeletal-animation data of a ".skel" file: skeleton name, animations, events.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Asset.h"

namespace slg::platform {

class SkeletonData : public Asset {
  public:
    struct EventData {
        std::string name;
        int intValue = 0;
        float floatValue = 0.0f;
        std::string stringValue;
    };
    struct AnimationEvent {
        float time = 0.0f;
        std::string name;
    };
    struct Animation {
        std::string name;
        float duration = 0.0f;
        std::vector<AnimationEvent> events;  // in time order
    };

    // Reads the JSON skeleton: {"skeleton": {"name": ...}, "events": {"hit": {"int": 1}},
    // "animations": {"idle": {...timelines with "time" keys..., "events": [{"time": 0.3, "name": "hit"}]}}}.
    // An animation's duration is its "duration" field, or else the latest "time" in its timelines.
    // Throws AssetError for malformed data or an animation event that is not declared.
    static std::shared_ptr<SkeletonData> Decode(const std::string& name, const std::vector<uint8_t>& bytes);

    explicit SkeletonData(std::string name) : Asset(std::move(name)) {}
    const char* TypeName() const override { return "SkeletonData"; }

    // The skeleton's own name (the asset's name when the file gives none).
    const std::string& skeletonName() const { return skeletonName_; }
    const std::vector<Animation>& animations() const { return animations_; }
    const std::vector<EventData>& events() const { return events_; }

    const Animation* FindAnimation(const std::string& animationName) const;
    const EventData* FindEvent(const std::string& eventName) const;

  protected:
    void ReleaseData() override;

  private:
    std::string skeletonName_;
    std::vector<Animation> animations_;
    std::vector<EventData> events_;
};

}  // namespace slg::platform
