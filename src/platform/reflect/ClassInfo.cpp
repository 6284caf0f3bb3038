// ClassInfo: member look-up through the base chain, overload choice and dynamic access.
#include "platform/reflect/ClassInfo.h"

#include <fmt/format.h>

#include "platform/reflect/ReflectError.h"
#include "platform/reflect/Reflect.h"

namespace slg::platform {

// Gives access by name to the members of a registered class. A call finds the member from the most
// derived class upwards, turns the Value into a raw pointer and runs the accessor stored by the
// builder. The pointer is made by the member's owner, not by the class that was asked, because the
// accessor casts it to the owner's type. The Add methods set that owner and fill the indexes that
// the Find methods read, so registration has to come before look-up.
const ClassInfo* ClassInfo::base() const {
    if (!baseType_) return nullptr;
    // SetBase stores only the type, so a base may be registered after its derived classes as long
    // as it is there before the first look-up.
    return Reflect::FindClass(*baseType_);
}

bool ClassInfo::IsA(const ClassInfo* other) const {
    // Classes are compared by address, which relies on one ClassInfo per class. A null `other`
    // gives false, since the loop ends before comparing null.
    for (const ClassInfo* c = this; c; c = c->base())
        if (c == other) return true;
    return false;
}

int ClassInfo::depth() const {
    int d = 0;
    for (const ClassInfo* c = base(); c; c = c->base()) ++d;
    return d;
}

std::vector<const FieldInfo*> ClassInfo::AllSerializedFields() const {
    std::vector<const ClassInfo*> chain;
    for (const ClassInfo* c = this; c; c = c->base()) chain.push_back(c);
    std::vector<const FieldInfo*> out;
    // The chain was gathered from this class upwards and is walked backwards: for C derived from B
    // derived from A, the order is A's fields, B's, then C's. Fields without a setter are dropped
    // because they could not be written to the target.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const auto& f : (*it)->fields_)
            if (f.serialized && f.set) out.push_back(&f);
    return out;
}

const FieldInfo* ClassInfo::FindField(std::string_view name) const {
    for (const ClassInfo* c = this; c; c = c->base()) {
        // The map's std::less<> comparator lets it search with the string_view directly, without
        // building a std::string.
        auto it = c->fieldIndex_.find(name);
        if (it != c->fieldIndex_.end()) return it->second;
    }
    return nullptr;
}

const PropertyInfo* ClassInfo::FindProperty(std::string_view name) const {
    for (const ClassInfo* c = this; c; c = c->base()) {
        auto it = c->propertyIndex_.find(name);
        if (it != c->propertyIndex_.end()) return it->second;
    }
    return nullptr;
}

const PropertyInfo* ClassInfo::FindStatic(std::string_view name) const {
    for (const ClassInfo* c = this; c; c = c->base()) {
        auto it = c->staticIndex_.find(name);
        if (it != c->staticIndex_.end()) return it->second;
    }
    return nullptr;
}

std::vector<const MethodInfo*> ClassInfo::FindMethods(std::string_view name, bool isStatic) const {
    std::vector<const MethodInfo*> out;
    // Unlike the single-member look-ups, this does not stop at the first class with a match, so
    // base overloads remain candidates next to derived ones.
    for (const ClassInfo* c = this; c; c = c->base())
        for (const auto& m : c->methods_)
            if (m.isStatic == isStatic && m.name == name) out.push_back(&m);
    return out;
}

bool ClassInfo::HasMember(std::string_view name) const {
    return FindField(name) || FindProperty(name) || FindStatic(name) || !FindMethods(name, false).empty() ||
           !FindMethods(name, true).empty();
}

namespace {
std::string ArgumentTypes(std::span<const Value> arguments) {
    std::string out;
    for (const auto& a : arguments) {
        if (!out.empty()) out += ", ";
        out += a.typeName();
    }
    return out;
}

const MethodInfo* BestOf(const std::vector<const MethodInfo*>& candidates, std::span<const Value> arguments) {
    const MethodInfo* best = nullptr;
    // A candidate must score above -1 to be chosen, so the result is null when none does.
    int bestScore = -1;
    for (const MethodInfo* m : candidates) {
        int s = m->Score(arguments);
        if (s > bestScore) {  // strictly better: earlier (more derived, first registered) wins ties
            best = m;
            bestScore = s;
        }
    }
    return best;
}
}  // namespace

const MethodInfo& ClassInfo::ResolveOverload(std::string_view name, std::span<const Value> arguments,
                                             bool isStatic) const {
    // Walk the chain directly (this runs on every dynamic call, so no candidate list is built).
    const MethodInfo* best = nullptr;
    // The same rule as in BestOf: scores 3, 7, 7 pick the second method, because the third is not
    // strictly better.
    int bestScore = -1;
    // Separates a name that does not exist from one whose overloads all reject the arguments, so
    // that each gets its own error.
    bool any = false;
    for (const ClassInfo* c = this; c; c = c->base()) {
        for (const auto& m : c->methods_) {
            if (m.isStatic != isStatic || m.name != name) continue;
            any = true;
            int s = m.Score(arguments);
            if (s > bestScore) {  // strictly better: earlier (more derived, first registered) wins ties
                best = &m;
                bestScore = s;
            }
        }
    }
    if (best) return *best;
    if (!any) ThrowUnknown(name);
    std::string list;
    // Reached only on failure, so building the list of signatures costs nothing on a successful
    // call.
    for (const MethodInfo* m : FindMethods(name, isStatic)) list += "\n  " + m->Signature();
    throw ReflectError(fmt::format("no overload of {}.{} takes ({}); candidates:{}", name_, name,
                                   ArgumentTypes(arguments), list));
}

void* ClassInfo::InstancePointer(const Value& self) const {
    if (isEngineObject()) {
        // Nil is let through here so that the check below can report a missing instance rather
        // than a wrong type.
        if (!self.isObject() && !self.isNil())
            throw ReflectError(fmt::format("expected a {} instance but the value is {}", name_, self.typeName()));
        Object* object = self.AsObject();
        if (!object) throw ReflectError(fmt::format("the {} instance is none (nil or destroyed)", name_));
        // The cast accepts objects of derived classes and returns the address of this class's
        // part, which may differ from the Object address.
        void* p = fromObject_(object);
        if (!p) throw ReflectError(fmt::format("object \"{}\" is not a {}", object->name(), name_));
        return p;
    }
    if (!self.isBoxed()) throw ReflectError(fmt::format("expected a {} instance but the value is {}", name_, self.typeName()));
    void* p = reflect_detail::BoxedAs(self.AsBoxed(), type_);
    if (!p) throw ReflectError(fmt::format("the boxed value is not a {}", name_));
    return p;
}

void ClassInfo::ThrowUnknown(std::string_view member) const {
    throw ReflectError(fmt::format("{} has no member named \"{}\"", name_, member));
}

Value ClassInfo::Get(const Value& self, std::string_view member) const {
    // The whole chain is searched for fields before any property, so a base field wins over a
    // property of the same name on a derived class.
    if (const FieldInfo* f = FindField(member)) return f->get(f->owner->InstancePointer(self));
    if (const PropertyInfo* p = FindProperty(member)) {
        if (!p->canRead()) throw ReflectError(fmt::format("{}.{} cannot be read", name_, member));
        return p->get(p->owner->InstancePointer(self));
    }
    // ThrowUnknown is [[noreturn]], so no return value is needed after it.
    ThrowUnknown(member);
}

void ClassInfo::Set(const Value& self, std::string_view member, const Value& value) const {
    if (const FieldInfo* f = FindField(member)) {
        if (!f->set) throw ReflectError(fmt::format("{}.{} is read-only", name_, member));
        // Adds the class and member name to the message. InstancePointer runs inside the try, so a
        // bad instance is reported with the same prefix as a bad value.
        try {
            f->set(f->owner->InstancePointer(self), value);
        } catch (const ReflectError& e) {
            throw ReflectError(fmt::format("{}.{}: {}", name_, member, e.what()));
        }
        return;
    }
    if (const PropertyInfo* p = FindProperty(member)) {
        if (!p->canWrite()) throw ReflectError(fmt::format("{}.{} is read-only", name_, member));
        try {
            p->set(p->owner->InstancePointer(self), value);
        } catch (const ReflectError& e) {
            throw ReflectError(fmt::format("{}.{}: {}", name_, member, e.what()));
        }
        return;
    }
    ThrowUnknown(member);
}

Value ClassInfo::Invoke(const Value& self, std::string_view method, std::span<const Value> arguments) const {
    const MethodInfo& m = ResolveOverload(method, arguments, false);
    // The overload may belong to a base class, so its owner makes the pointer that its invoker
    // expects.
    return m.invoke(m.owner->InstancePointer(self), arguments);
}

Value ClassInfo::GetStatic(std::string_view member) const {
    const PropertyInfo* p = FindStatic(member);
    if (!p) ThrowUnknown(member);
    if (!p->canRead()) throw ReflectError(fmt::format("{}.{} cannot be read", name_, member));
    // Accessors of static members ignore the instance pointer, so null is passed.
    return p->get(nullptr);
}

void ClassInfo::SetStatic(std::string_view member, const Value& value) const {
    const PropertyInfo* p = FindStatic(member);
    if (!p) ThrowUnknown(member);
    if (!p->canWrite()) throw ReflectError(fmt::format("{}.{} is read-only", name_, member));
    p->set(nullptr, value);
}

Value ClassInfo::InvokeStatic(std::string_view method, std::span<const Value> arguments) const {
    const MethodInfo& m = ResolveOverload(method, arguments, true);
    return m.invoke(nullptr, arguments);
}

Value ClassInfo::Construct(std::span<const Value> arguments) const {
    if (constructors_.empty()) throw ReflectError(fmt::format("{} has no registered constructor", name_));
    std::vector<const MethodInfo*> candidates;
    // Only this class's own constructors take part; base constructors are not considered, unlike
    // base methods.
    for (const auto& c : constructors_) candidates.push_back(&c);
    const MethodInfo* best = BestOf(candidates, arguments);
    if (!best) throw ReflectError(fmt::format("no constructor of {} takes ({})", name_, ArgumentTypes(arguments)));
    return best->invoke(nullptr, arguments);
}

std::unique_ptr<Object> ClassInfo::NewComponent() const {
    // The factory exists only for component types that are concrete and default constructible.
    if (!newComponent_) throw ReflectError(fmt::format("{} is not a component type that can be added", name_));
    return newComponent_();
}

FieldInfo& ClassInfo::AddField(FieldInfo field) {
    field.owner = this;
    auto& stored = fields_.emplace_back(std::move(field));
    // Adding at the end of a deque leaves existing elements where they are, so the index can hold
    // their addresses; a vector would move them as it grows. A name registered twice makes the
    // index point to the newer entry, while both stay in the list.
    fieldIndex_[stored.name] = &stored;
    return stored;
}

PropertyInfo& ClassInfo::AddProperty(PropertyInfo property) {
    property.owner = this;
    auto& stored = properties_.emplace_back(std::move(property));
    propertyIndex_[stored.name] = &stored;
    return stored;
}

MethodInfo& ClassInfo::AddMethod(MethodInfo method) {
    method.owner = this;
    // Methods have no name index because overloads share a name. They are scanned in registration
    // order, which is what settles ties.
    return methods_.emplace_back(std::move(method));
}

PropertyInfo& ClassInfo::AddStaticProperty(PropertyInfo property) {
    property.owner = this;
    property.isStatic = true;
    auto& stored = staticProperties_.emplace_back(std::move(property));
    staticIndex_[stored.name] = &stored;
    return stored;
}

MethodInfo& ClassInfo::AddConstructor(MethodInfo constructor) {
    constructor.owner = this;
    // Constructors are invoked without an instance. They sit in their own list, so method look-ups
    // do not find them.
    constructor.isStatic = true;
    return constructors_.emplace_back(std::move(constructor));
}

}  // namespace slg::platform
