// ValueTraits<T>: how a C++ type travels through a Value. Each specialisation gives
//   ToValue(const T&)   -> Value
//   FromValue(Value)    -> T            (throws ReflectError when the value does not fit)
//   Score(Value)        -> kExact, kConvertible or kNoMatch, used to pick among overloads
//   Name()              -> the type's name in messages.
// Covered: bool, every integer type (range-checked, int64 exact), float/double, std::string, the math
// types, enums (by value or by registered name), Value itself, Ref<T> and T* for engine objects,
// std::vector, string-keyed std::map/unordered_map, std::optional (nil when empty), std::function
// (both directions), and any other copyable class as a boxed instance (registered plain classes).
#pragma once

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "platform/reflect/ReflectError.h"
#include "platform/reflect/Value.h"

namespace slg::platform {

// Picks the conversion between a C++ type and a Value at compile time, through the specialisation
// of ValueTraits that matches the type. Container, optional and callable traits call the traits of
// their element types, so nested types work without code of their own, and a class that matches no
// specialisation falls to the primary template and is boxed. Score rates a value without handing
// out a result, so that a caller can compare candidates before FromValue converts or throws. The
// free ToValue and FromValue at the end are the entry points that select the traits. The three
// scores must keep their order, because containers take the minimum over their items.
inline constexpr int kNoMatch = -1;
inline constexpr int kConvertible = 1;
inline constexpr int kExact = 2;

namespace reflect_detail {
// Registry services the templates need without seeing the registry's headers.
const char* RegisteredName(std::type_index type);
// Pointer to `target` inside a boxed instance (through registered bases), nullptr if not one.
void* BoxedAs(const BoxedValue& boxed, std::type_index target);
// The enum traits return this result as their own success and use value only when it is true.
bool EnumValueByName(std::type_index enumType, std::string_view name, int64_t& value);

template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};
// Only maps keyed by std::string match. A std::map<int, T> stays false here and so travels as a
// boxed instance.
template <typename T>
struct IsStringMap : std::false_type {};
template <typename T, typename C, typename A>
struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};
template <typename T, typename H, typename E, typename A>
struct IsStringMap<std::unordered_map<std::string, T, H, E, A>> : std::true_type {};
template <typename T>
struct IsFunction : std::false_type {};
template <typename R, typename... A>
struct IsFunction<std::function<R(A...)>> : std::true_type {};
template <typename T>
struct IsRef : std::false_type {};
template <typename T>
struct IsRef<Ref<T>> : std::true_type {};

// Object itself counts, and const is ignored. The class must be complete where this is tested,
// since a forward declaration does not show its bases.
template <typename T>
concept EngineObject = std::is_base_of_v<Object, T>;
}  // namespace reflect_detail

// Plain classes: boxed instances, shared by the values holding them.
template <typename T>
struct ValueTraits {
    static_assert(std::is_class_v<T>, "no Value conversion for this type");
    // Copying an engine object into a box would give a second object with a lifetime of its own,
    // so this stops at compile time.
    static_assert(!std::is_base_of_v<Object, T>, "engine objects travel as T* or Ref<T>, never by value");
    static Value ToValue(const T& v) {
        // The assertion sits in the else branch so that it fires only when this copying ToValue is
        // used with a class that cannot be copied; other uses of the traits still compile.
        if constexpr (std::is_copy_constructible_v<T>) {
            // The box holds a copy, so later changes to v do not reach the Value, while copies of
            // the Value share this one instance.
            return Value(BoxedValue{std::make_shared<T>(v), typeid(T)});
        } else {
            static_assert(std::is_copy_constructible_v<T>, "a boxed class must be copyable");
        }
    }
    // Taken for temporaries and moved values: the instance moves into the box, with no copy made.
    static Value ToValue(T&& v) { return Value(BoxedValue{std::make_shared<T>(std::move(v)), typeid(T)}); }
    // The result points into the box and is good only as long as something still holds the box. It
    // is nullptr for anything not boxed as T or a class registered as derived from it.
    static T* Pointer(const Value& v) {
        if (!v.isBoxed()) return nullptr;
        return static_cast<T*>(reflect_detail::BoxedAs(v.AsBoxed(), typeid(T)));
    }
    // Returns a copy, so changing it leaves the boxed instance alone; go through Pointer to reach
    // the instance itself.
    static T FromValue(const Value& v) {
        if (T* p = Pointer(v)) return *p;
        throw ReflectError(fmt::format("expected {} but the value is {}", Name(), v.typeName()));
    }
    // The box's own class beats a base: a boxed derived instance scores 2 for a parameter of its
    // class and 1 for one of its base, so the closer overload wins.
    static int Score(const Value& v) {
        if (!v.isBoxed()) return kNoMatch;
        if (v.AsBoxed().type == typeid(T)) return kExact;
        return Pointer(v) ? kConvertible : kNoMatch;
    }
    static const char* Name() { return reflect_detail::RegisteredName(typeid(T)); }
};

