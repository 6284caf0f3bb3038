// Invoker: turns member pointers, free functions and lambdas into the type-erased accessors and
// invokers of MemberInfo. A lambda or free function used as an instance member takes the instance as
// its first parameter (T&, const T& or T*).
#pragma once

#include <functional>
#include <span>
#include <tuple>
#include <type_traits>

#include "platform/reflect/MemberInfo.h"
#include "platform/reflect/ValueTraits.h"

namespace slg::platform::reflect_detail {

// --- signatures -------------------------------------------------------------------------------------
template <typename F>
struct Signature : Signature<decltype(&std::remove_cvref_t<F>::operator())> {
    // A lambda takes Return and Args from its operator(), whose type is a member pointer. This
    // constant hides the inherited true, so MakeInstanceMethod passes the instance as the first
    // parameter instead of calling through ->*. The operator() must be neither overloaded nor a
    // template, or its address cannot be taken here.
    static constexpr bool isMemberPointer = false;
};
template <typename R, typename... A>
struct Signature<R (*)(A...)> {
    using Return = R;
    using Args = std::tuple<A...>;
    static constexpr bool isMemberPointer = false;
};
// Since C++17 noexcept is part of a function's type, so these forms need their own
// specialisations. They reuse the plain one, as only the return and parameter types matter.
template <typename R, typename... A>
struct Signature<R (*)(A...) noexcept> : Signature<R (*)(A...)> {};
template <typename R, typename C, typename... A>
struct Signature<R (C::*)(A...)> {
    using Return = R;
    using Args = std::tuple<A...>;
    using Class = C;
    static constexpr bool isMemberPointer = true;
};
// The const is dropped from the signature, so const and non-const members are wrapped in the same
// way.
template <typename R, typename C, typename... A>
struct Signature<R (C::*)(A...) const> : Signature<R (C::*)(A...)> {};
template <typename R, typename C, typename... A>
struct Signature<R (C::*)(A...) noexcept> : Signature<R (C::*)(A...)> {};
template <typename R, typename C, typename... A>
struct Signature<R (C::*)(A...) const noexcept> : Signature<R (C::*)(A...)> {};

// Drops the first element of a tuple type (the instance parameter of a lambda used as a member).
template <typename Tuple>
struct TailOf;
// For tuple<Foo&, int, float>, Head is Foo& and type is tuple<int, float>. An empty tuple has no
// match, so a callable without an instance parameter fails to compile as an instance member.
template <typename H, typename... T>
struct TailOf<std::tuple<H, T...>> {
    using Head = H;
    using type = std::tuple<T...>;
};

// --- argument conversion ----------------------------------------------------------------------------
// Holds a converted argument for the duration of a call and hands it out as the declared type.
template <typename A>
class ArgHolder {
    using D = std::remove_cvref_t<A>;

  public:
    // The conversion happens once, when the holder is made, and throws from there if the Value
    // does not fit.
    explicit ArgHolder(const Value& v) : value_(ValueTraits<D>::FromValue(v)) {}
    A get() {
        // An rvalue reference parameter may empty value_, so get() is meant to be called once per
        // holder.
        if constexpr (std::is_rvalue_reference_v<A>)
            return std::move(value_);
        else
            return value_;
    }

