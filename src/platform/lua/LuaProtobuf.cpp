// LuaProtobuf: the "protobuf.c" Lua module, a codec on the runtime's descriptor pool and dynamic messages.
#include "platform/lua/LuaProtobuf.h"

#include "platform/lua/LuaErrorBoundary.h"
#include "platform/lua/LuaMessageDecoder.h"
#include "platform/lua/LuaMessageEncoder.h"
#include "platform/lua/LuaWireDecoder.h"
#include "platform/lua/LuaWireEncoder.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/util/json_util.h>

#include <string>
#include <string_view>

namespace slg::platform {
namespace {

namespace pb = google::protobuf;

// Its address is the registry key of the state's pool.
const char kPoolKey = 0;
// luaL_newmetatable files the metatable in the registry under this name, so it is built once per
// state.
constexpr const char* kPoolMetatable = "slg.ProtoSchemaPool";

// Runs as the userdata's __gc. PoolOf built the pool by placement new in memory Lua owns, so only
// the destructor runs here; Lua frees the block itself.
int CollectPool(lua_State* L) {
    auto* pool = static_cast<ProtoSchemaPool*>(lua_touserdata(L, 1));
    pool->~ProtoSchemaPool();
    return 0;
}

// The view points into Lua's own string and holds only while that string stays reachable, here as
// an argument on the stack. Embedded zero bytes survive because the length comes from Lua.
std::string_view CheckText(lua_State* L, int index) {
    size_t length = 0;
    const char* text = luaL_checklstring(L, index, &length);
    return {text, length};
}

// Deterministic output (map entries ordered by key), so equal tables always give equal bytes.
std::string Serialize(const pb::Message& message) {
    // Checked up front so that a gap becomes an exception naming the missing fields; the partial
    // serialisation below does not check again.
    if (!message.IsInitialized()) {
        throw LuaMessageEncodeError(message.GetDescriptor()->full_name() + ": missing required fields " +
                                    message.InitializationErrorString());
    }
    std::string bytes;
    {
        // The inner scope matters: the coded stream hands back its unused buffer space when
        // destroyed, so `bytes` has its true length only after the closing brace.
        pb::io::StringOutputStream output(&bytes);
        pb::io::CodedOutputStream coded(&output);
        coded.SetSerializationDeterministic(true);
        message.SerializePartialToCodedStream(&coded);
    }
    return bytes;
}

std::string MalformedReason(const pb::Descriptor& type) {
    return "cannot decode " + type.full_name() + ": malformed bytes";
}

// Parses bytes into the message; on failure gives the reason instead.
bool Parse(std::string_view bytes, pb::Message& message, std::string& reason) {
    // The partial parse accepts absent required fields, which lets the check below report them
    // apart from malformed bytes.
    if (!message.ParsePartialFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
        reason = MalformedReason(*message.GetDescriptor());
        return false;
    }
    if (!message.IsInitialized()) {
        reason = "cannot decode " + message.GetDescriptor()->full_name() + ": missing required fields " +
                 message.InitializationErrorString();
        return false;
    }
    return true;
}

// Bad input data is reported as two results, nil and the reason, instead of a raised error. Lua
// copies the text, so `reason` may be a temporary.
int PushFailure(lua_State* L, const std::string& reason) {
    lua_pushnil(L);
    lua_pushlstring(L, reason.data(), reason.size());
    return 2;
}

int Register(lua_State* L) {
    const std::string_view bytes = CheckText(L, 1);
    return RunGuarded(L, [&] {
        LuaProtobuf::PoolOf(L).Register(bytes);
        lua_pushboolean(L, 1);
        return 1;
    });
}

// encode(full_name, table) -> bytes
int Encode(lua_State* L) {
    // Argument checks stay outside the guard: they raise Lua errors directly, at a point where no
    // local needs a destructor.
    const std::string_view name = CheckText(L, 1);
    luaL_checktype(L, 2, LUA_TTABLE);
    return RunGuarded(L, [&] {
        const std::string bytes = LuaProtobuf::Encode(L, LuaProtobuf::PoolOf(L).MessageType(name), 2);
        lua_pushlstring(L, bytes.data(), bytes.size());
        return 1;
    });
}

// decode(full_name, bytes [, table]) -> table | nil, reason
int Decode(lua_State* L) {
    const std::string_view name = CheckText(L, 1);
    const std::string_view bytes = CheckText(L, 2);
    // An explicit nil counts as no table. It is passed on as 0, which is never a valid stack index
    // and so can mean "make a new table".
    const bool intoTable = !lua_isnoneornil(L, 3);
    if (intoTable) {
        luaL_checktype(L, 3, LUA_TTABLE);
    }
    return RunGuarded(L, [&] {
        return LuaProtobuf::Decode(L, LuaProtobuf::PoolOf(L).MessageType(name), bytes, intoTable ? 3 : 0);
    });
}

// tojson(full_name, table or bytes [, {pretty = bool}]) -> text | nil, reason
// Field names as in the schema, fields with default values written too (the form the local store
// keeps); unknown fields have no JSON form and are left out.
int ToJson(lua_State* L) {
    const std::string_view name = CheckText(L, 1);
    const int sourceType = lua_type(L, 2);
    // The test is on the actual type, so a number is refused here although CheckText would convert
    // one. It also means the CheckText call inside the guard cannot raise.
    luaL_argexpected(L, sourceType == LUA_TTABLE || sourceType == LUA_TSTRING, 2, "table or string");
    bool pretty = false;
    if (!lua_isnoneornil(L, 3)) {
        luaL_checktype(L, 3, LUA_TTABLE);
        lua_getfield(L, 3, "pretty");
        pretty = lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
    }
    return RunGuarded(L, [&] {
        ProtoSchemaPool& pool = LuaProtobuf::PoolOf(L);
        // The arena owns the message and frees it on every way out of the lambda, exceptions
        // included, so nothing deletes it.
        pb::Arena arena;
        pb::Message* const message = &pool.NewMessage(pool.MessageType(name), arena);
        std::string reason;
        // The two sources fail differently: a table that cannot be encoded throws and becomes a
        // Lua error, while undecodable bytes give nil and a reason.
        if (sourceType == LUA_TTABLE) {
            LuaMessageEncoder(L).Encode(2, *message);
        } else if (!Parse(CheckText(L, 2), *message, reason)) {
            return PushFailure(L, reason);
        }
        pb::util::JsonPrintOptions options;
        options.add_whitespace = pretty;
        // Without this a proto3 number holding 0 or an empty list would vanish from the text;
        // without the next option `user_id` would be written as `userId`.
        options.always_print_primitive_fields = true;
        options.preserve_proto_field_names = true;
        std::string json;
        const pb::util::Status status = pb::util::MessageToJsonString(*message, &json, options);
        if (!status.ok()) {
            return PushFailure(
                L, "cannot write " + std::string(name) + " as JSON: " + std::string(status.message()));
        }
        lua_pushlstring(L, json.data(), json.size());
        return 1;
    });
}

// fromjson(full_name, text) -> table | nil, reason
int FromJson(lua_State* L) {
    const std::string_view name = CheckText(L, 1);
    const std::string_view json = CheckText(L, 2);
    return RunGuarded(L, [&] {
        ProtoSchemaPool& pool = LuaProtobuf::PoolOf(L);
        pb::Arena arena;
        pb::Message* const message = &pool.NewMessage(pool.MessageType(name), arena);
        // Default parse options apply, so a JSON member the schema lacks is a failure, not
        // something skipped.
        const pb::util::Status status =
            pb::util::JsonStringToMessage(pb::StringPiece(json.data(), json.size()), message);
        if (!status.ok()) {
            return PushFailure(
                L, "cannot read " + std::string(name) + " from JSON: " + std::string(status.message()));
        }
        LuaMessageDecoder(L).Push(*message);
        return 1;
    });
}

// Must remain a true array ending in the null pair: luaL_newlib takes the table's size from the
// array and stops registering at the null name.
const luaL_Reg kFunctions[] = {
    {"register", Register}, {"encode", Encode},     {"decode", Decode},
    {"tojson", ToJson},     {"fromjson", FromJson}, {nullptr, nullptr},
};

}  // namespace

// Finds the state's pool or creates it on first use, leaving the stack as it was. The registry
// entry keeps the userdata alive, so the reference holds until the state closes.
ProtoSchemaPool& LuaProtobuf::PoolOf(lua_State* L) {
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &kPoolKey) == LUA_TUSERDATA) {
        auto* pool = static_cast<ProtoSchemaPool*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
        return *pool;
    }
    lua_pop(L, 1);
    void* memory = lua_newuserdatauv(L, sizeof(ProtoSchemaPool), 0);
    // Constructed before the metatable is attached: if the constructor throws, Lua reclaims plain
    // memory and CollectPool never sees a half-built pool.
    auto* pool = new (memory) ProtoSchemaPool();
    // The metatable is pushed whether or not it is new. __gc has to be in it before
    // lua_setmetatable, because Lua marks an object for finalisation at that moment.
    if (luaL_newmetatable(L, kPoolMetatable)) {
        lua_pushcfunction(L, CollectPool);
        lua_setfield(L, -2, "__gc");
    }
    lua_setmetatable(L, -2);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &kPoolKey);
    return *pool;
}

