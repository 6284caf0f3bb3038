// LuaWireDecodePlans: how each message type is read from the wire into Lua tables, worked out once per type.
#include "platform/lua/LuaWireDecodePlans.h"

#include <google/protobuf/descriptor.pb.h>

#include <algorithm>
#include <new>

namespace slg::platform {
namespace {

namespace pb = google::protobuf;

// Its address is the registry key of the state's cache.
const char kPlansKey = 0;
// Names the registry metatable that gives the cache userdata its __gc; luaL_newmetatable finds it
// again by this text.
constexpr const char* kPlansMetatable = "slg.LuaWireDecodePlans";

// Field numbers up to this go through a direct table; rarer large numbers through a hash map.
constexpr uint32_t kDenseNumbers = 1024;
// Enum numbers spread wider than this are looked up by hash.
constexpr int kDenseEnumSpread = 4096;

// The object was built with placement new in Lua's memory, so the destructor is called by hand and
// the block itself is left to Lua.
int CollectPlans(lua_State* L) {
    auto* plans = static_cast<LuaWireDecodePlans*>(lua_touserdata(L, 1));
    plans->~LuaWireDecodePlans();
    return 0;
}

LuaWireDecodePlans::Kind KindOf(const pb::FieldDescriptor& field) {
    using Kind = LuaWireDecodePlans::Kind;
    switch (field.type()) {
        case pb::FieldDescriptor::TYPE_INT32:
            return Kind::Int32;
        case pb::FieldDescriptor::TYPE_INT64:
            return Kind::Int64;
        case pb::FieldDescriptor::TYPE_UINT32:
            return Kind::UInt32;
        case pb::FieldDescriptor::TYPE_UINT64:
            return Kind::UInt64;
        case pb::FieldDescriptor::TYPE_SINT32:
            return Kind::SInt32;
        case pb::FieldDescriptor::TYPE_SINT64:
            return Kind::SInt64;
        case pb::FieldDescriptor::TYPE_FIXED32:
            return Kind::Fixed32;
        case pb::FieldDescriptor::TYPE_FIXED64:
            return Kind::Fixed64;
        case pb::FieldDescriptor::TYPE_SFIXED32:
            return Kind::SFixed32;
        case pb::FieldDescriptor::TYPE_SFIXED64:
            return Kind::SFixed64;
        case pb::FieldDescriptor::TYPE_FLOAT:
            return Kind::Float;
        case pb::FieldDescriptor::TYPE_DOUBLE:
            return Kind::Double;
        case pb::FieldDescriptor::TYPE_BOOL:
            return Kind::Bool;
        case pb::FieldDescriptor::TYPE_ENUM:
            return Kind::Enum;
        case pb::FieldDescriptor::TYPE_STRING:
            return Kind::String;
        case pb::FieldDescriptor::TYPE_BYTES:
            return Kind::Bytes;
        default:
            return Kind::Message;
    }
}

// Gives the wire type of one element, also for repeated fields; a packed run arrives as
// length-delimited (2) instead, which packable allows for. In protobuf's encoding 1 is eight
// bytes, 5 is four bytes, 3 starts a group, and the default 0 is a varint, used by the remaining
// integers, bools and enums.
uint8_t WireTypeOf(const pb::FieldDescriptor& field) {
    switch (field.type()) {
        case pb::FieldDescriptor::TYPE_DOUBLE:
        case pb::FieldDescriptor::TYPE_FIXED64:
        case pb::FieldDescriptor::TYPE_SFIXED64:
            return 1;
        case pb::FieldDescriptor::TYPE_FLOAT:
        case pb::FieldDescriptor::TYPE_FIXED32:
        case pb::FieldDescriptor::TYPE_SFIXED32:
            return 5;
        case pb::FieldDescriptor::TYPE_STRING:
        case pb::FieldDescriptor::TYPE_BYTES:
        case pb::FieldDescriptor::TYPE_MESSAGE:
            return 2;
        case pb::FieldDescriptor::TYPE_GROUP:
            return 3;
        default:
            return 0;
    }
}

// Only proto3 files are read directly: they have no required fields, closed enums, groups, extensions
// or declared defaults, each of which changes what the reflection path keeps.
bool ReadsDirectly(const pb::Descriptor& type) {
    return type.file()->syntax() == pb::FileDescriptor::SYNTAX_PROTO3 && type.extension_range_count() == 0;
}

}  // namespace

int LuaWireDecodePlans::EnumPlan::NameKey(int number) const {
    if (dense) {
        // Widened before subtracting, since 2147483647 - (-1) does not fit an int. With lowest 0
        // and six keys, number 7 gives offset 7, which is out of range and reads as unnamed.
        const int64_t offset = int64_t{number} - lowest;
        return offset >= 0 && offset < static_cast<int64_t>(denseKeys.size())
                   ? denseKeys[static_cast<size_t>(offset)]
                   : 0;
    }
    const auto found = sparseKeys.find(number);
    return found == sparseKeys.end() ? 0 : found->second;
}

// Leaves one value on the stack, the list of texts. The cache is a userdata in the registry and
// the list is its user value, so both stay reachable together until the state closes.
LuaWireDecodePlans& LuaWireDecodePlans::PushWithTexts(lua_State* L) {
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &kPlansKey) == LUA_TUSERDATA) {
        auto* plans = static_cast<LuaWireDecodePlans*>(lua_touserdata(L, -1));
        lua_getiuservalue(L, -1, 1);
        lua_remove(L, -2);
        return *plans;
    }
    lua_pop(L, 1);
    void* memory = lua_newuserdatauv(L, sizeof(LuaWireDecodePlans), 1);
    auto* plans = new (memory) LuaWireDecodePlans();
    if (luaL_newmetatable(L, kPlansMetatable)) {
        lua_pushcfunction(L, CollectPlans);
        lua_setfield(L, -2, "__gc");
    }
    // From here on Lua runs the destructor at collection, so this has to follow the placement new:
    // __gc must not meet an unbuilt object.
    lua_setmetatable(L, -2);
    lua_newtable(L);
    // Storing pops a value, so copies are pushed: the list goes into the user value, the cache
    // into the registry, and at last the cache is removed from under the list.
    lua_pushvalue(L, -1);
    lua_setiuservalue(L, -3, 1);
    lua_pushvalue(L, -2);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &kPlansKey);
    lua_remove(L, -2);
    return *plans;
}

