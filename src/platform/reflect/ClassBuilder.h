// ClassBuilder<T>: the terse builder behind `Reflect::Class<T>("Name")`.
#pragma once

#include <string>
#include <type_traits>

#include "platform/reflect/ClassInfo.h"
#include "platform/reflect/Invoker.h"

namespace slg::platform {

// Fills a ClassInfo through chained calls, wrapping typed members in type-erased accessors that
// exchange Values. Constructing the builder records what follows from T itself (object cast,
// component factory, default constructor); the later calls add members and return the builder.
// Instance accessors cast their void* straight to T, so the pointer must already be a T, as
// ClassInfo::InstancePointer arranges. The builder keeps only a reference, so the ClassInfo must
// outlive it.
class Component;

template <typename T>
class ClassBuilder {
  public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {
        if constexpr (std::is_base_of_v<Object, T>) {
            // The dynamic_cast gives null for an object of another class, which InstancePointer
            // turns into an error. Having this cast set is also what makes isEngineObject() true.
            info_.SetObjectCast([](Object* o) -> void* { return dynamic_cast<T*>(o); });
        }
        // is_base_of needs only T to be complete, so the forward declaration of Component is
        // enough here. An abstract component gets no factory, and NewComponent then throws for it.
        if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T> &&
                      std::is_default_constructible_v<T>) {
            info_.SetComponentFactory([]() -> std::unique_ptr<Object> { return std::make_unique<T>(); });
        }
        if constexpr (!std::is_base_of_v<Object, T> && std::is_default_constructible_v<T> &&
                      std::is_copy_constructible_v<T>) {
            // Skipped when constructors are already registered, so a second builder on the same
            // ClassInfo does not add the default one again.
            if (info_.constructors().empty()) Constructor<>();
        }
    }

    ClassBuilder& Container(ContainerAccess access) {
        info_.SetContainer(std::move(access));
        return *this;
    }