// Tries the direct wire writer first. If it returns false or throws LuaMessageEncodeError, its
// partial output is dropped and the table is read again from the start; other exceptions pass
// through.
std::string LuaProtobuf::Encode(lua_State* L, const pb::Descriptor& type, int tableIndex) {
    std::string bytes;
    try {
        if (LuaWireEncoder(L, PoolOf(L)).Encode(tableIndex, type, bytes)) {
            return bytes;
        }
    } catch (const LuaMessageEncodeError&) {
        // The reference path names the first offending field the way scripts have always seen it.
    }
    return EncodeByReflection(L, type, tableIndex);
}

// Goes from table to dynamic message to bytes. Required fields are checked in Serialize, once the
// whole table has been read.
std::string LuaProtobuf::EncodeByReflection(lua_State* L, const pb::Descriptor& type, int tableIndex) {
    pb::Arena arena;
    pb::Message& message = PoolOf(L).NewMessage(type, arena);
    LuaMessageEncoder(L).Encode(tableIndex, message);
    return Serialize(message);
}

int LuaProtobuf::Decode(lua_State* L, const pb::Descriptor& type, std::string_view bytes, int intoIndex) {
    if (intoIndex != 0) {
        // A relative index would shift with the first push: with three values on the stack, -1
        // becomes 3 and keeps naming the same table.
        intoIndex = lua_absindex(L, intoIndex);
    }
    LuaWireDecoder decoder(L);
    const LuaWireDecoder::Outcome outcome =
        intoIndex != 0 ? decoder.Fill(intoIndex, type, bytes) : decoder.Push(type, bytes);
    // Only NeedsReflection goes on to the slower path; malformed bytes are final and are not
    // parsed a second time.
    switch (outcome) {
        case LuaWireDecoder::Outcome::Decoded:
            // The caller's own table is the result, so a script gets back the same table it passed
            // in. Without one, Push has left the new table on top.
            if (intoIndex != 0) {
                lua_pushvalue(L, intoIndex);
            }
            return 1;
        case LuaWireDecoder::Outcome::Malformed:
            return PushFailure(L, MalformedReason(type));
        case LuaWireDecoder::Outcome::NeedsReflection:
            break;
    }
    return DecodeByReflection(L, type, bytes, intoIndex);
}

int LuaProtobuf::DecodeByReflection(lua_State* L, const pb::Descriptor& type, std::string_view bytes,
                                    int intoIndex) {
    if (intoIndex != 0) {
        intoIndex = lua_absindex(L, intoIndex);
    }
    pb::Arena arena;
    pb::Message& message = PoolOf(L).NewMessage(type, arena);
    std::string reason;
    // The whole message is parsed before the target table is touched, so a failure on this path
    // leaves that table unchanged.
    if (!Parse(bytes, message, reason)) {
        return PushFailure(L, reason);
    }
    if (intoIndex != 0) {
        LuaMessageDecoder(L).Fill(intoIndex, message);
        lua_pushvalue(L, intoIndex);
    } else {
        LuaMessageDecoder(L).Push(message);
    }
    return 1;
}

int luaopen_protobuf_c(lua_State* L) {
    // Called for its effect: the pool exists once the module is loaded. Schemas registered earlier
    // from native code are kept, since both go through PoolOf.
    LuaProtobuf::PoolOf(L);
    luaL_newlib(L, kFunctions);
    lua_pushliteral(L, "protobuf.c");
    lua_setfield(L, -2, "_NAME");
    return 1;
}

}  // namespace slg::platform