template <>
struct ValueTraits<Value> {
    static Value ToValue(const Value& v) { return v; }
    static Value FromValue(const Value& v) { return v; }
    static int Score(const Value&) { return kConvertible; }  // anything fits, but typed overloads win
    static const char* Name() { return "any"; }
};

template <>
struct ValueTraits<bool> {
    static Value ToValue(bool v) { return Value(v); }
    static bool FromValue(const Value& v) { return v.AsBool(); }
    // Numbers do not count as bool, so 1 selects an integer overload and never a bool one.
    static int Score(const Value& v) { return v.isBool() ? kExact : kNoMatch; }
    static const char* Name() { return "bool"; }
};

template <typename T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct ValueTraits<T> {
    static Value ToValue(T v) {
        // Only unsigned types of 64 bits can exceed int64, so the check is compiled out for the
        // rest. 2^63-1 passes and 2^63 throws.
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(int64_t)) {
            if (v > static_cast<T>(std::numeric_limits<int64_t>::max()))
                throw ReflectError(fmt::format("{} does not fit a 64-bit signed integer", v));
        }
        return Value(static_cast<int64_t>(v));
    }
    static bool InRange(int64_t i) {
        if constexpr (std::is_unsigned_v<T>) {
            // Negatives must go before the cast below, which would turn -1 into the largest uint64
            // and let it pass. For uint8_t, 255 fits while 256 and -1 do not.
            if (i < 0) return false;
            return static_cast<uint64_t>(i) <= static_cast<uint64_t>(std::numeric_limits<T>::max());
        } else {
            return i >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
                   i <= static_cast<int64_t>(std::numeric_limits<T>::max());
        }
    }
    static bool WholeDouble(const Value& v) {
        if (!v.isDouble()) return false;
        double d = v.AsDouble();
        // The order of the tests matters: casting a double outside the int64 range is undefined,
        // so the size limit, a little under 2^63, has to hold before InRange gets the cast value.
        return std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9.2e18 &&
               InRange(static_cast<int64_t>(d));
    }
    // AsInt rejects wrong types and fractions, then InRange guards the narrowing: 300 read as
    // uint8_t throws "300 is out of range for uint8" instead of becoming 44.
    static T FromValue(const Value& v) {
        int64_t i = v.AsInt();
        if (!InRange(i)) throw ReflectError(fmt::format("{} is out of range for {}", i, Name()));
        return static_cast<T>(i);
    }
    // The range is part of the score, so 300 rules out a uint8_t overload and leaves an int32_t
    // one. A value that fits both, such as 5, scores the same for each.
    static int Score(const Value& v) {
        if (v.isInt()) return InRange(v.AsInt()) ? kExact : kNoMatch;
        return WholeDouble(v) ? kConvertible : kNoMatch;
    }
    // Named by size and sign, so types of the same width share a name in messages, whatever they
    // are called in the source.
    static const char* Name() {
        if constexpr (sizeof(T) == 8) return std::is_unsigned_v<T> ? "uint64" : "int64";
        if constexpr (sizeof(T) == 4) return std::is_unsigned_v<T> ? "uint32" : "int32";
        if constexpr (sizeof(T) == 2) return std::is_unsigned_v<T> ? "uint16" : "int16";
        return std::is_unsigned_v<T> ? "uint8" : "int8";
    }
};