    template <typename B>
    ClassBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>, "Base<B>() needs B to be a base class of T");
        // The cast goes through T first so that the compiler can adjust the address when B does
        // not sit at the start of T; casting void* directly to B* would lose that offset.
        info_.SetBase(typeid(B), [](void* self) -> void* { return static_cast<B*>(static_cast<T*>(self)); });
        return *this;
    }

    // A data member, read and written directly; `serialized` fields are copied by Instantiate and
    // written by templates.
    template <typename M, typename C>
    ClassBuilder& Field(std::string name, M C::*member, bool serialized = true) {
        // For an inherited member, &T::member has the base as its class, so C may differ from T.
        static_assert(std::is_base_of_v<C, T>, "the member must belong to T or one of its bases");
        FieldInfo field;
        field.name = std::move(name);
        field.type = reflect_detail::TypeRefOf<M>();
        field.serialized = serialized;
        field.get = [member](void* self) -> Value { return ToValue(static_cast<T*>(self)->*member); };
        // Arithmetic members can also be read into a Scalar without making a Value; scalarKind
        // tells which part of the Scalar was filled.
        if constexpr (std::is_arithmetic_v<M>) {
            field.scalarKind = reflect_detail::ScalarResultKind<M>();
            field.getScalar = [member](void* self, Scalar& out) {
                reflect_detail::StoreScalarResult<M>([&]() -> M { return static_cast<T*>(self)->*member; },
                                                     out);
            };
        }
        // A const member gets no setter, so ClassInfo::Set reports it as read-only and
        // AllSerializedFields leaves it out whatever `serialized` says.
        if constexpr (!std::is_const_v<M>) {
            field.set = [member](void* self, const Value& v) {
                static_cast<T*>(self)->*member = FromValue<M>(v);
            };
        }
        info_.AddField(std::move(field));
        return *this;
    }

    // A read-only property from a getter (member function or callable taking T).
    template <typename G>
    ClassBuilder& Property(std::string name, G getter) {
        PropertyInfo property = MakeProperty(std::move(name), getter);
        info_.AddProperty(std::move(property));
        return *this;
    }

    template <typename G, typename S>
    ClassBuilder& Property(std::string name, G getter, S setter) {
        // The name is copied here because the setter below needs it too.
        PropertyInfo property = MakeProperty(name, getter);
        auto set = reflect_detail::MakeInstanceMethod<T>(name, setter);
        // The setter is wrapped as a one-argument method, so the assigned value goes through the
        // normal argument conversion. The span covers just that one Value, and whatever the setter
        // returns is dropped.
        property.set = [invoke = std::move(set.invoke)](void* self, const Value& v) {
            invoke(self, std::span<const Value>(&v, 1));
        };
        info_.AddProperty(std::move(property));
        return *this;
    }

    template <typename F>
    ClassBuilder& Method(std::string name, F f) {
        info_.AddMethod(reflect_detail::MakeInstanceMethod<T>(std::move(name), f));
        return *this;
    }

    template <typename F>
    ClassBuilder& StaticMethod(std::string name, F f) {
        info_.AddMethod(reflect_detail::MakeStaticMethod(std::move(name), f));
        return *this;
    }

    template <typename V>
    ClassBuilder& StaticField(std::string name, V* variable) {
        PropertyInfo property;
        property.name = std::move(name);
        property.isStatic = true;
        property.type = reflect_detail::TypeRefOf<V>();
        // Only the address is captured, so the variable must live as long as the ClassInfo.
        property.get = [variable](void*) -> Value { return ToValue(*variable); };
        if constexpr (!std::is_const_v<V>) {
            property.set = [variable](void*, const Value& v) { *variable = FromValue<V>(v); };
        }
        info_.AddStaticProperty(std::move(property));
        return *this;
    }

    template <typename G>
    ClassBuilder& StaticProperty(std::string name, G getter) {
        auto get = reflect_detail::MakeStaticMethod(name, getter);
        PropertyInfo property;
        property.name = std::move(name);
        property.isStatic = true;
        property.type = get.returnType;
        // The empty argument list must match the getter's parameter count, or the invoker throws
        // when the property is read.
        property.get = [invoke = std::move(get.invoke)](void*) { return invoke(nullptr, {}); };
        info_.AddStaticProperty(std::move(property));
        return *this;
    }

    template <typename G, typename S>
    ClassBuilder& StaticProperty(std::string name, G getter, S setter) {
        StaticProperty(name, getter);
        auto set = reflect_detail::MakeStaticMethod(name, setter);
        // FindStatic starts at this class, so it returns the property added just above even when a
        // base has one of the same name.
        auto* property = const_cast<PropertyInfo*>(info_.FindStatic(name));
        property->set = [invoke = std::move(set.invoke)](void*, const Value& v) {
            invoke(nullptr, std::span<const Value>(&v, 1));
        };
        return *this;
    }

    // A constructor for plain classes, chosen by the same overload rules as methods.
    template <typename... A>
    ClassBuilder& Constructor() {
        static_assert(!std::is_base_of_v<Object, T>, "engine objects are made by their factories");
        auto make = [](A... args) -> T {
            if constexpr (std::is_constructible_v<T, A...>)
                return T(std::forward<A>(args)...);
            else
                return T{std::forward<A>(args)...};  // aggregates (no parenthesised form on every compiler)
        };
        // A constructor is kept as a static method that returns a new T, which lets Construct
        // score its parameters like those of a method.
        MethodInfo constructor = reflect_detail::MakeStaticMethod(info_.name(), make);
        info_.AddConstructor(std::move(constructor));
        return *this;
    }

  private:
    template <typename G>
    PropertyInfo MakeProperty(std::string name, G getter) {
        auto get = reflect_detail::MakeInstanceMethod<T>(name, getter);
        PropertyInfo property;
        property.name = std::move(name);
        property.type = get.returnType;
        property.get = [invoke = std::move(get.invoke)](void* self) { return invoke(self, {}); };
        // The scalar getter and its kind travel together. AddScalarCall sets neither for a getter
        // that returns a string or a class, and such a property is read through get.
        property.getScalar = std::move(get.invokeScalar);
        property.scalarKind = get.scalarResult;
        return property;
    }

    ClassInfo& info_;
};

}  // namespace slg::platform
