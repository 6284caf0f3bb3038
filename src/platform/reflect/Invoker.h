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
    static constexpr bool isMemberPointer = false;
};
template <typename R, typename... A>
struct Signature<R (*)(A...)> {
    using Return = R;
    using Args = std::tuple<A...>;
    static constexpr bool isMemberPointer = false;
};
template <typename R, typename... A>
struct Signature<R (*)(A...) noexcept> : Signature<R (*)(A...)> {};
template <typename R, typename C, typename... A>
struct Signature<R (C::*)(A...)> {
    using Return = R;
    using Args = std::tuple<A...>;
    using Class = C;
    static constexpr bool isMemberPointer = true;
};
template <typename R, typename C, typename... A>
struct Signature<R (C::*)(A...) const> : Signature<R (C::*)(A...)> {};
template <typename R, typename C, typename... A>
struct Signature<R (C::*)(A...) noexcept> : Signature<R (C::*)(A...)> {};
template <typename R, typename C, typename... A>
struct Signature<R (C::*)(A...) const noexcept> : Signature<R (C::*)(A...)> {};

// Drops the first element of a tuple type (the instance parameter of a lambda used as a member).
template <typename Tuple>
struct TailOf;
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
    explicit ArgHolder(const Value& v) : value_(ValueTraits<D>::FromValue(v)) {}
    A get() {
        if constexpr (std::is_rvalue_reference_v<A>)
            return std::move(value_);
        else
            return value_;
    }

  private:
    static_assert(!std::is_lvalue_reference_v<A> || std::is_const_v<std::remove_reference_t<A>> ||
                      std::is_class_v<D>,
                  "non-const reference parameters of plain types cannot be written back");
    D value_;
};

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
    if constexpr (std::is_same_v<D, std::string_view> || std::is_same_v<D, const char*>) {
        return ValueTraits<std::string>::Score(v);
    } else if constexpr (std::is_reference_v<A> && EngineObject<D>) {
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
    if constexpr (!std::is_void_v<D>) ref.score = &ScoreArgument<A>;
    return ref;
}

template <typename Tuple>
struct ParameterList;
template <typename... A>
struct ParameterList<std::tuple<A...>> {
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
        return ToValue(&call());
    } else {
        return ToValue(call());
    }
}

template <typename Tuple, typename Fn, size_t... I>
Value CallWithArguments(Fn&& fn, std::span<const Value> args, std::index_sequence<I...>) {
    // Braced initialisation converts the arguments left to right.
    (void)args;  // unused when there are no parameters
    std::tuple<ArgHolder<std::tuple_element_t<I, Tuple>>...> holders{
        ArgHolder<std::tuple_element_t<I, Tuple>>(args[I])...};
    (void)holders;
    return fn(std::get<I>(holders).get()...);
}

inline void CheckArgumentCount(size_t expected, size_t actual) {
    if (expected != actual)
        throw ReflectError(fmt::format("expected {} arguments, got {}", expected, actual));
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
            T* object = static_cast<T*>(self);
            return CallWithArguments<Args>(
                [&](auto&&... a) {
                    return ReturnOf<R>([&]() -> R { return (object->*f)(std::forward<decltype(a)>(a)...); });
                },
                args, std::make_index_sequence<ParameterList<Args>::count>{});
        };
    } else {
        using All = typename Sig::Args;
        using Self = typename TailOf<All>::Head;
        using Args = typename TailOf<All>::type;
        info.parameters = ParameterList<Args>::Make();
        info.invoke = [f](void* self, std::span<const Value> args) -> Value {
            CheckArgumentCount(ParameterList<Args>::count, args.size());
            T* object = static_cast<T*>(self);
            return CallWithArguments<Args>(
                [&](auto&&... a) {
                    return ReturnOf<R>([&]() -> R {
                        if constexpr (std::is_pointer_v<Self>)
                            return f(object, std::forward<decltype(a)>(a)...);
                        else
                            return f(*object, std::forward<decltype(a)>(a)...);
                    });
                },
                args, std::make_index_sequence<ParameterList<Args>::count>{});
        };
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
    info.isStatic = true;
    info.returnType = TypeRefOf<R>();
    info.parameters = ParameterList<Args>::Make();
    info.invoke = [f](void*, std::span<const Value> args) -> Value {
        CheckArgumentCount(ParameterList<Args>::count, args.size());
        return CallWithArguments<Args>(
            [&](auto&&... a) {
                return ReturnOf<R>([&]() -> R { return f(std::forward<decltype(a)>(a)...); });
            },
            args, std::make_index_sequence<ParameterList<Args>::count>{});
    };
    return info;
}

}  // namespace slg::platform::reflect_detail
