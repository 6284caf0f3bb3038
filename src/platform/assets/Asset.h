// Asset: the base of every object a bundle hands out (textures, fonts, templates, the bundle itself).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"

namespace slg::platform {

// An engine object, so a Ref<T> names it and scripts see it like any other object. Assets are owned
// through shared pointers (the asset store and AssetRef holders); the memory, and with it every Ref,
// goes when the last holder lets go.
class Asset : public Object, public std::enable_shared_from_this<Asset> {
public:
    explicit Asset(std::string name) : Object(std::move(name)) {}

    // The type's name as scripts and log texts show it ("Texture2D", "Sprite", ...).
    virtual const char* TypeName() const = 0;

    // Destroying an asset frees what it holds at once; every AssetRef to it reads as none from then on,
    // even while some holder still keeps the memory alive.
    void DestroyAsset();
    bool IsDestroyed() const { return destroyed_; }

    // The other assets this one keeps alive (a sprite its texture, a material its textures). Unloading
    // unused assets walks these from whatever is still held outside the asset store.
    virtual std::vector<const Asset*> References() const { return {}; }

protected:
    // Frees the asset's payload; called once by DestroyAsset.
    virtual void ReleaseData() {}

private:
    bool destroyed_ = false;
};

}  // namespace slg::platform