  private:
    // An int& parameter would change only value_, and the caller would never see the new number,
    // so such a signature is refused at compile time.
    static_assert(!std::is_lvalue_reference_v<A> || std::is_const_v<std::remove_reference_t<A>> ||
                      std::is_class_v<D>,
                  "non-const reference parameters of plain types cannot be written back");
    D value_;
};

// A string_view or const char* owns no text, so the holder keeps a std::string that must outlive
// the call.
template <typename A>
requires(std::is_same_v<std::remove_cvref_t<A>, std::string_view> ||
         std::is_same_v<std::remove_cvref_t<A>, const char*>) class ArgHolder<A> {
  public:
    explicit ArgHolder(const Value& v) : text_(v.AsString()) {}
    A get() {
        if constexpr (std::is_same_v<std::remove_cvref_t<A>, const char*>)
            return text_.c_str();
        else
            return std::string_view(text_);
    }

  private:
    std::string text_;
};

// Engine objects by reference must be present.
template <typename A>
requires(std::is_reference_v<A>&& EngineObject<std::remove_cvref_t<A>>) class ArgHolder<A> {
    using D = std::remove_cvref_t<A>;

  public:
    // The null check comes before get() dereferences the pointer. Overload choice already rejects
    // none for a reference, but property setters run their invoker without scoring, so they depend
    // on this check.
    explicit ArgHolder(const Value& v) : pointer_(ValueTraits<D*>::FromValue(v)) {
        if (!pointer_)
            throw ReflectError(fmt::format("argument of type {} is none", ValueTraits<D*>::Name()));
    }
    A get() { return *pointer_; }

  private:
    D* pointer_;
};

// Plain classes by reference point into the boxed instance, so a method may change it in place.
template <typename A>
requires(std::is_reference_v<A>&& std::is_class_v<std::remove_cvref_t<A>> &&
         !EngineObject<std::remove_cvref_t<A>> && !std::is_same_v<std::remove_cvref_t<A>, std::string_view> &&
         std::is_same_v<decltype(ValueTraits<std::remove_cvref_t<A>>::Pointer(std::declval<const Value&>())),
                        std::remove_cvref_t<A>*>) class ArgHolder<A> {
    using D = std::remove_cvref_t<A>;

  public:
    explicit ArgHolder(const Value& v) : keep_(v), pointer_(ValueTraits<D>::Pointer(v)) {
        if (!pointer_) {
            owned_ = ValueTraits<D>::FromValue(v);  // throws when it does not fit
            pointer_ = &owned_;
        }
    }
    A get() { return *pointer_; }

  private:
    Value keep_;
    D* pointer_;
    D owned_{};
};

template <typename A>
int ScoreArgument(const Value& v) {
    using D = std::remove_cvref_t<A>;
    // Views and C strings are scored as std::string, because that is what their holder converts
    // the Value to.
    if constexpr (std::is_same_v<D, std::string_view> || std::is_same_v<D, const char*>) {
        return ValueTraits<std::string>::Score(v);
    } else if constexpr (std::is_reference_v<A> && EngineObject<D>) {
        // None cannot bind to a reference, so this overload drops out and one that takes a pointer
        // can still be considered.
        return v.isNone() ? kNoMatch : ValueTraits<D*>::Score(v);
    } else {
        return ValueTraits<D>::Score(v);
    }
}

template <typename A>
const char* NameOfArgument() {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, std::string_view> || std::is_same_v<D, const char*>) {
        return "string";
    } else if constexpr (EngineObject<D>) {
        return ValueTraits<D*>::Name();
    } else if constexpr (std::is_void_v<D>) {
        return "void";
    } else {
        return ValueTraits<D>::Name();
    }
}

template <typename A>
TypeRef TypeRefOf() {
    using D = std::remove_cvref_t<A>;
    TypeRef ref;
    ref.type = typeid(std::conditional_t<std::is_void_v<D>, void, D>);
    ref.name = &NameOfArgument<A>;
    // A void return has no value to score, so its score function is not set.
    if constexpr (!std::is_void_v<D>) ref.score = &ScoreArgument<A>;
    return ref;
}

template <typename Tuple>
struct ParameterList;
template <typename... A>
struct ParameterList<std::tuple<A...>> {
    // The expansion keeps declaration order, so entry i describes argument i.
    static std::vector<TypeRef> Make() { return {TypeRefOf<A>()...}; }
    static constexpr size_t count = sizeof...(A);
};

// Return values: engine objects returned by reference travel as references to them.
template <typename R, typename Call>
Value ReturnOf(Call&& call) {
    if constexpr (std::is_void_v<R>) {
        call();
        return Value();
    } else if constexpr (std::is_lvalue_reference_v<R> && EngineObject<std::remove_cvref_t<R>>) {
        // Taking the address makes the Value refer to the existing engine object instead of a
        // copy.
        return ToValue(&call());
    } else {
        return ToValue(call());
    }
}

template <typename Tuple, typename Fn, size_t... I>
Value CallWithArguments(Fn&& fn, std::span<const Value> args, std::index_sequence<I...>) {
    // Braced initialisation converts the arguments left to right.
    (void)args;  // unused when there are no parameters
    // All arguments are converted before fn runs, so one that does not fit throws without the
    // method having been called.
    std::tuple<ArgHolder<std::tuple_element_t<I, Tuple>>...> holders{
        ArgHolder<std::tuple_element_t<I, Tuple>>(args[I])...};
    (void)holders;
    return fn(std::get<I>(holders).get()...);
}