const LuaWireDecodePlans::MessagePlan& LuaWireDecodePlans::PlanOf(lua_State* L, int textsIndex,
                                                                  const pb::Descriptor& type) {
    const auto found = messages_.find(&type);
    if (found != messages_.end()) {
        return *found->second;
    }
    // The index is made absolute because TextKey pushes while plans are built. MarkIndirect has to
    // run before the plan is handed out: until then, direct speaks for the type's own file alone.
    MessagePlan& plan = Build(L, lua_absindex(L, textsIndex), type);
    MarkIndirect();
    return plan;
}

// The plan is entered before its fields are worked out, so types that reach themselves find it.
LuaWireDecodePlans::MessagePlan& LuaWireDecodePlans::Build(lua_State* L, int textsIndex,
                                                           const pb::Descriptor& type) {
    const auto found = messages_.find(&type);
    if (found != messages_.end()) {
        return *found->second;
    }
    // Plans are held by unique_ptr, so this reference and the pointers in FieldPlan::message
    // survive rehashing while nested types are added. A type with a field of its own type finds
    // this entry still unfinished and needs nothing but its address.
    MessagePlan& plan = *messages_.emplace(&type, std::make_unique<MessagePlan>()).first->second;
    plan.type = &type;
    plan.direct = ReadsDirectly(type);
    FillFields(L, textsIndex, plan);
    return plan;
}

