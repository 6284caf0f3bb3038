// SharedPtrTraits: std::shared_ptr<T> of a registered plain class as a reflected value. Scripts get the
// very object (a box sharing ownership, not a copy), so rows held by several native tables are one
// row to them too; reading a shared object back gives the same object. Empty pointers are nil.
#pragma once

#include <memory>

#include "platform/reflect/ValueTraits.h"

namespace slg::platform {

template <typename T>
requires(!std::is_base_of_v<Object, T>) struct ValueTraits<std::shared_ptr<T>> {
    static Value ToValue(const std::shared_ptr<T>& v) {
        if (!v) return Value();
        return Value(
            BoxedValue{std::shared_ptr<void>(v, const_cast<std::remove_const_t<T>*>(v.get())), typeid(T)});
    }
    static std::shared_ptr<T> FromValue(const Value& v) {
        if (v.isNil()) return {};
        if (T* p = ValueTraits<T>::Pointer(v)) return std::shared_ptr<T>(v.AsBoxed().pointer, p);
        throw ReflectError(fmt::format("expected {} but the value is {}", Name(), v.typeName()));
    }
    static int Score(const Value& v) { return v.isNil() ? kConvertible : ValueTraits<T>::Score(v); }
    static const char* Name() { return ValueTraits<T>::Name(); }
};

}  // namespace slg::platform
