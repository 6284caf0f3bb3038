// OrderedMapTraits: OrderedMap<K, V> as a reflected value. Handed to a script it is a *view* on the
// native map (a shared handle, no copy): reading `map[key]`, `#map` and `pairs(map)` go to the native
// entries in their order, so tables of tens of thousands of rows cost nothing to pass. Coming back from
// a script it is copied; a script table (string keys or a list) also converts.
// Register each instantiation scripts see once with RegisterOrderedMap<K, V>("Name").
#pragma once

#include <string>

#include "platform/core/OrderedMap.h"
#include "platform/reflect/Reflect.h"
#include "platform/reflect/ValueTraits.h"

namespace slg::platform {

template <typename K, typename V>
struct ValueTraits<OrderedMap<K, V>> {
    using M = OrderedMap<K, V>;
    static Value ToValue(const M& m) {
        return Value(BoxedValue{std::make_shared<M>(M::SharedWith(m)), typeid(M)});
    }
    static M* Pointer(const Value& v) {
        if (!v.isBoxed() || v.AsBoxed().type != typeid(M)) return nullptr;
        return static_cast<M*>(v.AsBoxed().pointer.get());
    }
    static M FromValue(const Value& v) {
        if (M* p = Pointer(v)) return *p;
        M out;
        if (v.isNil()) return out;
        if (v.isList()) {
            if constexpr (std::is_integral_v<K>) {
                // A script's list is keyed 1, 2, 3 as Lua counts.
                K key = 1;
                for (const Value& item : v.AsList()) out.Set(key++, ValueTraits<V>::FromValue(item));
                return out;
            } else {
                if (v.AsList().empty()) return out;
            }
        }
        if (v.isMap()) {
            for (const auto& [key, item] : v.AsMap())
                out.Set(ValueTraits<K>::FromValue(Value(key)), ValueTraits<V>::FromValue(item));
            return out;
        }
        throw ReflectError(fmt::format("expected {} but the value is {}", Name(), v.typeName()));
    }
    static int Score(const Value& v) {
        if (Pointer(v)) return kExact;
        return v.isNil() || v.isList() || v.isMap() ? kConvertible : kNoMatch;
    }
    static const char* Name() { return reflect_detail::RegisteredName(typeid(M)); }
};

// Registers the map class `name` with its container access, `Count` and `ContainsKey`.
template <typename K, typename V>
void RegisterOrderedMap(const std::string& name) {
    using M = OrderedMap<K, V>;
    if (Reflect::FindClass(typeid(M))) return;  // registered once, however many tables use it
    ContainerAccess access;
    access.get = [](void* self, const Value& key) -> Value {
        if (ValueTraits<K>::Score(key) == kNoMatch) return Value();
        const V* found = static_cast<M*>(self)->Find(ValueTraits<K>::FromValue(key));
        return found ? ToValue(*found) : Value();
    };
    access.count = [](void* self) -> int64_t { return static_cast<int64_t>(static_cast<M*>(self)->size()); };
    access.at = [](void* self, int64_t position, Value& key, Value& value) {
        const M& map = *static_cast<M*>(self);
        if (position < 0 || static_cast<size_t>(position) >= map.size()) return false;
        const auto& entry = map.EntryAt(static_cast<size_t>(position));
        key = ToValue(entry.first);
        value = ToValue(entry.second);
        return true;
    };
    Reflect::Class<M>(name)
        .Container(std::move(access))
        .Property("Count", [](const M& m) { return static_cast<int64_t>(m.size()); })
        .Method("ContainsKey", [](const M& m, const K& key) { return m.contains(key); });
}

}  // namespace slg::platform