// The passes build on each other: fields first, then the number lookup sized from the highest
// small number, then oneofs, then the flags derived from shape and oneof, and last the map entry
// data, which needs Find.
void LuaWireDecodePlans::FillFields(lua_State* L, int textsIndex, MessagePlan& plan) {
    const pb::Descriptor& type = *plan.type;
    uint32_t highestDense = 0;
    for (int i = 0; i < type.field_count(); ++i) {
        const pb::FieldDescriptor& field = *type.field(i);
        plan.fields.push_back(FieldOf(L, textsIndex, field));
        const auto number = static_cast<uint32_t>(field.number());
        if (number < kDenseNumbers) {
            highestDense = std::max(highestDense, number);
        }
        if (!plan.fields.back().omittedWhenAbsent) {
            plan.defaultSlots.push_back(i);
            if (i < 64) {
                // The bits serve slots 0 to 63, and firstWideDefault ends just past their entries
                // in defaultSlots. With 70 fields that all have defaults it ends at 64, leaving
                // entries 64 to 69 as the wide ones.
                plan.narrowDefaults |= uint64_t{1} << i;
                plan.firstWideDefault = plan.defaultSlots.size();
            }
        }
    }
    // Slots are stored plus one so that 0 can mean no field. Field numbers 1, 3 and 2000 give
    // highestDense 3, denseSlots {0, 1, 0, 2} and a sparse entry from 2000 to slot 2.
    plan.denseSlots.assign(highestDense + 1, 0);
    for (int i = 0; i < type.field_count(); ++i) {
        const auto number = static_cast<uint32_t>(type.field(i)->number());
        if (number < plan.denseSlots.size()) {
            plan.denseSlots[number] = i + 1;
        } else {
            plan.sparseSlots.emplace(number, i);
        }
    }
    for (int i = 0; i < type.oneof_decl_count(); ++i) {
        const pb::OneofDescriptor& oneof = *type.oneof_decl(i);
        if (oneof.is_synthetic()) {
            continue;  // a proto3 `optional`: presence only, nothing to clear
        }
        std::vector<int>& members = plan.oneofs.emplace_back();
        for (int m = 0; m < oneof.field_count(); ++m) {
            // index() is the position in the whole message, which is the slot, and not the
            // position within the oneof.
            const int slot = oneof.field(m)->index();
            members.push_back(slot);
            plan.fields[static_cast<size_t>(slot)].oneof = static_cast<int>(plan.oneofs.size()) - 1;
        }
    }
    for (FieldPlan& field : plan.fields) {
        plan.hasContainers = plan.hasContainers || field.shape != Shape::Singular;
        // Has to come after the oneofs are gathered, as oneof is still -1 before. A proto3
        // optional keeps -1 and so counts as plain.
        field.plainScalar = field.shape == Shape::Singular && field.kind != Kind::Message && field.oneof < 0;
    }
    if (type.options().map_entry()) {
        // Map entries carry the key as field 1 and the value as field 2. Numbers below 16 fit a
        // one-byte tag: a string key gives (1 << 3) | 2 = 10, an int32 value (2 << 3) | 0 = 16.
        plan.mapKeySlot = plan.Find(1);
        plan.mapValueSlot = plan.Find(2);
        plan.mapKeyTag =
            static_cast<uint8_t>((1 << 3) | plan.fields[static_cast<size_t>(plan.mapKeySlot)].wireType);
        plan.mapValueTag =
            static_cast<uint8_t>((2 << 3) | plan.fields[static_cast<size_t>(plan.mapValueSlot)].wireType);
    }
}

