// Resources: the assets that outlived their bundle, and unloading the assets nothing uses any more.
#pragma once

#include <memory>
#include <vector>

#include "platform/assets/Asset.h"

namespace slg::platform {

class Resources {
  public:
    using ObjectGroup = std::vector<std::shared_ptr<Asset>>;

    // Destroys every asset in the store (the objects of loaded bundles and those left behind by
    // bundles unloaded without their objects) that is neither held outside the store nor referenced
    // by an asset that is. Entry groups go together: one held sprite keeps its whole atlas.
    // Returns the number of objects destroyed.
    static size_t UnloadUnusedAssets();

    // Takes the objects of a bundle unloaded without its objects.
    static void KeepLoose(ObjectGroup group);
    // How many such objects are kept (tests, memory figures).
    static size_t LooseObjectCount();
};

}  // namespace slg::platform
