// LuaMathTypes: the math types as Lua value types. Each is registered as a class (fields, properties,
// constructors, static members such as Vector3.zero or Quaternion.Euler) and held by the binding in a
// box that carries a copy: a value read from native code is the script's own copy, and changing it
// changes nothing native until it is assigned back. Arithmetic and comparison work on the boxes
// (v1 + v2, v * 2, q * v, c1 == c2).
#pragma once

#include <lua.hpp>

#include <cstddef>
#include <typeindex>
#include <vector>

#include "platform/reflect/Value.h"

namespace slg::platform {

struct LuaBox;

// How the binding keeps one value type in a box.
struct LuaValueTypeOps {
    std::type_index type;
    ValueType valueType;
    size_t boxSize;
    void (*fill)(LuaBox* box, const Value& value);
    Value (*read)(const LuaBox* box);
    void* (*pointer)(LuaBox* box);
    void (*addMetamethods)(lua_State* L, int metatableIndex);
};

class LuaMathTypes {
  public:
    static const std::vector<LuaValueTypeOps>& All();
    static const LuaValueTypeOps* Find(std::type_index type);
    static const LuaValueTypeOps* Find(ValueType valueType);
};

}  // namespace slg::platform
