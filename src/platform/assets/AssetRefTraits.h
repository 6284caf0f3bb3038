// AssetRefTraits: AssetRef<T> as a reflected value, so scripts receive and pass assets like any object.
#pragma once

#include "platform/assets/AssetRef.h"
#include "platform/reflect/ValueTraits.h"

namespace slg::platform {

// An asset travels as an object reference; coming back it is held again through its owning pointer
// (an asset made outside any shared owner comes back as none).
template <typename T>
struct ValueTraits<AssetRef<T>> {
    static Value ToValue(const AssetRef<T>& v) { return ValueTraits<T*>::ToValue(v.get()); }
    static AssetRef<T> FromValue(const Value& v) {
        T* asset = ValueTraits<T*>::FromValue(v);
        if (asset == nullptr) return {};
        return AssetRef<T>(std::dynamic_pointer_cast<T>(asset->weak_from_this().lock()));
    }
    static int Score(const Value& v) { return ValueTraits<T*>::Score(v); }
    static const char* Name() { return ValueTraits<T*>::Name(); }
};

}  // namespace slg::platform
