// Reflect: the process-wide registry of classes and enums.
//
// Every class that scripts, templates or timed calls must reach registers once, from a named function
// in its own .cpp that its area's or folder's registration list calls (see docs/architecture.md):
//
//   void RegisterButton() {
//       Reflect::Class<Button>("Button")
//           .Base<Behaviour>()
//           .Field("interactable", &Button::interactable)
//           .Property("text", &Button::text, &Button::SetText)
//           .Method("OnClick", &Button::OnClick)
//           .Method("SetSize", [](Button& b, float w, float h) { b.SetSize(w, h); })
//           .StaticMethod("Count", &Button::Count);
//       Reflect::Enum<Transition>("Transition").Value("None", Transition::None).Value("Tint", Transition::Tint);
//   }
//
// Registration may run in any order (bases are resolved by type when first needed) and may be split
// across several calls for one class, but each call runs once: the lists guard against running twice.
//
// Components get a factory automatically (default-constructible, non-abstract ones), so templates and
// scripts can add them by name; plain copyable classes get a default constructor and travel as boxed
// Values. Fields are what Instantiate copies and templates write; properties and methods are for
// scripts and timed calls.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/reflect/ClassInfo.h"
#include "platform/reflect/EnumInfo.h"
#include "platform/reflect/Value.h"

namespace slg::platform {

template <typename T>
class ClassBuilder;
template <typename E>
class EnumBuilder;

class Reflect {
public:
    template <typename T>
    static ClassBuilder<T> Class(std::string name);
    template <typename E>
    static EnumBuilder<E> Enum(std::string name);

    static const ClassInfo* FindClass(std::string_view name);
    static const ClassInfo* FindClass(std::type_index type);
    template <typename T>
    static const ClassInfo* ClassOf() {
        return FindClass(typeid(T));
    }
    // The most derived registered class of a live object (nullptr for none).
    static const ClassInfo* ClassOf(const Object* object);
    // The class registered for exactly the object's dynamic type (no stand-in base), nullptr if none.
    static const ClassInfo* ExactClassOf(const Object* object);
    // The class of an object reference or boxed instance held in a Value.
    static const ClassInfo* ClassOf(const Value& instance);
    static const EnumInfo* FindEnum(std::string_view name);
    static const EnumInfo* FindEnum(std::type_index type);
    static std::vector<const ClassInfo*> Classes();
    static std::vector<const EnumInfo*> Enums();

    // Member access dispatched on the instance's own class; throw ReflectError on unknown names.
    static Value Get(const Value& self, std::string_view member);
    static void Set(const Value& self, std::string_view member, const Value& value);
    static Value Invoke(const Value& self, std::string_view method, std::span<const Value> arguments = {});

    // The slot for a class or enum, made on first use. Throws when the name is taken by another type.
    static ClassInfo& ClassSlot(std::string name, std::type_index type);
    static EnumInfo& EnumSlot(std::string name, std::type_index type);
};

}  // namespace slg::platform

#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/EnumBuilder.h"

namespace slg::platform {

template <typename T>
ClassBuilder<T> Reflect::Class(std::string name) {
    return ClassBuilder<T>(ClassSlot(std::move(name), typeid(T)));
}

template <typename E>
EnumBuilder<E> Reflect::Enum(std::string name) {
    return EnumBuilder<E>(EnumSlot(std::move(name), typeid(E)));
}

}  // namespace slg::platform
