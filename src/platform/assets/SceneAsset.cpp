// SceneAsset: the description is validated once when the entry is loaded.
#include "platform/assets/SceneAsset.h"

#include "platform/assets/AssetJson.h"

namespace slg::platform {

std::shared_ptr<SceneAsset> SceneAsset::Decode(const std::string& name, const std::vector<uint8_t>& bytes) {
    AssetJson::ParseObject(bytes, "scene " + name);
    return std::make_shared<SceneAsset>(name, std::string(bytes.begin(), bytes.end()));
}

}  // namespace slg::platform
