// ClassInfo: everything the registry knows about one class: its name, base, how to make it (a
// component factory or constructors for plain classes), fields, properties, methods, static members.
//
// Instances are passed as Values: an engine object travels as an object reference, a plain class as a
// boxed instance. Look-ups walk the base chain, most derived first, so a derived member hides a base
// member of the same name. Overloads are picked by argument count, then by how well each argument
// fits (exact type beats a conversion such as int -> double); on a tie the most derived, then the
// first registered, wins.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/reflect/MemberInfo.h"
#include "platform/reflect/Value.h"

namespace slg::platform {

class ClassInfo {
public:
    ClassInfo(std::string name, std::type_index type) : name_(std::move(name)), type_(type) {}
    ClassInfo(const ClassInfo&) = delete;
    ClassInfo& operator=(const ClassInfo&) = delete;

    const std::string& name() const { return name_; }
    std::type_index type() const { return type_; }
    // The registered base class, nullptr at the root.
    const ClassInfo* base() const;
    bool isEngineObject() const { return static_cast<bool>(fromObject_); }
    bool isComponent() const { return newComponent_ != nullptr; }
    // True for this class and every class derived from it.
    bool IsA(const ClassInfo* other) const;
    // Depth in the registered hierarchy (0 at a root).
    int depth() const;

    // Members declared on this class only, in registration order.
    const std::deque<FieldInfo>& fields() const { return fields_; }
    const std::deque<PropertyInfo>& properties() const { return properties_; }
    const std::deque<MethodInfo>& methods() const { return methods_; }
    const std::deque<PropertyInfo>& staticProperties() const { return staticProperties_; }
    const std::deque<MethodInfo>& constructors() const { return constructors_; }
    // Every serialized field of this class and its bases, base fields first.
    std::vector<const FieldInfo*> AllSerializedFields() const;

    const FieldInfo* FindField(std::string_view name) const;
    const PropertyInfo* FindProperty(std::string_view name) const;
    const PropertyInfo* FindStatic(std::string_view name) const;
    // Methods of that name on this class and its bases (instance or static), most derived first.
    std::vector<const MethodInfo*> FindMethods(std::string_view name, bool isStatic = false) const;
    bool HasMember(std::string_view name) const;
    // The best overload for the arguments; throws ReflectError naming the candidates when none fits.
    const MethodInfo& ResolveOverload(std::string_view name, std::span<const Value> arguments, bool isStatic) const;

    // The instance inside a Value as a pointer to this class; throws ReflectError when the value is
    // none or not an instance of this class.
    void* InstancePointer(const Value& self) const;

    // Field or property, by name.
    Value Get(const Value& self, std::string_view member) const;
    void Set(const Value& self, std::string_view member, const Value& value) const;
    Value Invoke(const Value& self, std::string_view method, std::span<const Value> arguments = {}) const;
    Value GetStatic(std::string_view member) const;
    void SetStatic(std::string_view member, const Value& value) const;
    Value InvokeStatic(std::string_view method, std::span<const Value> arguments = {}) const;

    // A new boxed instance of a plain class through the best-fitting registered constructor.
    Value Construct(std::span<const Value> arguments = {}) const;
    // A new, unattached instance of this component type (the scene attaches it); throws ReflectError
    // when the class is not a component that can be made.
    std::unique_ptr<Object> NewComponent() const;

    // --- used by ClassBuilder ---
    void SetBase(std::type_index base, void* (*upcast)(void*)) {
        baseType_ = base;
        upcast_ = upcast;
    }
    void SetObjectCast(std::function<void*(Object*)> cast) { fromObject_ = std::move(cast); }
    void SetComponentFactory(std::unique_ptr<Object> (*factory)()) { newComponent_ = factory; }
    FieldInfo& AddField(FieldInfo field);
    PropertyInfo& AddProperty(PropertyInfo property);
    MethodInfo& AddMethod(MethodInfo method);
    PropertyInfo& AddStaticProperty(PropertyInfo property);
    MethodInfo& AddConstructor(MethodInfo constructor);
    // Converts a pointer to this class into a pointer to its direct base (plain classes).
    void* Upcast(void* self) const { return upcast_ ? upcast_(self) : self; }

private:
    [[noreturn]] void ThrowUnknown(std::string_view member) const;

    std::string name_;
    std::type_index type_;
    std::optional<std::type_index> baseType_;
    void* (*upcast_)(void*) = nullptr;
    std::function<void*(Object*)> fromObject_;
    std::unique_ptr<Object> (*newComponent_)() = nullptr;
    std::deque<FieldInfo> fields_;
    std::deque<PropertyInfo> properties_;
    std::deque<MethodInfo> methods_;
    std::deque<PropertyInfo> staticProperties_;
    std::deque<MethodInfo> constructors_;
    std::map<std::string, const FieldInfo*, std::less<>> fieldIndex_;
    std::map<std::string, const PropertyInfo*, std::less<>> propertyIndex_;
    std::map<std::string, const PropertyInfo*, std::less<>> staticIndex_;
};

}  // namespace slg::platform
