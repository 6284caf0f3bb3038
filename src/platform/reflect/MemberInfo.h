// Member descriptors kept by a ClassInfo: the type of a field or parameter, fields, properties
// (including static fields and properties) and methods (including static methods and constructors).
// Accessors take the instance as void* already cast to the declaring class (ClassInfo does that).
#pragma once

#include <functional>
#include <span>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/reflect/ScalarCall.h"
#include "platform/reflect/Value.h"

namespace slg::platform {

class ClassInfo;

// The C++ type behind a field, parameter or return value.
struct TypeRef {
    std::type_index type = typeid(void);
    const char* (*name)() = nullptr;
    int (*score)(const Value&) = nullptr;  // kExact / kConvertible / kNoMatch
};

struct FieldInfo {
    std::string name;
    TypeRef type;
    const ClassInfo* owner = nullptr;
    std::function<Value(void* self)> get;
    std::function<void(void* self, const Value& value)> set;
    // The same read without a Value, present for fields of integer, floating point or bool type.
    std::function<void(void* self, Scalar& out)> getScalar;
    ScalarKind scalarKind = ScalarKind::None;
    // Copied by Instantiate and written by templates.
    bool serialized = true;
};

struct PropertyInfo {
    std::string name;
    TypeRef type;
    const ClassInfo* owner = nullptr;
    bool isStatic = false;
    std::function<Value(void* self)> get;                     // empty: write-only
    std::function<void(void* self, const Value& value)> set;  // empty: read-only
    // The same read without a Value (arguments: none), present for instance getters whose result
    // is an integer, floating point number, bool or engine object pointer.
    std::function<bool(void* self, const Scalar* arguments, Scalar& out)> getScalar;
    ScalarKind scalarKind = ScalarKind::None;
    bool canRead() const { return static_cast<bool>(get); }
    bool canWrite() const { return static_cast<bool>(set); }
};

struct MethodInfo {
    std::string name;
    std::vector<TypeRef> parameters;
    TypeRef returnType;
    const ClassInfo* owner = nullptr;
    bool isStatic = false;
    std::function<Value(void* self, std::span<const Value> arguments)> invoke;
    // The same call without Values, present when every parameter and the result are scalars. It
    // answers false, calling nothing, when an integer argument does not fit its parameter: the Value
    // call then reports that as it always does.
    std::function<bool(void* self, const Scalar* arguments, Scalar& result)> invokeScalar;
    std::vector<ScalarKind> scalarParameters;
    ScalarKind scalarResult = ScalarKind::None;

    // Sum of the parameters' scores, or kNoMatch (-1) when the count differs or one does not fit.
    int Score(std::span<const Value> arguments) const;
    // "Name(int32, string) -> bool", for messages.
    std::string Signature() const;
};

}  // namespace slg::platform
