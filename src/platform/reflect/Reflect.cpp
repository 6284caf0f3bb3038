// Reflect: the registry's storage and the helpers the conversion templates call.
#include "platform/reflect/Reflect.h"

#include <fmt/format.h>

#include <map>
#include <memory>
#include <unordered_map>

#include "platform/reflect/ReflectError.h"

namespace slg::platform {

namespace {
// Keeps one table of classes and one of enums, each indexed twice: the by-name map owns the
// descriptor and the by-type map points to the same one. ClassSlot and EnumSlot fill both indexes
// and nothing here removes an entry, so descriptor pointers handed out stay valid. The Find
// functions answer nullptr on a miss, while Get, Set and Invoke first resolve the instance's class
// and throw when there is none.
struct Registry {
    std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> classesByName;
    std::unordered_map<std::type_index, ClassInfo*> classesByType;
    std::map<std::string, std::unique_ptr<EnumInfo>, std::less<>> enumsByName;
    std::unordered_map<std::type_index, EnumInfo*> enumsByType;
    // Dynamic object types seen by ClassOf, mapped to their most derived registered class.
    std::unordered_map<std::type_index, const ClassInfo*> dynamicClassCache;
};

// The registry is built on the first call, so it exists no matter which registration runs first.
Registry& TheRegistry() {
    static auto* registry = new Registry();  // reachable from destructors that run during teardown
    return *registry;
}
}  // namespace

ClassInfo& Reflect::ClassSlot(std::string name, std::type_index type) {
    auto& r = TheRegistry();
    // Registering a type again under the same name returns its existing slot, which lets one class
    // be registered in several calls.
    if (auto it = r.classesByType.find(type); it != r.classesByType.end()) {
        if (it->second->name() != name)
            throw ReflectError(
                fmt::format("class registered as \"{}\" cannot also be \"{}\"", it->second->name(), name));
        return *it->second;
    }
    if (r.classesByName.count(name))
        throw ReflectError(fmt::format("class name \"{}\" is already taken", name));
    auto info = std::make_unique<ClassInfo>(name, type);
    // Taken before the unique_ptr moves into the map; the move leaves the ClassInfo at the same
    // address.
    ClassInfo* raw = info.get();
    r.classesByName.emplace(std::move(name), std::move(info));
    r.classesByType.emplace(type, raw);
    // A new class may be a closer match for a type already cached, such as a subclass registered
    // after ClassOf settled on its base, so every cached answer is dropped.
    r.dynamicClassCache.clear();
    return *raw;
}

EnumInfo& Reflect::EnumSlot(std::string name, std::type_index type) {
    auto& r = TheRegistry();
    if (auto it = r.enumsByType.find(type); it != r.enumsByType.end()) return *it->second;
    if (r.enumsByName.count(name)) throw ReflectError(fmt::format("enum name \"{}\" is already taken", name));
    auto info = std::make_unique<EnumInfo>(name, type);
    EnumInfo* raw = info.get();
    r.enumsByName.emplace(std::move(name), std::move(info));
    r.enumsByType.emplace(type, raw);
    return *raw;
}

const ClassInfo* Reflect::FindClass(std::string_view name) {
    auto& r = TheRegistry();
    // The map's std::less<> comparator lets a string_view be looked up without building a
    // std::string.
    auto it = r.classesByName.find(name);
    return it == r.classesByName.end() ? nullptr : it->second.get();
}

const ClassInfo* Reflect::FindClass(std::type_index type) {
    auto& r = TheRegistry();
    auto it = r.classesByType.find(type);
    return it == r.classesByType.end() ? nullptr : it->second;
}

const ClassInfo* Reflect::ClassOf(const Object* object) {
    if (!object) return nullptr;
    std::type_index dynamicType = typeid(*object);
    if (const ClassInfo* exact = FindClass(dynamicType)) return exact;
    auto& r = TheRegistry();
    // The cache also holds nullptr for types that matched nothing, so they are not scanned again
    // either.
    if (auto it = r.dynamicClassCache.find(dynamicType); it != r.dynamicClassCache.end()) return it->second;
    // An unregistered subclass: the deepest registered class it converts to stands for it.
    const ClassInfo* best = nullptr;
    auto* mutableObject = const_cast<Object*>(object);
    for (const auto& [name, info] : r.classesByName) {
        if (!info->isEngineObject()) continue;
        try {
            // Called only to see whether it throws: a ReflectError means the object is not an
            // instance of this class.
            info->InstancePointer(Value(mutableObject));
        } catch (const ReflectError&) {
            continue;
        }
        // With matches at depths 0, 2 and 1, the one at depth 2 is kept. On equal depth the strict
        // comparison keeps the first in name order.
        if (!best || info->depth() > best->depth()) best = info.get();
    }
    r.dynamicClassCache[dynamicType] = best;
    return best;
}

const ClassInfo* Reflect::ExactClassOf(const Object* object) {
    return object ? FindClass(std::type_index(typeid(*object))) : nullptr;
}

const ClassInfo* Reflect::ClassOf(const Value& instance) {
    if (instance.isObject()) return ClassOf(instance.AsObject());
    if (instance.isBoxed()) return FindClass(instance.AsBoxed().type);
    return nullptr;
}

const EnumInfo* Reflect::FindEnum(std::string_view name) {
    auto& r = TheRegistry();
    auto it = r.enumsByName.find(name);
    return it == r.enumsByName.end() ? nullptr : it->second.get();
}

const EnumInfo* Reflect::FindEnum(std::type_index type) {
    auto& r = TheRegistry();
    auto it = r.enumsByType.find(type);
    return it == r.enumsByType.end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> Reflect::Classes() {
    std::vector<const ClassInfo*> out;
    // The map is ordered by name, so the list comes out sorted.
    for (const auto& [name, info] : TheRegistry().classesByName) out.push_back(info.get());
    return out;
}

std::vector<const EnumInfo*> Reflect::Enums() {
    std::vector<const EnumInfo*> out;
    for (const auto& [name, info] : TheRegistry().enumsByName) out.push_back(info.get());
    return out;
}

namespace {
const ClassInfo& RequireClassOf(const Value& self) {
    const ClassInfo* info = Reflect::ClassOf(self);
    if (!info) {
        // ClassOf gives nullptr for an absent instance as well as for an unregistered type, so the
        // two are told apart here for the message.
        if (self.isNone()) throw ReflectError("the instance is none (nil or destroyed)");
        throw ReflectError(fmt::format("no registered class for a {} value", self.typeName()));
    }
    return *info;
}
}  // namespace

Value Reflect::Get(const Value& self, std::string_view member) {
    return RequireClassOf(self).Get(self, member);
}

void Reflect::Set(const Value& self, std::string_view member, const Value& value) {
    RequireClassOf(self).Set(self, member, value);
}

Value Reflect::Invoke(const Value& self, std::string_view method, std::span<const Value> arguments) {
    return RequireClassOf(self).Invoke(self, method, arguments);
}

namespace reflect_detail {
const char* RegisteredName(std::type_index type) {
    if (const ClassInfo* c = Reflect::FindClass(type)) return c->name().c_str();
    if (const EnumInfo* e = Reflect::FindEnum(type)) return e->name().c_str();
    // An unregistered type still gets a name, in whatever form the compiler's type_info uses.
    return type.name();
}

// Climbs from the boxed class towards its root until the target type is met. For a boxed C
// deriving from B, itself deriving from A, target A takes two Upcast steps. An exact type match
// needs no registration, but the climb does.
void* BoxedAs(const BoxedValue& boxed, std::type_index target) {
    void* p = boxed.pointer.get();
    if (!p) return nullptr;
    if (boxed.type == target) return p;
    for (const ClassInfo* c = Reflect::FindClass(boxed.type); c; c = c->base()) {
        if (c->type() == target) return p;
        if (!c->base()) break;
        // A base part may lie at another address than the whole object, so the pointer must move
        // up in step with c.
        p = c->Upcast(p);
    }
    return nullptr;
}

// Writes value only on success; false covers both an unregistered enum and an unknown name.
bool EnumValueByName(std::type_index enumType, std::string_view name, int64_t& value) {
    const EnumInfo* e = Reflect::FindEnum(enumType);
    if (!e) return false;
    auto v = e->ValueOf(name);
    if (!v) return false;
    value = *v;
    return true;
}
}  // namespace reflect_detail

}  // namespace slg::platform
