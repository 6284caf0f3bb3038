// Asset: destruction marks the asset gone before its payload is released.
#include "platform/assets/Asset.h"

#include "platform/assets/AssetRefTraits.h"
#include "platform/reflect/Reflect.h"

namespace slg::platform {

void Asset::DestroyAsset() {
    if (destroyed_) return;
    destroyed_ = true;
    ReleaseData();
}

void RegisterAsset() {
    Reflect::Class<Asset>("Asset")
        .Base<Object>()
        .Method("IsDestroyed", &Asset::IsDestroyed)
        .Property("typeName", [](const Asset& a) { return std::string(a.TypeName()); });
}

}  // namespace slg::platform
