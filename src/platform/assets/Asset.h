// Asset: the base of every object a bundle hands out (textures, fonts, templates, the bundle itself).
#pragma once

#include <string>
#include <vector>

namespace slg::platform {

class Asset {
public:
    explicit Asset(std::string name) : name_(std::move(name)), instanceID_(NextInstanceID()) {}
    virtual ~Asset() = default;
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Unique per object of the process and increasing in creation order.
    int instanceID() const { return instanceID_; }

    // The type's name as scripts and log texts show it ("Texture2D", "Sprite", ...).
    virtual const char* TypeName() const = 0;

    // Destroying an asset frees what it holds at once; every AssetRef to it reads as none from then on,
    // even while some holder still keeps the memory alive.
    void Destroy();
    bool IsDestroyed() const { return destroyed_; }

    // The other assets this one keeps alive (a sprite its texture, a material its textures). Unloading
    // unused assets walks these from whatever is still held outside the asset store.
    virtual std::vector<const Asset*> References() const { return {}; }

protected:
    // Frees the asset's payload; called once by Destroy.
    virtual void ReleaseData() {}

private:
    static int NextInstanceID();

    std::string name_;
    int instanceID_;
    bool destroyed_ = false;
};

}  // namespace slg::platform
