// SceneAsset: a ".scene" entry, the description of a whole scene; a loaded bundle offers its scenes
// to the scene manager by name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Asset.h"

namespace slg::platform {

class SceneAsset : public Asset {
  public:
    // Keeps the description after checking its outline (an object with an "objects" list); the scene
    // manager reads the objects when the scene loads. Throws AssetError otherwise.
    static std::shared_ptr<SceneAsset> Decode(const std::string& name, const std::vector<uint8_t>& bytes);
    // The same outline check on its own (the packer uses it).
    static void CheckOutline(const std::string& name, const std::vector<uint8_t>& bytes);

    SceneAsset(std::string name, std::string json) : Asset(std::move(name)), json_(std::move(json)) {}
    const char* TypeName() const override { return "SceneAsset"; }

    const std::string& json() const { return json_; }

  protected:
    void ReleaseData() override { std::string().swap(json_); }

  private:
    std::string json_;
};

}  // namespace slg::platform
