// Ref<T>: a weak reference to an engine object. It reads as none (false, get() == nullptr) once the
// object is destroyed, like a destroyed object comparing equal to null in the engine. Two words,
// trivially copyable; resolving is one table look-up. Main thread only.
#pragma once

#include <type_traits>

#include "platform/core/Object.h"
#include "platform/core/ObjectHandle.h"

namespace slg::platform {

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
    Ref(T* object) : handle_(object ? HandleOf(object) : ObjectHandle{}) {}  // NOLINT(google-explicit-constructor)
    template <typename U>
        requires std::is_base_of_v<T, U>
    Ref(const Ref<U>& other) : handle_(other.handle()) {}  // NOLINT(google-explicit-constructor)

    // A Ref<T> of another object type, empty when the object is not a T.
    template <typename U>
    static Ref<T> Cast(const Ref<U>& other) {
        return Ref<T>(dynamic_cast<T*>(static_cast<Object*>(other.get())));
    }
    static Ref<T> FromHandle(ObjectHandle handle) {
        Ref<T> ref;
        if (dynamic_cast<T*>(handle.Resolve())) ref.handle_ = handle;
        return ref;
    }

    T* get() const {
        if constexpr (std::is_same_v<T, Object>) {
            return handle_.Resolve();
        } else {
            return static_cast<T*>(handle_.Resolve());
        }
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    // True when the Ref never pointed at anything (as opposed to pointing at a destroyed object).
    bool empty() const { return handle_.empty(); }
    ObjectHandle handle() const { return handle_; }
    void reset() { handle_ = {}; }

    // Equal when they name the same object; a destroyed object equals none, like the engine's null.
    template <typename U>
    bool operator==(const Ref<U>& other) const {
        Object* a = handle_.Resolve();
        Object* b = other.handle().Resolve();
        return a == b;
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* object) const { return get() == object; }

private:
    static ObjectHandle HandleOf(T* object) { return static_cast<const Object*>(object)->handle(); }
    ObjectHandle handle_;
};

}  // namespace slg::platform

template <typename T>
struct std::hash<slg::platform::Ref<T>> {
    size_t operator()(const slg::platform::Ref<T>& r) const noexcept {
        return std::hash<slg::platform::ObjectHandle>{}(r.handle());
    }
};
