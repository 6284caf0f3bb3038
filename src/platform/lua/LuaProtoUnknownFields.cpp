// LuaProtoUnknownFields: where a decoded message table keeps the fields its schema does not know.
#include "platform/lua/LuaProtoUnknownFields.h"

namespace slg::platform {
namespace {

// Its address is the key; the value itself is never read.
const char kUnknownFieldsKey = 0;

}  // namespace

void LuaProtoUnknownFields::PushKey(lua_State* L) {
    lua_pushlightuserdata(L, const_cast<char*>(&kUnknownFieldsKey));
}

const void* LuaProtoUnknownFields::Key() {
    return &kUnknownFieldsKey;
}

}  // namespace slg::platform
