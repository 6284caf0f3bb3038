// SceneAsset: a ".scene" entry, the JSON description of a whole scene, loaded by name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Asset.h"

namespace slg::platform {

class SceneAsset : public Asset {
public:
    // Keeps the description after checking it is a JSON object; throws AssetError otherwise.
    static std::shared_ptr<SceneAsset> Decode(const std::string& name, const std::vector<uint8_t>& bytes);

    SceneAsset(std::string name, std::string json) : Asset(std::move(name)), json_(std::move(json)) {}
    const char* TypeName() const override { return "SceneAsset"; }

    const std::string& json() const { return json_; }

protected:
    void ReleaseData() override { std::string().swap(json_); }

private:
    std::string json_;
};

}  // namespace slg::platform
