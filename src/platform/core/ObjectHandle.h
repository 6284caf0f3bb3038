// ObjectHandle: a {slot, generation} pair naming a live engine object. A handle whose object has been
// destroyed goes stale (its slot's generation moved on) and resolves to none; handles are plain values,
// cheap to copy and safe to keep anywhere. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

namespace slg::platform {

class Object;

struct ObjectHandle {
    uint32_t slot = 0;
    uint32_t generation = 0;  // 0 never names an object: the empty handle

    bool empty() const { return generation == 0; }
    bool operator==(const ObjectHandle&) const = default;

    // The object, or nullptr when the handle is empty or stale.
    Object* Resolve() const;
};

}  // namespace slg::platform

template <>
struct std::hash<slg::platform::ObjectHandle> {
    size_t operator()(const slg::platform::ObjectHandle& h) const noexcept {
        return (static_cast<size_t>(h.slot) << 32) ^ h.generation;
    }
};
