// TemplateAsset: the template is built once, when its entry is first asked for.
#include "platform/assets/TemplateAsset.h"

#include "platform/assets/AssetRefTraits.h"
#include "platform/reflect/Reflect.h"

#include "platform/assets/AssetError.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateReader.h"
#include "platform/scene/Transform.h"

namespace slg::platform {

// Wraps a Template as an asset: Decode parses the description once, and Instantiate forwards to
// the held template for each copy. A TemplateError is rethrown as an AssetError, so callers have
// one error type to catch.
std::shared_ptr<TemplateAsset> TemplateAsset::Decode(const std::string& name, const std::vector<uint8_t>& bytes) {
    size_t start = 0;
    // Skips a UTF-8 byte-order mark. The size is tested first so that shorter input is not read
    // past its end.
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) start = 3;
    // The view copies nothing, so `bytes` must stay unchanged until Load returns.
    const std::string_view json(reinterpret_cast<const char*>(bytes.data()) + start, bytes.size() - start);
    try {
        return std::make_shared<TemplateAsset>(name, Template::Load(json, name));
    } catch (const TemplateError& error) {
        throw AssetError(std::string("template ") + error.what());
    }
}

SceneObject* TemplateAsset::Instantiate(Transform* parent, bool worldPositionStays) const {
    return template_ ? template_->Instantiate(parent, worldPositionStays) : nullptr;
}

void RegisterTemplateAsset() {
    // Default arguments are not part of a function pointer's type, so each argument count gets its
    // own lambda.
    Reflect::Class<TemplateAsset>("TemplateAsset")
        .Base<Asset>()
        .Property("root", &TemplateAsset::root)
        .Method("Instantiate", [](const TemplateAsset& t) { return t.Instantiate(); })
        .Method("Instantiate", [](const TemplateAsset& t, Transform* parent) { return t.Instantiate(parent); })
        .Method("Instantiate", [](const TemplateAsset& t, Transform* parent, bool stays) { return t.Instantiate(parent, stays); });
}

}  // namespace slg::platform
