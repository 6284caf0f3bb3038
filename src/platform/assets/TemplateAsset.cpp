// TemplateAsset: the description is validated once when the entry is loaded.
#include "platform/assets/TemplateAsset.h"

#include "platform/assets/AssetJson.h"

namespace slg::platform {

std::shared_ptr<TemplateAsset> TemplateAsset::Decode(const std::string& name, const std::vector<uint8_t>& bytes) {
    AssetJson::ParseObject(bytes, "template " + name);
    return std::make_shared<TemplateAsset>(name, std::string(bytes.begin(), bytes.end()));
}

}  // namespace slg::platform
