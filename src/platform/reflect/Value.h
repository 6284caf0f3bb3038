// Value: the dynamic value the registry, the template loader and the script binding exchange.
// It holds nil, bool, a 64-bit integer (kept exact, never routed through double), a double, a byte
// string, a math type by value, a weak object reference, a boxed plain-class instance, a list, a
// string-keyed map or a callable. Lists, maps and callables are shared (copying a Value shares them,
// like reference types in a script); everything else is copied.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include "platform/core/Bounds.h"
#include "platform/core/Color.h"
#include "platform/core/Color32.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Rect.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/core/Vector4.h"
#include "platform/core/Ref.h"

namespace slg::platform {

class Value;

// The order matches the variant's alternatives.
enum class ValueType {
    Nil, Bool, Int, Double, String, Vector2, Vector3, Vector4, Quaternion, Color, Color32, Rect, Bounds,
    Object, Boxed, List, Map, Function
};

const char* ValueTypeName(ValueType type);

// A plain (non-engine-object) class instance owned by the values that hold it.
struct BoxedValue {
    std::shared_ptr<void> pointer;
    std::type_index type = typeid(void);
};

class Value {
public:
    using List = std::vector<Value>;
    using Map = std::map<std::string, Value, std::less<>>;
    using Function = std::function<Value(const std::vector<Value>& arguments)>;

    Value() = default;
    Value(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
    Value(bool b) : data_(b) {}  // NOLINT(google-explicit-constructor)
    // Unsigned values above the int64 range throw ReflectError rather than wrap.
    template <typename I>
        requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
    Value(I i) : data_(CheckedInt(i)) {}  // NOLINT(google-explicit-constructor)
    Value(float d) : data_(static_cast<double>(d)) {}     // NOLINT(google-explicit-constructor)
    Value(double d) : data_(d) {}                         // NOLINT(google-explicit-constructor)
    Value(std::string s) : data_(std::move(s)) {}         // NOLINT(google-explicit-constructor)
    Value(std::string_view s) : data_(std::string(s)) {}  // NOLINT(google-explicit-constructor)
    Value(const char* s) : data_(std::string(s)) {}       // NOLINT(google-explicit-constructor)
    Value(const Vector2& v) : data_(v) {}                 // NOLINT(google-explicit-constructor)
    Value(const Vector3& v) : data_(v) {}                 // NOLINT(google-explicit-constructor)
    Value(const Vector4& v) : data_(v) {}                 // NOLINT(google-explicit-constructor)
    Value(const Quaternion& v) : data_(v) {}              // NOLINT(google-explicit-constructor)
    Value(const Color& v) : data_(v) {}                   // NOLINT(google-explicit-constructor)
    Value(const Color32& v) : data_(v) {}                 // NOLINT(google-explicit-constructor)
    Value(const Rect& v) : data_(v) {}                    // NOLINT(google-explicit-constructor)
    Value(const Bounds& v) : data_(v) {}                  // NOLINT(google-explicit-constructor)
    Value(Ref<Object> object) : data_(object) {}          // NOLINT(google-explicit-constructor)
    Value(Object* object) : data_(Ref<Object>(object)) {}  // NOLINT(google-explicit-constructor)
    Value(BoxedValue boxed) : data_(std::move(boxed)) {}  // NOLINT(google-explicit-constructor)
    Value(List list) : data_(std::make_shared<List>(std::move(list))) {}  // NOLINT(google-explicit-constructor)
    Value(Map map) : data_(std::make_shared<Map>(std::move(map))) {}      // NOLINT(google-explicit-constructor)
    Value(Function function)  // NOLINT(google-explicit-constructor)
        : data_(function ? Storage(std::make_shared<Function>(std::move(function))) : Storage()) {}

    ValueType type() const { return static_cast<ValueType>(data_.index()); }
    const char* typeName() const { return ValueTypeName(type()); }

    bool isNil() const { return type() == ValueType::Nil; }
    // Nil, or a reference to an object that has been destroyed.
    bool isNone() const;
    bool isBool() const { return type() == ValueType::Bool; }
    bool isInt() const { return type() == ValueType::Int; }
    bool isDouble() const { return type() == ValueType::Double; }
    bool isNumber() const { return isInt() || isDouble(); }
    bool isString() const { return type() == ValueType::String; }
    bool isObject() const { return type() == ValueType::Object; }
    bool isBoxed() const { return type() == ValueType::Boxed; }
    bool isList() const { return type() == ValueType::List; }
    bool isMap() const { return type() == ValueType::Map; }
    bool isFunction() const { return type() == ValueType::Function; }

    // Typed reads. They throw ReflectError when the value holds another type; AsDouble also reads an
    // integer, AsInt also reads a double that holds a whole number.
    bool AsBool() const;
    int64_t AsInt() const;
    double AsDouble() const;
    const std::string& AsString() const;
    Object* AsObject() const;  // nullptr for nil or a destroyed object
    Ref<Object> AsObjectRef() const;
    const BoxedValue& AsBoxed() const;
    const List& AsList() const;
    List& AsList();
    const Map& AsMap() const;
    Map& AsMap();
    const Function& AsFunction() const;

    // Calls a function value (throws ReflectError when this is not a function).
    Value Call(const std::vector<Value>& arguments = {}) const;

    // Pointer to a stored alternative, nullptr when another type is held.
    template <typename T>
    const T* TryGet() const {
        return std::get_if<T>(&data_);
    }

    // Map lookup; nil when absent or when this is not a map.
    const Value& operator[](std::string_view key) const;

    // Deep equality for data; identity for objects, boxes and functions.
    bool operator==(const Value& other) const;

    // A short readable form for logs and error messages.
    std::string ToDebugString() const;

private:
    using Storage = std::variant<std::monostate, bool, int64_t, double, std::string, Vector2, Vector3, Vector4,
                                 Quaternion, Color, Color32, Rect, Bounds, Ref<Object>, BoxedValue,
                                 std::shared_ptr<List>, std::shared_ptr<Map>, std::shared_ptr<Function>>;
    [[noreturn]] void ThrowType(const char* wanted) const;
    [[noreturn]] static void ThrowIntRange();
    template <typename I>
    static int64_t CheckedInt(I i) {
        if constexpr (std::is_unsigned_v<I> && sizeof(I) >= sizeof(int64_t)) {
            if (i > static_cast<I>(INT64_MAX)) ThrowIntRange();
        }
        return static_cast<int64_t>(i);
    }
    Storage data_;
};

}  // namespace slg::platform
