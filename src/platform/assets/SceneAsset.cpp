// SceneAsset: the outline is checked when the entry is read; the objects when the scene loads.
#include "platform/assets/SceneAsset.h"

#include "platform/assets/AssetError.h"
#include "platform/assets/AssetJson.h"

namespace slg::platform {

void SceneAsset::CheckOutline(const std::string& name, const std::vector<uint8_t>& bytes) {
    const auto document = AssetJson::ParseObject(bytes, "scene " + name);
    const auto& objects = AssetJson::Require(document, "objects", "scene " + name);
    if (!objects.IsArray()) throw AssetError("scene " + name + ": \"objects\" must be a list");
}

std::shared_ptr<SceneAsset> SceneAsset::Decode(const std::string& name, const std::vector<uint8_t>& bytes) {
    CheckOutline(name, bytes);
    size_t start = 0;
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) start = 3;
    return std::make_shared<SceneAsset>(
        name, std::string(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end()));
}

}  // namespace slg::platform