// Must run before CallWithArguments, which indexes the span by parameter position without checking
// its size.
inline void CheckArgumentCount(size_t expected, size_t actual) {
    if (expected != actual)
        throw ReflectError(fmt::format("expected {} arguments, got {}", expected, actual));
}

// --- calls without Values ---------------------------------------------------------------------------
template <typename D>
constexpr bool IsEngineObjectPointer() {
    // The const of the pointed-to type is removed first, so const Foo* counts as well as Foo*.
    if constexpr (std::is_pointer_v<D>)
        return EngineObject<std::remove_cv_t<std::remove_pointer_t<D>>>;
    else
        return false;
}

// Picks the Scalar form of a parameter, or None when it has none: const int& gives Integer, int&
// gives None, a pointer to an engine class gives Object, and an engine object by reference gives
// None. One None is enough to leave the whole method without a scalar call.
template <typename A>
constexpr ScalarKind ScalarParameterKind() {
    using D = std::remove_cvref_t<A>;
    // A non-const reference would have to be written back; those calls keep the Value way.
    if constexpr (std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>) {
        return ScalarKind::None;
    } else if constexpr (std::is_same_v<D, bool>) {
        // bool has to be tested before the integral case, since is_integral is true for bool too.
        return ScalarKind::Boolean;
    } else if constexpr (std::is_integral_v<D>) {
        return ScalarKind::Integer;
    } else if constexpr (std::is_floating_point_v<D>) {
        return ScalarKind::Number;
    } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view> ||
                         std::is_same_v<D, const char*>) {
        return ScalarKind::Text;
    } else if constexpr (IsEngineObjectPointer<D>()) {
        return ScalarKind::Object;
    } else {
        return ScalarKind::None;
    }
}

template <typename R>
constexpr bool IsScalarResult() {
    using D = std::remove_cvref_t<R>;
    // A void method still gets a scalar call; it simply leaves the result unwritten.
    if constexpr (std::is_void_v<R>) return true;
    // Strings are accepted as scalar parameters but not as results, so a method that returns text
    // is reached only through its Value call.
    return (std::is_arithmetic_v<D> && !(std::is_reference_v<R> && EngineObject<D>)) ||
           IsEngineObjectPointer<D>();
}

template <typename R>
constexpr ScalarKind ScalarResultKind() {
    using D = std::remove_cvref_t<R>;
    if constexpr (std::is_void_v<R>) {
        return ScalarKind::None;
    } else if constexpr (IsEngineObjectPointer<D>()) {
        return ScalarKind::Object;
    } else if constexpr (std::is_same_v<D, bool>) {
        return ScalarKind::Boolean;
    } else if constexpr (std::is_integral_v<D>) {
        return ScalarKind::Integer;
    } else {
        // The last branch takes whatever is left without checking it, so callers first make sure
        // that the type is arithmetic or passes IsScalarResult.
        return ScalarKind::Number;
    }
}

template <typename A>
decltype(auto) ScalarArgument(const Scalar& argument) {
    using D = std::remove_cvref_t<A>;
    // For object pointers this function mainly supplies the type that ScalarHeld is deduced from.
    if constexpr (IsEngineObjectPointer<D>()) {
        // Only for nullptr; any other object is cast by ReadScalarArgument.
        return static_cast<std::remove_cv_t<std::remove_pointer_t<D>>*>(nullptr);
    } else if constexpr (std::is_same_v<D, bool>) {
        return argument.boolean;
    } else if constexpr (std::is_integral_v<D>) {
        // The cast would silently wrap a number that is too large, so ReadScalarArgument checks
        // the range before coming here.
        return static_cast<D>(argument.integer);
    } else if constexpr (std::is_floating_point_v<D>) {
        return static_cast<D>(argument.number);
    } else if constexpr (std::is_same_v<D, std::string_view>) {
        return std::string_view(argument.text, argument.textSize);
    } else if constexpr (std::is_same_v<D, const char*>) {
        // A plain C string carries no length, so textSize is not used and the text must end with a
        // null character.
        return argument.text;
    } else {
        return std::string(argument.text, argument.textSize);
    }
}

// What a scalar argument is held as for the call (a text as the parameter's own string type, an
// object as a pointer to the parameter's class).
template <typename A>
using ScalarHeld = std::remove_cvref_t<decltype(ScalarArgument<A>(std::declval<const Scalar&>()))>;

