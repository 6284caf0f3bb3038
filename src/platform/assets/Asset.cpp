// Asset: destruction marks the asset gone before its payload is released.
#include "platform/assets/Asset.h"

namespace slg::platform {

int Asset::NextInstanceID() {
    static int next = 0;
    return ++next;
}

void Asset::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    ReleaseData();
}

}  // namespace slg::platform
