// Value: typed reads, equality and debug text.
#include "platform/reflect/Value.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/reflect/ReflectError.h"

namespace slg::platform {

// Typed access to the variant in data_: each read probes for its own alternative and otherwise
// ends in ThrowType, which names the wanted and the held type through ValueTypeName. That table is
// indexed by the enum's number, so its entries must stay in the enum's order. Nil passes only
// through the object reads, as no object; the other reads throw on it. Comparison and debug text
// both switch on type() and recurse through lists and maps, so a new type needs a case in each.
const char* ValueTypeName(ValueType type) {
    static const char* const names[] = {"nil",     "bool",    "int",        "double", "string",  "Vector2",
                                        "Vector3", "Vector4", "Quaternion", "Color",  "Color32", "Rect",
                                        "Bounds",  "object",  "boxed",      "list",   "map",     "function"};
    return names[static_cast<int>(type)];
}

// A reference keeps its Object type after its target is gone, so isNil() is false there and only
// the Ref itself can tell.
bool Value::isNone() const {
    if (isNil()) return true;
    if (auto* ref = std::get_if<Ref<Object>>(&data_)) return ref->get() == nullptr;
    return false;
}

// It never returns, which is why the typed reads can end with this call and no return statement.
// AsList() on an integer gives "expected list but the value is int".
void Value::ThrowType(const char* wanted) const {
    throw ReflectError(fmt::format("expected {} but the value is {}", wanted, typeName()));
}

// Defined here so that CheckedInt, a template in the header, can throw without the header
// including ReflectError.h.
void Value::ThrowIntRange() {
    throw ReflectError("an unsigned value above 2^63-1 does not fit a Value integer");
}

// There is no truthiness: the integer 1 and nil both throw.
bool Value::AsBool() const {
    if (auto* b = std::get_if<bool>(&data_)) return *b;
    ThrowType("bool");
}

int64_t Value::AsInt() const {
    if (auto* i = std::get_if<int64_t>(&data_)) return *i;
    // The upper bound is exclusive because 2^63 is exact as a double but one more than int64 can
    // hold, while -2^63 itself fits. So 3.0 reads as 3, and 3.5, infinity and
    // 9223372036854775808.0 go on to the throw.
    if (auto* d = std::get_if<double>(&data_)) {
        // Only whole numbers inside the int64 range convert; anything else would lose information.
        if (std::isfinite(*d) && std::floor(*d) == *d && *d >= -9223372036854775808.0 &&
            *d < 9223372036854775808.0)
            return static_cast<int64_t>(*d);
        // The message shows the number, not the type name, since a double is accepted here and
        // only this particular one does not fit.
        throw ReflectError(fmt::format("expected an integer but the value is {}", *d));
    }
    ThrowType("int");
}

// Integers beyond 2^53 may round on the way: 9007199254740993 reads as 9007199254740992. Use AsInt
// where ids must stay exact.
double Value::AsDouble() const {
    if (auto* d = std::get_if<double>(&data_)) return *d;
    if (auto* i = std::get_if<int64_t>(&data_)) return static_cast<double>(*i);
    ThrowType("number");
}

// The reference points into this Value, so it ends when the Value is assigned or destroyed.
const std::string& Value::AsString() const {
    if (auto* s = std::get_if<std::string>(&data_)) return *s;
    ThrowType("string");
}

// A null result does not tell nil from a destroyed object; ask isNil() when that matters.
Object* Value::AsObject() const {
    if (isNil()) return nullptr;
    if (auto* ref = std::get_if<Ref<Object>>(&data_)) return ref->get();
    ThrowType("object");
}

Ref<Object> Value::AsObjectRef() const {
    if (isNil()) return {};
    if (auto* ref = std::get_if<Ref<Object>>(&data_)) return *ref;
    ThrowType("object");
}

const BoxedValue& Value::AsBoxed() const {
    if (auto* b = std::get_if<BoxedValue>(&data_)) return *b;
    ThrowType("boxed");
}

const Value::List& Value::AsList() const {
    if (auto* l = std::get_if<std::shared_ptr<List>>(&data_)) return **l;
    ThrowType("list");
}

// Copies of a Value share one list, so an item added through this reference shows up in each of
// them. Build a new Value from a copy of the list when they must stay apart.
Value::List& Value::AsList() {
    if (auto* l = std::get_if<std::shared_ptr<List>>(&data_)) return **l;
    ThrowType("list");
}

const Value::Map& Value::AsMap() const {
    if (auto* m = std::get_if<std::shared_ptr<Map>>(&data_)) return **m;
    ThrowType("map");
}

Value::Map& Value::AsMap() {
    if (auto* m = std::get_if<std::shared_ptr<Map>>(&data_)) return **m;
    ThrowType("map");
}

// The constructor turns an empty std::function into nil, so a value of function type has something
// to call.
const Value::Function& Value::AsFunction() const {
    if (auto* f = std::get_if<std::shared_ptr<Function>>(&data_)) return **f;
    ThrowType("function");
}

Value Value::Call(const std::vector<Value>& arguments) const {
    return AsFunction()(arguments);
}

const Value& Value::operator[](std::string_view key) const {
    // One static nil backs each miss, so lookups can be chained: v["a"]["b"] is nil when "a" is
    // absent or is not a map.
    static const Value nil;
    auto* m = std::get_if<std::shared_ptr<Map>>(&data_);
    if (!m) return nil;
    auto it = (*m)->find(key);
    return it == (*m)->end() ? nil : it->second;
}

bool Value::operator==(const Value& other) const {
    // Types must match first, so the integer 1 and the double 1.0 are not equal although AsDouble
    // reads both as 1.
    if (type() != other.type()) return false;
    switch (type()) {
        case ValueType::Nil:
            return true;
        case ValueType::Bool:
            return AsBool() == other.AsBool();
        case ValueType::Int:
            return std::get<int64_t>(data_) == std::get<int64_t>(other.data_);
        case ValueType::Double:
            return std::get<double>(data_) == std::get<double>(other.data_);
        case ValueType::String:
            return AsString() == other.AsString();
        case ValueType::Vector2:
            return std::get<Vector2>(data_) == std::get<Vector2>(other.data_);
        case ValueType::Vector3:
            return std::get<Vector3>(data_) == std::get<Vector3>(other.data_);
        case ValueType::Vector4:
            return std::get<Vector4>(data_) == std::get<Vector4>(other.data_);
        case ValueType::Quaternion:
            return std::get<Quaternion>(data_) == std::get<Quaternion>(other.data_);
        case ValueType::Color:
            return std::get<Color>(data_) == std::get<Color>(other.data_);
        case ValueType::Color32:
            return std::get<Color32>(data_) == std::get<Color32>(other.data_);
        case ValueType::Rect:
            return std::get<Rect>(data_) == std::get<Rect>(other.data_);
        case ValueType::Bounds:
            return std::get<Bounds>(data_) == std::get<Bounds>(other.data_);
        case ValueType::Object:
            return AsObjectRef() == other.AsObjectRef();
        case ValueType::Boxed:
            return AsBoxed().pointer == other.AsBoxed().pointer;
        // The vector compares its items with this same operator, so nested lists and maps are
        // compared by content too.
        case ValueType::List:
            return AsList() == other.AsList();
        case ValueType::Map:
            return AsMap() == other.AsMap();
        case ValueType::Function:
            // Compares the shared pointers, as std::function has no equality of its own. Copies of
            // one Value are equal; two Values made separately from the same lambda are not.
            return std::get<std::shared_ptr<Function>>(data_) ==
                   std::get<std::shared_ptr<Function>>(other.data_);
    }
    return false;
}

std::string Value::ToDebugString() const {
    switch (type()) {
        case ValueType::Nil:
            return "nil";
        case ValueType::Bool:
            return AsBool() ? "true" : "false";
        case ValueType::Int:
            return std::to_string(std::get<int64_t>(data_));
        case ValueType::Double:
            return fmt::format("{}", std::get<double>(data_));
        case ValueType::String:
            return fmt::format("\"{}\"", AsString());
        case ValueType::Vector2:
            return std::get<Vector2>(data_).ToString();
        case ValueType::Vector3:
            return std::get<Vector3>(data_).ToString();
        case ValueType::Vector4:
            return std::get<Vector4>(data_).ToString();
        case ValueType::Quaternion:
            return std::get<Quaternion>(data_).ToString();
        case ValueType::Color:
            return std::get<Color>(data_).ToString();
        case ValueType::Color32:
            return std::get<Color32>(data_).ToString();
        case ValueType::Rect:
            return std::get<Rect>(data_).ToString();
        case ValueType::Bounds:
            return std::get<Bounds>(data_).ToString();
        case ValueType::Object: {
            Object* o = AsObject();
            // The name and id are read only while the object exists; a dead reference still gets a
            // text.
            return o ? fmt::format("object \"{}\" #{}", o->name(), o->GetInstanceID()) : "object (destroyed)";
        }
        case ValueType::Boxed:
            // type_index::name() is up to the compiler, so this text can differ between platforms.
            return fmt::format("boxed {}", AsBoxed().type.name());
        case ValueType::List: {
            std::string out = "[";
            for (const auto& v : AsList()) {
                // The text starts as "[", so a length above 1 means that an item is already there
                // and a comma is due: 1 and 2 give "[1, 2]".
                if (out.size() > 1) out += ", ";
                out += v.ToDebugString();
            }
            return out + "]";
        }
        case ValueType::Map: {
            std::string out = "{";
            // The map is ordered by key, so equal maps print their keys in the same order. Keys
            // are not quoted, string values are.
            for (const auto& [k, v] : AsMap()) {
                if (out.size() > 1) out += ", ";
                out += k + ": " + v.ToDebugString();
            }
            return out + "}";
        }
        case ValueType::Function:
            return "function";
    }
    return "?";
}

}  // namespace slg::platform