// Converts one argument; false when it does not fit the parameter (an integer out of its range, an
// object of another class), which the Value call then reports in its own words.
template <typename A>
bool ReadScalarArgument(const Scalar& argument, ScalarHeld<A>& out) {
    using D = std::remove_cvref_t<A>;
    if constexpr (IsEngineObjectPointer<D>()) {
        // A failed dynamic_cast and a null argument both leave `out` null. The return below tells
        // them apart: a null argument is accepted, an object of another class is not.
        out = argument.object ? dynamic_cast<ScalarHeld<A>>(argument.object) : nullptr;
        return out || !argument.object;
    } else if constexpr (std::is_integral_v<D> && !std::is_same_v<D, bool>) {
        // Without this check, 300 passed to a uint8_t parameter would arrive as 44.
        if (!ValueTraits<D>::InRange(argument.integer)) return false;
    }
    out = ScalarArgument<A>(argument);
    return true;
}

// Runs the call and writes the one part of the Scalar that ScalarResultKind names for the same
// type. The two functions must agree on every type, or a reader would look at a part that was
// never written.
template <typename R, typename Call>
void StoreScalarResult(Call&& call, Scalar& result) {
    using D = std::remove_cvref_t<R>;
    if constexpr (std::is_void_v<R>) {
        call();
    } else if constexpr (IsEngineObjectPointer<D>()) {
        // The object slot of a Scalar is not const, so a const pointer returned by the method
        // loses its const here.
        result.object = const_cast<std::remove_cv_t<std::remove_pointer_t<D>>*>(call());
    } else if constexpr (std::is_same_v<D, bool>) {
        result.boolean = call();
    } else if constexpr (std::is_integral_v<D> && std::is_unsigned_v<D> && sizeof(D) >= sizeof(int64_t)) {
        // Same rule, and same words, as the Value conversion.
        result.integer = ValueTraits<D>::ToValue(call()).AsInt();
    } else if constexpr (std::is_integral_v<D>) {
        // Every value fits at this point: unsigned types of 64 bits went to the branch above, and
        // the largest uint32_t, 4294967295, is well inside int64_t.
        result.integer = static_cast<int64_t>(call());
    } else {
        result.number = static_cast<double>(call());
    }
}

template <typename Tuple>
struct ScalarParameters;
template <typename... A>
struct ScalarParameters<std::tuple<A...>> {
    // The fold over an empty parameter list is true, so methods without parameters are supported
    // as well.
    static constexpr bool supported =
        sizeof...(A) <= kMaxScalarArguments && ((ScalarParameterKind<A>() != ScalarKind::None) && ...);
    static std::vector<ScalarKind> Kinds() { return {ScalarParameterKind<A>()...}; }
    // Converts every argument, then calls `call` with them; false, calling nothing, when one does
    // not fit.
    template <typename R, size_t... I, typename Fn>
    static bool Call(Fn&& fn, const Scalar* arguments, Scalar& result, std::index_sequence<I...>) {
        std::tuple<ScalarHeld<A>...> held;
        (void)arguments;
        // The fold goes left to right and stops at the first argument that does not fit. Nothing
        // has been called and result is untouched, so the caller can repeat the call with Values
        // without running the method twice.
        if (!(ReadScalarArgument<A>(arguments[I], std::get<I>(held)) && ...)) return false;
        // Each held argument is used once, so it is moved into the call, which spares a copy of a
        // std::string parameter.
        StoreScalarResult<R>([&]() -> R { return fn(std::move(std::get<I>(held))...); }, result);
        return true;
    }
};

// Fills the scalar call of `info` when the signature allows one; `call(self, arguments...)` does the
// work, exactly as the Value call would.
template <typename R, typename Args, typename Call>
void AddScalarCall(MethodInfo& info, Call call) {
    // For other signatures invokeScalar is not set and only the Value call exists.
    if constexpr (ScalarParameters<Args>::supported && IsScalarResult<R>()) {
        info.scalarParameters = ScalarParameters<Args>::Kinds();
        info.scalarResult = ScalarResultKind<R>();
        // No argument count is passed, so the caller must supply as many entries as
        // scalarParameters has, with the kinds listed there.
        info.invokeScalar = [call](void* self, const Scalar* arguments, Scalar& result) -> bool {
            return ScalarParameters<Args>::template Call<R>(
                [&](auto&&... a) -> R { return call(self, std::forward<decltype(a)>(a)...); }, arguments,
                result, std::make_index_sequence<std::tuple_size_v<Args>>{});
        };
    }
}

