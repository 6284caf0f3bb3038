// TemplateAsset: a ".prefab" entry, the JSON description of an object tree to instantiate.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Asset.h"

namespace slg::platform {

class TemplateAsset : public Asset {
public:
    // Keeps the description after checking it is a JSON object; throws AssetError otherwise.
    static std::shared_ptr<TemplateAsset> Decode(const std::string& name, const std::vector<uint8_t>& bytes);

    TemplateAsset(std::string name, std::string json) : Asset(std::move(name)), json_(std::move(json)) {}
    const char* TypeName() const override { return "GameObject"; }

    // The description as JSON text.
    const std::string& json() const { return json_; }

protected:
    void ReleaseData() override { std::string().swap(json_); }

private:
    std::string json_;
};

}  // namespace slg::platform