template <typename T>
requires std::is_floating_point_v<T>
struct ValueTraits<T> {
    static Value ToValue(T v) { return Value(static_cast<double>(v)); }
    static T FromValue(const Value& v) { return static_cast<T>(v.AsDouble()); }
    // An integer fits but ranks lower, so 3 prefers an integer overload and 3.0 a floating-point
    // one.
    static int Score(const Value& v) {
        if (v.isDouble()) return kExact;
        return v.isInt() ? kConvertible : kNoMatch;
    }
    static const char* Name() { return sizeof(T) == 4 ? "float" : "double"; }
};

template <>
struct ValueTraits<std::string> {
    static Value ToValue(const std::string& v) { return Value(v); }
    static std::string FromValue(const Value& v) { return v.AsString(); }
    static int Score(const Value& v) { return v.isString() ? kExact : kNoMatch; }
    static const char* Name() { return "string"; }
};

// The math types read their own alternative, a list of numbers ([x, y, z]) or a map ({x=, y=, z=});
// that is how they arrive from JSON and script tables.
namespace reflect_detail {
// Reads `count` numbers from a list or from a map under `keys`.
bool ReadFloats(const Value& v, const char* const* keys, int count, float* out);
}  // namespace reflect_detail

// Generates the traits of one math type except for Read, which needs its own definition in
// ValueTraits.cpp. Score runs a full Read into a scratch value, because only reading shows whether
// a list or map has the right shape. The type's own alternative is tested first, so it ranks above
// a list that would give the same value.
#define SLG_REFLECT_FLOAT_TUPLE(Type, Count, ...)                                                        \
    template <>                                                                                          \
    struct ValueTraits<Type> {                                                                           \
        static constexpr const char* kKeys[] = {__VA_ARGS__};                                            \
        static Value ToValue(const Type& v) { return Value(v); }                                         \
        static bool Read(const Value& v, Type& out);                                                     \
        static Type FromValue(const Value& v) {                                                          \
            Type out{};                                                                                  \
            if (!Read(v, out))                                                                           \
                throw ReflectError(fmt::format("expected " #Type " but the value is {}", v.typeName())); \
            return out;                                                                                  \
        }                                                                                                \
        static int Score(const Value& v) {                                                               \
            if (v.TryGet<Type>()) return kExact;                                                         \
            Type scratch{};                                                                              \
            return Read(v, scratch) ? kConvertible : kNoMatch;                                           \
        }                                                                                                \
        static const char* Name() { return #Type; }                                                      \
    };

// The keys stand in the order in which Read assigns the numbers to the type, so reordering them
// would swap components read from maps.
SLG_REFLECT_FLOAT_TUPLE(Vector2, 2, "x", "y")
SLG_REFLECT_FLOAT_TUPLE(Vector3, 3, "x", "y", "z")
SLG_REFLECT_FLOAT_TUPLE(Vector4, 4, "x", "y", "z", "w")
SLG_REFLECT_FLOAT_TUPLE(Quaternion, 4, "x", "y", "z", "w")
SLG_REFLECT_FLOAT_TUPLE(Color, 4, "r", "g", "b", "a")
SLG_REFLECT_FLOAT_TUPLE(Color32, 4, "r", "g", "b", "a")
SLG_REFLECT_FLOAT_TUPLE(Rect, 4, "x", "y", "width", "height")
SLG_REFLECT_FLOAT_TUPLE(Bounds, 6, "cx", "cy", "cz", "ex", "ey", "ez")
#undef SLG_REFLECT_FLOAT_TUPLE

template <typename T>
requires std::is_enum_v<T>
struct ValueTraits<T> {
    // Enums leave as plain numbers; names are accepted only on the way in.
    static Value ToValue(T v) { return Value(static_cast<int64_t>(v)); }
    static bool Read(const Value& v, int64_t& out) {
        // An integer is taken as it is, without looking for an enumerator that has this number.
        if (v.isInt()) {
            out = v.AsInt();
            return true;
        }
        if (v.isDouble()) {
            double d = v.AsDouble();
            if (std::floor(d) != d) return false;
            out = static_cast<int64_t>(d);
            return true;
        }
        if (v.isString()) return reflect_detail::EnumValueByName(typeid(T), v.AsString(), out);
        return false;
    }
    // The message prints the value itself, not just its type, so a misspelt name shows up in
    // quotes.
    static T FromValue(const Value& v) {
        int64_t i = 0;
        if (!Read(v, i))
            throw ReflectError(
                fmt::format("expected enum {} but the value is {}", Name(), v.ToDebugString()));
        return static_cast<T>(i);
    }
    // A name scores 1 where a std::string parameter scores 2, so a text goes to the string
    // overload when both exist.
    static int Score(const Value& v) {
        int64_t i = 0;
        if (v.isInt()) return kExact;
        return Read(v, i) ? kConvertible : kNoMatch;
    }
    static const char* Name() { return reflect_detail::RegisteredName(typeid(T)); }
};

// Engine objects by pointer: nil and destroyed objects read as nullptr.
template <reflect_detail::EngineObject T>
struct ValueTraits<T*> {
    using Target = std::remove_const_t<T>;
    // Ref<Object> holds a non-const pointer, so const is cast away here and does not survive the
    // trip through a Value.
    static Value ToValue(T* v) { return Value(Ref<Object>(const_cast<Target*>(v))); }
    static T* FromValue(const Value& v) {
        Object* o = v.AsObject();
        if (!o) return nullptr;
        // The cast checks the object's real class, so a derived object passes for a base pointer.
        // An object of another class throws, while a missing one has already returned nullptr.
        auto* t = dynamic_cast<Target*>(o);
        if (!t) throw ReflectError(fmt::format("expected {} but the object is \"{}\"", Name(), o->name()));
        return t;
    }
    // Any object that casts to the target scores 2, so overloads on a base and on a derived class
    // tie for a derived object, unlike boxed classes, where the closer class wins.
    static int Score(const Value& v) {
        if (v.isNil()) return kConvertible;
        if (!v.isObject()) return kNoMatch;
        Object* o = v.AsObject();
        if (!o) return kConvertible;  // a destroyed object is none
        return dynamic_cast<Target*>(o) ? kExact : kNoMatch;
    }
    static const char* Name() { return reflect_detail::RegisteredName(typeid(Target)); }
};

// Goes through the pointer traits, so nil and destroyed objects become an empty Ref and class
// checks are the same for both forms.
template <typename T>
struct ValueTraits<Ref<T>> {
    static Value ToValue(const Ref<T>& v) { return Value(Ref<Object>(v)); }
    static Ref<T> FromValue(const Value& v) { return Ref<T>(ValueTraits<T*>::FromValue(v)); }
    static int Score(const Value& v) { return ValueTraits<T*>::Score(v); }
    static const char* Name() { return ValueTraits<T*>::Name(); }
};

// An optional value: nil when empty.
template <typename T>
struct ValueTraits<std::optional<T>> {
    static Value ToValue(const std::optional<T>& v) { return v ? ValueTraits<T>::ToValue(*v) : Value(); }
    static std::optional<T> FromValue(const Value& v) {
        // Nil is taken here before T sees it, so an optional vector reads nil as no value and not
        // as an empty vector.
        if (v.isNil()) return std::nullopt;
        return ValueTraits<T>::FromValue(v);
    }
    static int Score(const Value& v) { return v.isNil() ? kConvertible : ValueTraits<T>::Score(v); }
    static const char* Name() { return ValueTraits<T>::Name(); }
};

template <typename T, typename A>
struct ValueTraits<std::vector<T, A>> {
    // Builds a new list with each item converted, so later changes on either side do not reach the
    // other.
    static Value ToValue(const std::vector<T, A>& v) {
        Value::List list;
        list.reserve(v.size());
        for (const auto& item : v) list.push_back(ValueTraits<T>::ToValue(item));
        return Value(std::move(list));
    }
    // Nil reads as an empty vector. One item that does not fit throws, and the items read so far
    // are dropped.
    static std::vector<T, A> FromValue(const Value& v) {
        std::vector<T, A> out;
        if (v.isNil()) return out;
        const auto& list = v.AsList();
        out.reserve(list.size());
        for (const auto& item : list) out.push_back(ValueTraits<T>::FromValue(item));
        return out;
    }
    static int Score(const Value& v) {
        if (v.isNil()) return kConvertible;
        if (!v.isList()) return kNoMatch;
        int score = kExact;
        for (const auto& item : v.AsList()) {
            int s = ValueTraits<T>::Score(item);
            if (s == kNoMatch) return kNoMatch;
            // The weakest item decides: for a vector of int, the list [1, 2.0] scores 2 and then
            // 1, so 1 in all, and a text among the items rules it out. An empty list keeps kExact
            // whatever T is.
            score = std::min(score, s);
        }
        return score;
    }
    static const char* Name() { return "list"; }
};

template <typename M>
requires reflect_detail::IsStringMap<M>::value struct ValueTraits<M> {
    using Item = typename M::mapped_type;
    // The Value side is an ordered map, so the items of an unordered_map come out sorted by key.
    static Value ToValue(const M& m) {
        Value::Map map;
        for (const auto& [k, item] : m) map.emplace(k, ValueTraits<Item>::ToValue(item));
        return Value(std::move(map));
    }
    // An empty list reads as an empty map: a script's empty table cannot tell which one it is.
    static bool IsEmptyList(const Value& v) { return v.isList() && v.AsList().empty(); }
    static M FromValue(const Value& v) {
        M out;
        if (v.isNil() || IsEmptyList(v)) return out;
        for (const auto& [k, item] : v.AsMap()) out.emplace(k, ValueTraits<Item>::FromValue(item));
        return out;
    }
    // An empty list scores 1 here but 2 for a vector, so an empty script table goes to the vector
    // overload when there is a choice.
    static int Score(const Value& v) {
        if (v.isNil() || IsEmptyList(v)) return kConvertible;
        if (!v.isMap()) return kNoMatch;
        int score = kExact;
        for (const auto& [k, item] : v.AsMap()) {
            int s = ValueTraits<Item>::Score(item);
            if (s == kNoMatch) return kNoMatch;
            score = std::min(score, s);
        }
        return score;
    }
    static const char* Name() { return "map"; }
};

// Callables in both directions: a native std::function becomes a Value function and back.
template <typename R, typename... A>
struct ValueTraits<std::function<R(A...)>> {
    using Fn = std::function<R(A...)>;
    static Value ToValue(const Fn& f) {
        // An empty function becomes nil, and FromValue turns nil back into an empty function, so
        // "no callback" survives both ways.
        if (!f) return Value();
        // The lambda keeps its own copy of f, so the Value can outlive the function object it was
        // made from.
        return Value(Value::Function([f](const std::vector<Value>& args) -> Value {
            // Too few arguments would index past the end of args. Extra ones are ignored: with two
            // parameters, one argument throws and three use the first two.
            if (args.size() < sizeof...(A))
                throw ReflectError(
                    fmt::format("callable expects {} arguments, got {}", sizeof...(A), args.size()));
            return Call(f, args, std::index_sequence_for<A...>{});
        }));
    }
    template <size_t... I>
    static Value Call(const Fn& f, const std::vector<Value>& args, std::index_sequence<I...>) {
        if constexpr (std::is_void_v<R>) {
            f(ValueTraits<std::remove_cvref_t<A>>::FromValue(args[I])...);
            return Value();
        } else {
            return ValueTraits<std::remove_cvref_t<R>>::ToValue(
                f(ValueTraits<std::remove_cvref_t<A>>::FromValue(args[I])...));
        }
    }
    // The returned function holds its own copy of the callable and does not depend on v
    // afterwards.
    static Fn FromValue(const Value& v) {
        if (v.isNil()) return Fn();
        Value::Function function = v.AsFunction();
        return [function](A... args) -> R {
            // The braces convert the arguments from left to right. They reach the callable as
            // Values, so what it does to a plain number or text is not seen by the native caller.
            std::vector<Value> values{ValueTraits<std::remove_cvref_t<A>>::ToValue(args)...};
            if constexpr (std::is_void_v<R>) {
                function(values);
            } else {
                // The result is checked only now, so a callable that returns the wrong type throws
                // out of the native call. For a void R the result is simply dropped.
                return ValueTraits<std::remove_cvref_t<R>>::FromValue(function(values));
            }
        };
    }
    // A function value carries no signature to compare, so any function scores 2, and wrong
    // parameter or result types show only when it is called.
    static int Score(const Value& v) {
        if (v.isNil()) return kConvertible;
        return v.isFunction() ? kExact : kNoMatch;
    }
    static const char* Name() { return "function"; }
};

// Value::Function is itself a std::function and would match the template above, which would take
// its argument vector for one single parameter. This full specialisation passes it through
// unchanged.
template <>
struct ValueTraits<Value::Function> {
    static Value ToValue(const Value::Function& f) { return Value(f); }
    static Value::Function FromValue(const Value& v) {
        return v.isNil() ? Value::Function() : v.AsFunction();
    }
    static int Score(const Value& v) {
        return v.isNil() ? kConvertible : (v.isFunction() ? kExact : kNoMatch);
    }
    static const char* Name() { return "function"; }
};

// Converting any C++ value to a Value, whatever its declared reference kind.
template <typename T>
Value ToValue(T&& v) {
    using D = std::remove_cvref_t<T>;
    // Pointers are sorted out first: C strings are copied into a text, engine objects become
    // references, and any other pointer stops the build.
    if constexpr (std::is_pointer_v<D>) {
        static_assert(
            reflect_detail::EngineObject<std::remove_pointer_t<D>> || std::is_same_v<D, const char*>,
            "only engine objects travel by pointer");
        if constexpr (std::is_same_v<D, const char*>)
            return Value(v);
        else
            return ValueTraits<D>::ToValue(v);
    } else if constexpr (reflect_detail::EngineObject<D>) {
        // An engine object given by reference is passed on by its address, so the Value refers to
        // that very object and not to a copy.
        return ValueTraits<D*>::ToValue(&v);
    } else if constexpr (std::is_same_v<D, std::string_view>) {
        // A view does not own its bytes, so they are copied and the Value stays valid after the
        // viewed text is gone.
        return Value(std::string(v));
    } else {
        // Forwarding keeps a temporary a temporary, so a plain class returned by value is moved
        // into its box instead of copied.
        return ValueTraits<D>::ToValue(std::forward<T>(v));
    }
}

// T cannot be deduced and has to be written out, as in FromValue<int>(v). It is used as given, so
// name the bare type without const or a reference.
template <typename T>
T FromValue(const Value& v) {
    return ValueTraits<T>::FromValue(v);
}

}  // namespace slg::platform