// An instance member: member function pointer of T (or a base), or a callable taking T first.
template <typename T, typename F>
MethodInfo MakeInstanceMethod(std::string name, F f) {
    using Sig = Signature<std::remove_cvref_t<F>>;
    using R = typename Sig::Return;
    MethodInfo info;
    info.name = std::move(name);
    info.returnType = TypeRefOf<R>();
    if constexpr (Sig::isMemberPointer) {
        using Args = typename Sig::Args;
        info.parameters = ParameterList<Args>::Make();
        info.invoke = [f](void* self, std::span<const Value> args) -> Value {
            CheckArgumentCount(ParameterList<Args>::count, args.size());
            // self points to a T, so it is cast to T even when f belongs to a base; ->* then
            // converts to that base with the right offset.
            T* object = static_cast<T*>(self);
            return CallWithArguments<Args>(
                [&](auto&&... a) {
                    // The explicit -> R keeps a returned reference a reference. A deduced return
                    // type would copy the object, and ReturnOf could not take the address of the
                    // original.
                    return ReturnOf<R>([&]() -> R { return (object->*f)(std::forward<decltype(a)>(a)...); });
                },
                args, std::make_index_sequence<ParameterList<Args>::count>{});
        };
        // Repeats the call for Scalars, with arguments already converted by ScalarParameters.
        AddScalarCall<R, Args>(info, [f](void* self, auto&&... a) -> R {
            return (static_cast<T*>(self)->*f)(std::forward<decltype(a)>(a)...);
        });
    } else {
        using All = typename Sig::Args;
        using Self = typename TailOf<All>::Head;
        using Args = typename TailOf<All>::type;
        // The instance parameter is left out, so a lambda taking (Foo&, int) reports one parameter
        // and is scored and counted on the int alone.
        info.parameters = ParameterList<Args>::Make();
        info.invoke = [f](void* self, std::span<const Value> args) -> Value {
            CheckArgumentCount(ParameterList<Args>::count, args.size());
            T* object = static_cast<T*>(self);
            return CallWithArguments<Args>(
                [&](auto&&... a) {
                    return ReturnOf<R>([&]() -> R {
                        // The callable decides how it takes the instance: a pointer parameter gets
                        // the address, anything else gets the dereferenced object.
                        if constexpr (std::is_pointer_v<Self>)
                            return f(object, std::forward<decltype(a)>(a)...);
                        else
                            return f(*object, std::forward<decltype(a)>(a)...);
                    });
                },
                args, std::make_index_sequence<ParameterList<Args>::count>{});
        };
        AddScalarCall<R, Args>(info, [f](void* self, auto&&... a) -> R {
            T* object = static_cast<T*>(self);
            if constexpr (std::is_pointer_v<Self>)
                return f(object, std::forward<decltype(a)>(a)...);
            else
                return f(*object, std::forward<decltype(a)>(a)...);
        });
    }
    return info;
}

// A static member: free function pointer or any callable.
template <typename F>
MethodInfo MakeStaticMethod(std::string name, F f) {
    using Sig = Signature<std::remove_cvref_t<F>>;
    using R = typename Sig::Return;
    using Args = typename Sig::Args;
    MethodInfo info;
    info.name = std::move(name);
    // ResolveOverload compares this flag, so static and instance methods of one name do not
    // compete with each other.
    info.isStatic = true;
    info.returnType = TypeRefOf<R>();
    info.parameters = ParameterList<Args>::Make();
    // The instance pointer is ignored, so callers pass null. Static property accessors and
    // registered constructors are built on this same invoker.
    info.invoke = [f](void*, std::span<const Value> args) -> Value {
        CheckArgumentCount(ParameterList<Args>::count, args.size());
        return CallWithArguments<Args>(
            [&](auto&&... a) {
                return ReturnOf<R>([&]() -> R { return f(std::forward<decltype(a)>(a)...); });
            },
            args, std::make_index_sequence<ParameterList<Args>::count>{});
    };
    // The ignored void* keeps the call in the form that AddScalarCall shares with instance
    // methods.
    AddScalarCall<R, Args>(info, [f](void*, auto&&... a) -> R { return f(std::forward<decltype(a)>(a)...); });
    return info;
}

}  // namespace slg::platform::reflect_detail
