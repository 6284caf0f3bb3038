// Asset: destruction marks the asset gone before its payload is released.
#include "platform/assets/Asset.h"

namespace slg::platform {

void Asset::DestroyAsset() {
    if (destroyed_) return;
    destroyed_ = true;
    ReleaseData();
}

}  // namespace slg::platform
