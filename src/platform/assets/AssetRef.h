// AssetRef<T>: a reference to an asset that reads as none once the asset is destroyed (unloaded).
#pragma once

#include <memory>
#include <type_traits>

#include "platform/assets/Asset.h"

namespace slg::platform {

// Holding an AssetRef counts as using the asset: Resources::UnloadUnusedAssets keeps it. Copies are
// cheap (a shared pointer). A destroyed asset compares equal to none.
template <typename T>
class AssetRef {
    static_assert(std::is_base_of_v<Asset, T>, "AssetRef holds assets");

  public:
    AssetRef() = default;
    AssetRef(std::nullptr_t) {}
    explicit AssetRef(std::shared_ptr<T> asset) : asset_(std::move(asset)) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    AssetRef(const AssetRef<U>& other) : asset_(other.shared()) {}

    // The asset, or nullptr when there is none or it was destroyed.
    T* get() const { return asset_ && !asset_->IsDestroyed() ? asset_.get() : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    // The shared pointer as held (also for a destroyed asset); for the asset store and casts.
    const std::shared_ptr<T>& shared() const { return asset_; }

    void reset() { asset_.reset(); }

    template <typename U>
    bool operator==(const AssetRef<U>& other) const {
        return static_cast<const Asset*>(get()) == static_cast<const Asset*>(other.get());
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

  private:
    std::shared_ptr<T> asset_;
};

// The asset as T when it is one (and alive); none otherwise.
template <typename T, typename U>
AssetRef<T> AssetCast(const AssetRef<U>& asset) {
    if (!asset) return {};
    return AssetRef<T>(std::dynamic_pointer_cast<T>(asset.shared()));
}

}  // namespace slg::platform