LuaWireDecodePlans::FieldPlan LuaWireDecodePlans::FieldOf(lua_State* L, int textsIndex,
                                                          const pb::FieldDescriptor& field) {
    FieldPlan plan;
    plan.descriptor = &field;
    plan.kind = KindOf(field);
    plan.wireType = WireTypeOf(field);
    plan.shape = field.is_map() ? Shape::Map : field.is_repeated() ? Shape::List : Shape::Singular;
    plan.packable = field.is_packable();
    // Repeated fields are kept out of this, so they get a default slot; a member of a oneof has
    // presence and gets none.
    plan.omittedWhenAbsent = !field.is_repeated() && (plan.kind == Kind::Message || field.has_presence());
    plan.key = TextKey(L, textsIndex, field.name());
    if (plan.kind == Kind::Enum) {
        plan.enumPlan = &EnumOf(L, textsIndex, *field.enum_type());
    }
    if (field.message_type() != nullptr) {
        // Recurses through the types. For a map field this is the generated entry type, whose
        // value field leads on to the value's own message.
        plan.message = &Build(L, textsIndex, *field.message_type());
    }
    return plan;
}

const LuaWireDecodePlans::EnumPlan& LuaWireDecodePlans::EnumOf(lua_State* L, int textsIndex,
                                                               const pb::EnumDescriptor& type) {
    const auto found = enums_.find(&type);
    if (found != enums_.end()) {
        return *found->second;
    }
    auto plan = std::make_unique<EnumPlan>();
    int lowest = type.value(0)->number();
    int highest = lowest;
    for (int i = 0; i < type.value_count(); ++i) {
        lowest = std::min(lowest, type.value(i)->number());
        highest = std::max(highest, type.value(i)->number());
    }
    // The spread is taken in 64 bits because the lowest and highest int32 may both be values; once
    // it is known to be small, the int arithmetic below cannot overflow. Values 0, 1 and 5 give
    // six dense keys, with 0 left for 2, 3 and 4.
    const bool dense = int64_t{highest} - lowest < kDenseEnumSpread;
    plan->dense = dense;
    plan->lowest = lowest;
    if (dense) {
        plan->denseKeys.assign(static_cast<size_t>(highest - lowest + 1), 0);
    }
    for (int i = 0; i < type.value_count(); ++i) {
        const int number = type.value(i)->number();
        // With aliases the name is the one the runtime gives for the number.
        const int key = TextKey(L, textsIndex, type.FindValueByNumber(number)->name());
        if (dense) {
            plan->denseKeys[static_cast<size_t>(number - lowest)] = key;
        } else {
            // An alias comes by again with the same key, so it does not matter that emplace keeps
            // the first entry.
            plan->sparseKeys.emplace(number, key);
        }
    }
    return *enums_.emplace(&type, std::move(plan)).first->second;
}

int LuaWireDecodePlans::TextKey(lua_State* L, int textsIndex, const std::string& text) {
    const auto found = textKeys_.find(text);
    if (found != textKeys_.end()) {
        return found->second;
    }
    // Numbers start at 1, matching the positions in the Lua list and leaving 0 free to mean no
    // name. Texts are not removed, so numbers already stored in plans stay good.
    const int key = static_cast<int>(textKeys_.size()) + 1;
    lua_pushlstring(L, text.data(), text.size());
    lua_rawseti(L, textsIndex, key);
    textKeys_.emplace(text, key);
    return key;
}

// A type is read directly only when every type it reaches is; settled over all plans until nothing
// changes, so cycles are covered.
void LuaWireDecodePlans::MarkIndirect() {
    // Another round follows only if a plan went from true to false, and none goes back, so the
    // loop ends. If A holds B and B holds a proto2 type C, then C starts false, B follows and then
    // A, in one round or more depending on the map's order.
    bool changed = true;
    while (changed) {
        changed = false;
        for (auto& [type, plan] : messages_) {
            if (!plan->direct) {
                continue;
            }
            for (const FieldPlan& field : plan->fields) {
                if (field.message != nullptr && !field.message->direct) {
                    plan->direct = false;
                    changed = true;
                    break;
                }
            }
        }
    }
}

}  // namespace slg::platform
