// The userdata layouts of the binding. Every box starts with the binding of its class, which its
// metatable names too (that is how a box is told from foreign userdata).
//   object box: a weak handle to an engine object (it reads as none once the object is destroyed)
//               and the last pointer cast made for a member's declaring class;
//   boxed box:  a shared plain-class instance (what a boxed Value holds);
//   value box:  a math value held by copy (Vector3, Color, ...), laid out right after the header.
#pragma once

#include "platform/reflect/Value.h"
#include "platform/core/ObjectHandle.h"

namespace slg::platform {

class ClassInfo;
class LuaClassBinding;

struct LuaBox {
    const LuaClassBinding* binding;
};

struct LuaObjectBox : LuaBox {
    ObjectHandle handle;
    // The cast for one declaring class is remembered: a handle names one object for good, so the
    // pointer stays valid for as long as the handle resolves.
    const ClassInfo* castOwner;
    void* castPointer;
};

struct LuaBoxedBox : LuaBox {
    BoxedValue boxed;
    const ClassInfo* castOwner;
    void* castPointer;
};

template <typename T>
struct LuaValueBox : LuaBox {
    T value;
};

}  // namespace slg::platform
