// LuaMathTypes: registration of the math types and their boxes' arithmetic.
#include "platform/lua/LuaMathTypes.h"

#include <new>

#include "platform/lua/LuaBoxes.h"
#include "platform/lua/LuaClassBinder.h"
#include "platform/lua/LuaClassBinding.h"
#include "platform/reflect/Reflect.h"

namespace slg::platform {

namespace {

// ---------------------------------------------------------------- boxes

template <typename T>
T* ValueIn(LuaBox* box) {
    // The cast is unchecked: the caller must already know that the box holds a T. Operand
    // establishes this by comparing type ids before it calls here.
    return &static_cast<LuaValueBox<T>*>(box)->value;
}

// The value of the operand when it is a box of T.
template <typename T>
bool Operand(lua_State* L, int index, T& out) {
    // Three tests run in order: the argument is a box, its binding is a value type, and that type
    // is exactly T. There is no conversion, so a Vector2 box is not accepted as a Vector3. On
    // failure out is left untouched, which lets the operators try another type for the same
    // argument.
    LuaBox* box = LuaClassBinder::ToBox(L, index);
    if (!box || !box->binding->valueOps() || box->binding->valueOps()->type != typeid(T)) return false;
    out = *ValueIn<T>(box);
    return true;
}

// The exact type test turns away numeric strings such as "2", which lua_isnumber would accept. The
// Lua number is narrowed to float, the precision the operators here are given.
bool Scalar(lua_State* L, int index, float& out) {
    if (lua_type(L, index) != LUA_TNUMBER) return false;
    out = static_cast<float>(lua_tonumber(L, index));
    return true;
}

// Wraps the result in a Value and has this state's binder push it. The returned 1 tells Lua how
// many results the metamethod left on the stack, so callers can return this directly.
template <typename T>
int PushResult(lua_State* L, const T& value) {
    LuaClassBinder::Of(L).PushValueType(L, Value(value));
    return 1;
}

// luaL_error does not return; the int result only lets callers write it as a return statement. For
// unary minus Lua passes the operand a second time, so argument 2 exists there too.
int BadOperands(lua_State* L, const char* operation) {
    return luaL_error(L, "cannot %s a %s and a %s", operation, luaL_typename(L, 1), luaL_typename(L, 2));
}

// Lua calls __add when either operand has it, so v + 1 and 1 + v both arrive here and end in the
// error, because both sides must be boxes of T.
template <typename T>
int Add(lua_State* L) {
    T a{}, b{};
    if (Operand(L, 1, a) && Operand(L, 2, b)) return PushResult(L, a + b);
    return BadOperands(L, "add");
}

// Arguments keep their written order, with the left operand at index 1, so a - b is not swapped
// even when only the right operand brought the metamethod.
template <typename T>
int Sub(lua_State* L) {
    T a{}, b{};
    if (Operand(L, 1, a) && Operand(L, 2, b)) return PushResult(L, a - b);
    return BadOperands(L, "subtract");
}

// Both orders are needed: for 2 * v Lua finds the metamethod on the right operand and still passes
// 2 as argument 1. Both forms compute v * s. Two boxes match neither form and raise the error.
template <typename T>
int ScaleMul(lua_State* L) {
    T v{};
    float s = 0;
    if (Operand(L, 1, v) && Scalar(L, 2, s)) return PushResult(L, v * s);
    if (Scalar(L, 1, s) && Operand(L, 2, v)) return PushResult(L, v * s);
    return BadOperands(L, "multiply");
}

// Only box by number is accepted. Lua also calls this for 2 / v, which fails the first test and
// raises the error.
template <typename T>
int ScaleDiv(lua_State* L) {
    T v{};
    float s = 0;
    if (Operand(L, 1, v) && Scalar(L, 2, s)) return PushResult(L, v / s);
    return BadOperands(L, "divide");
}

// Reads only argument 1; the second argument Lua supplies for a unary operator is ignored.
template <typename T>
int Negate(lua_State* L) {
    T v{};
    if (Operand(L, 1, v)) return PushResult(L, -v);
    return BadOperands(L, "negate");
}

// Boxes of different types compare as false instead of raising an error, since the chain stops at
// the first operand that is not a T. Lua calls __eq only for two distinct objects of the same
// basic type, so a box compared with itself, or with a number, never gets here.
template <typename T>
int Equal(lua_State* L) {
    T a{}, b{};
    lua_pushboolean(L, Operand(L, 1, a) && Operand(L, 2, b) && a == b);
    return 1;
}

// The right operand selects the meaning: a quaternion gives a quaternion product, a Vector3 gives
// q * v. With the vector on the left, Lua takes the vector's own __mul first, and ScaleMul rejects
// the pair.
int QuaternionMul(lua_State* L) {
    Quaternion q{}, r{};
    Vector3 v{};
    if (Operand(L, 1, q) && Operand(L, 2, r)) return PushResult(L, q * r);
    if (Operand(L, 1, q) && Operand(L, 2, v)) return PushResult(L, q * v);
    return BadOperands(L, "multiply");
}

// Differs from ScaleMul in also accepting two colours. Reusing a in the last test is fine, because
// Operand writes it only on success and argument 1 is a number by then.
int ColorMul(lua_State* L) {
    Color a{}, b{};
    float s = 0;
    if (Operand(L, 1, a) && Operand(L, 2, b)) return PushResult(L, a * b);
    if (Operand(L, 1, a) && Scalar(L, 2, s)) return PushResult(L, a * s);
    if (Scalar(L, 1, s) && Operand(L, 2, a)) return PushResult(L, a * s);
    return BadOperands(L, "multiply");
}

// Component values in the engine's usual text form, e.g. "(1.00, 2.00, 3.00)".
template <typename T>
int ToText(lua_State* L) {
    T v{};
    if (!Operand(L, 1, v)) return luaL_error(L, "tostring of a foreign value");
    // snprintf never writes past the array and always ends the text with a zero. Components of
    // huge magnitude, which %.2f prints with up to 39 digits before the point, can therefore cut
    // the text short.
    char text[160];
    if constexpr (std::is_same_v<T, Vector2>) {
        snprintf(text, sizeof text, "(%.2f, %.2f)", v.x, v.y);
    } else if constexpr (std::is_same_v<T, Vector3>) {
        snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    } else if constexpr (std::is_same_v<T, Vector4> || std::is_same_v<T, Quaternion>) {
        snprintf(text, sizeof text, "(%.2f, %.2f, %.2f, %.2f)", v.x, v.y, v.z, v.w);
    } else if constexpr (std::is_same_v<T, Color>) {
        snprintf(text, sizeof text, "RGBA(%.3f, %.3f, %.3f, %.3f)", v.r, v.g, v.b, v.a);
    } else if constexpr (std::is_same_v<T, Color32>) {
        snprintf(text, sizeof text, "RGBA(%u, %u, %u, %u)", v.r, v.g, v.b, v.a);
    } else if constexpr (std::is_same_v<T, Rect>) {
        snprintf(text, sizeof text, "(x:%.2f, y:%.2f, width:%.2f, height:%.2f)", v.x, v.y, v.width, v.height);
    } else {
        // This branch serves Bounds, the one type left over. Another type passed to ToText without
        // a branch of its own would land here and compile only if it had center and extents.
        snprintf(text, sizeof text, "Center: (%.2f, %.2f, %.2f), Extents: (%.2f, %.2f, %.2f)", v.center.x,
                 v.center.y, v.center.z, v.extents.x, v.extents.y, v.extents.z);
    }
    lua_pushstring(L, text);
    return 1;
}

// The metatable index must be absolute: the function is pushed before lua_setfield runs, so -1
// would name the function instead of the table. The stack is level again afterwards.
void SetMeta(lua_State* L, int mt, const char* name, lua_CFunction f) {
    lua_pushcfunction(L, f);
    lua_setfield(L, mt, name);
}

// T needs +, -, unary minus, == and both * and / with a float; a type lacking one of them fails to
// compile when this is instantiated.
template <typename T>
void VectorMetamethods(lua_State* L, int mt) {
    SetMeta(L, mt, "__add", Add<T>);
    SetMeta(L, mt, "__sub", Sub<T>);
    SetMeta(L, mt, "__mul", ScaleMul<T>);
    SetMeta(L, mt, "__div", ScaleDiv<T>);
    SetMeta(L, mt, "__unm", Negate<T>);
    SetMeta(L, mt, "__eq", Equal<T>);
    SetMeta(L, mt, "__tostring", ToText<T>);
}

// Sums, differences, division and negation are not set here. Multiplication needs its own function
// because the right side may be a quaternion or a vector.
void QuaternionMetamethods(lua_State* L, int mt) {
    SetMeta(L, mt, "__mul", QuaternionMul);
    SetMeta(L, mt, "__eq", Equal<Quaternion>);
    SetMeta(L, mt, "__tostring", ToText<Quaternion>);
}

// Same set as the vectors, except that __mul also takes two colours and no __unm is set.
void ColorMetamethods(lua_State* L, int mt) {
    SetMeta(L, mt, "__add", Add<Color>);
    SetMeta(L, mt, "__sub", Sub<Color>);
    SetMeta(L, mt, "__mul", ColorMul);
    SetMeta(L, mt, "__div", ScaleDiv<Color>);
    SetMeta(L, mt, "__eq", Equal<Color>);
    SetMeta(L, mt, "__tostring", ToText<Color>);
}

// For types that only compare and print; no arithmetic is set for them.
template <typename T>
void PlainMetamethods(lua_State* L, int mt) {
    SetMeta(L, mt, "__eq", Equal<T>);
    SetMeta(L, mt, "__tostring", ToText<T>);
}

// Captureless lambdas convert to plain function pointers, so the binding can handle a box without
// knowing T. The fill entry constructs T in the box's memory and dereferences TryGet unchecked, so
// the Value must hold exactly a T. The read entry returns a copy, while pointer gives the address
// inside the box, so writes through it change that box.
template <typename T>
LuaValueTypeOps OpsOf(ValueType valueType, void (*metamethods)(lua_State*, int)) {
    return LuaValueTypeOps{
        typeid(T),
        valueType,
        sizeof(LuaValueBox<T>),
        [](LuaBox* box, const Value& value) { new (ValueIn<T>(box)) T(*value.TryGet<T>()); },
        [](const LuaBox* box) { return Value(static_cast<const LuaValueBox<T>*>(box)->value); },
        [](LuaBox* box) -> void* { return ValueIn<T>(box); },
        metamethods,
    };
}

// ---------------------------------------------------------------- registration
}  // namespace

// Registration supplies names and members; the entries in LuaMathTypes::All supply box handling
// and operators. The eight types appear in both places, so adding or removing one means editing
// both.
void RegisterVectors() {
    Reflect::Class<Vector2>("Vector2")
        .Constructor<float, float>()
        .Field("x", &Vector2::x)
        .Field("y", &Vector2::y)
        .Property("magnitude", &Vector2::magnitude)
        .Property("sqrMagnitude", &Vector2::sqrMagnitude)
        .Property("normalized", &Vector2::normalized)
        .StaticMethod("Dot", &Vector2::Dot)
        .StaticMethod("Distance", &Vector2::Distance)
        .StaticMethod("Lerp", &Vector2::Lerp)
        .StaticMethod("LerpUnclamped", &Vector2::LerpUnclamped)
        .StaticMethod("Scale", &Vector2::Scale)
        .StaticMethod("Min", &Vector2::Min)
        .StaticMethod("Max", &Vector2::Max)
        .StaticMethod("Angle", &Vector2::Angle)
        .StaticMethod("SignedAngle", &Vector2::SignedAngle)
        .StaticMethod("ClampMagnitude", &Vector2::ClampMagnitude)
        .StaticMethod("MoveTowards", &Vector2::MoveTowards)
        .StaticMethod("Perpendicular", &Vector2::Perpendicular)
        .StaticMethod("Reflect", &Vector2::Reflect)
        .StaticField("zero", &Vector2::zero)
        .StaticField("one", &Vector2::one)
        .StaticField("up", &Vector2::up)
        .StaticField("down", &Vector2::down)
        .StaticField("left", &Vector2::left)
        .StaticField("right", &Vector2::right);

    // Two constructors are registered, so a script can build a Vector3 from three numbers or from
    // two.
    Reflect::Class<Vector3>("Vector3")
        .Constructor<float, float, float>()
        .Constructor<float, float>()
        .Field("x", &Vector3::x)
        .Field("y", &Vector3::y)
        .Field("z", &Vector3::z)
        .Property("magnitude", &Vector3::magnitude)
        .Property("sqrMagnitude", &Vector3::sqrMagnitude)
        .Property("normalized", &Vector3::normalized)
        .StaticMethod("Dot", &Vector3::Dot)
        .StaticMethod("Cross", &Vector3::Cross)
        .StaticMethod("Distance", &Vector3::Distance)
        .StaticMethod("Lerp", &Vector3::Lerp)
        .StaticMethod("LerpUnclamped", &Vector3::LerpUnclamped)
        .StaticMethod("Scale", &Vector3::Scale)
        .StaticMethod("Min", &Vector3::Min)
        .StaticMethod("Max", &Vector3::Max)
        .StaticMethod("Angle", &Vector3::Angle)
        .StaticMethod("SignedAngle", &Vector3::SignedAngle)
        .StaticMethod("ClampMagnitude", &Vector3::ClampMagnitude)
        .StaticMethod("MoveTowards", &Vector3::MoveTowards)
        .StaticMethod("Project", &Vector3::Project)
        .StaticMethod("ProjectOnPlane", &Vector3::ProjectOnPlane)
        .StaticMethod("Reflect", &Vector3::Reflect)
        .StaticMethod("Slerp", &Vector3::Slerp)
        .StaticField("zero", &Vector3::zero)
        .StaticField("one", &Vector3::one)
        .StaticField("up", &Vector3::up)
        .StaticField("down", &Vector3::down)
        .StaticField("left", &Vector3::left)
        .StaticField("right", &Vector3::right)
        .StaticField("forward", &Vector3::forward)
        .StaticField("back", &Vector3::back);

    // Only the constructor, components and two lengths are registered; Vector4 gets no static
    // members here, yet its operators still come from VectorMetamethods.
    Reflect::Class<Vector4>("Vector4")
        .Constructor<float, float, float, float>()
        .Field("x", &Vector4::x)
        .Field("y", &Vector4::y)
        .Field("z", &Vector4::z)
        .Field("w", &Vector4::w)
        .Property("magnitude", &Vector4::magnitude)
        .Property("sqrMagnitude", &Vector4::sqrMagnitude);
}

void RegisterRotationsAndColours() {
    // Euler and LookRotation are each registered twice under one name, with different parameters.
    // The lambdas spell out which form is called, because the address of an overloaded function is
    // ambiguous and a function pointer does not carry default arguments.
    Reflect::Class<Quaternion>("Quaternion")
        .Constructor<float, float, float, float>()
        .Field("x", &Quaternion::x)
        .Field("y", &Quaternion::y)
        .Field("z", &Quaternion::z)
        .Field("w", &Quaternion::w)
        .Property("eulerAngles", &Quaternion::eulerAngles)
        .StaticMethod("Euler", [](float x, float y, float z) { return Quaternion::Euler(x, y, z); })
        .StaticMethod("Euler", [](const Vector3& degrees) { return Quaternion::Euler(degrees); })
        .StaticMethod("AngleAxis", &Quaternion::AngleAxis)
        .StaticMethod("LookRotation",
                      [](const Vector3& forward) { return Quaternion::LookRotation(forward); })
        .StaticMethod("LookRotation",
                      [](const Vector3& f, const Vector3& up) { return Quaternion::LookRotation(f, up); })
        .StaticMethod("FromToRotation", &Quaternion::FromToRotation)
        .StaticMethod("Inverse", &Quaternion::Inverse)
        .StaticMethod("Dot", &Quaternion::Dot)
        .StaticMethod("Angle", &Quaternion::Angle)
        .StaticMethod("Slerp", &Quaternion::Slerp)
        .StaticMethod("Lerp", &Quaternion::Lerp)
        .StaticMethod("RotateTowards", &Quaternion::RotateTowards)
        .StaticField("identity", &Quaternion::identity);

    // The four-number constructor includes alpha and the three-number one leaves it to Color. Both
    // spellings, gray and grey, are registered.
    Reflect::Class<Color>("Color")
        .Constructor<float, float, float, float>()
        .Constructor<float, float, float>()
        .Field("r", &Color::r)
        .Field("g", &Color::g)
        .Field("b", &Color::b)
        .Field("a", &Color::a)
        .Property("grayscale", &Color::grayscale)
        .Property("maxColorComponent", &Color::maxColorComponent)
        .StaticMethod("Lerp", &Color::Lerp)
        .StaticMethod("LerpUnclamped", &Color::LerpUnclamped)
        .StaticMethod("HSVToRGB", &Color::HSVToRGB)
        .StaticField("red", &Color::red)
        .StaticField("green", &Color::green)
        .StaticField("blue", &Color::blue)
        .StaticField("white", &Color::white)
        .StaticField("black", &Color::black)
        .StaticField("yellow", &Color::yellow)
        .StaticField("cyan", &Color::cyan)
        .StaticField("magenta", &Color::magenta)
        .StaticField("gray", &Color::gray)
        .StaticField("grey", &Color::grey)
        .StaticField("clear", &Color::clear);

    // Components are bytes, unlike the floats of Color, and the two are separate types to Operand:
    // comparing a Color box with a Color32 box yields false.
    Reflect::Class<Color32>("Color32")
        .Constructor<uint8_t, uint8_t, uint8_t, uint8_t>()
        .Field("r", &Color32::r)
        .Field("g", &Color32::g)
        .Field("b", &Color32::b)
        .Field("a", &Color32::a)
        .StaticMethod("Lerp", &Color32::Lerp);
}

void RegisterAreas() {
    // The constructor takes four floats, while MinMaxRect is offered as a separate static function
    // because a second constructor with four floats could not be told apart by its arguments.
    Reflect::Class<Rect>("Rect")
        .Constructor<float, float, float, float>()
        .Field("x", &Rect::x)
        .Field("y", &Rect::y)
        .Field("width", &Rect::width)
        .Field("height", &Rect::height)
        .Property("xMin", &Rect::xMin)
        .Property("xMax", &Rect::xMax)
        .Property("yMin", &Rect::yMin)
        .Property("yMax", &Rect::yMax)
        .Method("Contains", [](const Rect& r, const Vector2& p) { return r.Contains(p); })
        .Method("Overlaps", [](const Rect& r, const Rect& other) { return r.Overlaps(other); })
        .StaticMethod("MinMaxRect", &Rect::MinMaxRect)
        .StaticField("zero", &Rect::zero);

    // Encapsulate takes its Bounds by non-const reference because it modifies the object it is
    // called on; Contains and Intersects take it const and only answer a question.
    Reflect::Class<Bounds>("Bounds")
        .Constructor<Vector3, Vector3>()
        .Field("center", &Bounds::center)
        .Field("extents", &Bounds::extents)
        .Property("size", &Bounds::size)
        .Property("min", &Bounds::min)
        .Property("max", &Bounds::max)
        .Method("Contains", [](const Bounds& b, const Vector3& p) { return b.Contains(p); })
        .Method("Intersects", [](const Bounds& b, const Bounds& other) { return b.Intersects(other); })
        .Method("Encapsulate", [](Bounds& b, const Vector3& p) { b.Encapsulate(p); });
}

// Built on the first call, with initialisation that C++ makes thread-safe, and never changed
// afterwards. That keeps the pointers returned by both Find overloads valid until the program's
// static objects are destroyed.
const std::vector<LuaValueTypeOps>& LuaMathTypes::All() {
    static const std::vector<LuaValueTypeOps> all{
        OpsOf<Vector2>(ValueType::Vector2, VectorMetamethods<Vector2>),
        OpsOf<Vector3>(ValueType::Vector3, VectorMetamethods<Vector3>),
        OpsOf<Vector4>(ValueType::Vector4, VectorMetamethods<Vector4>),
        OpsOf<Quaternion>(ValueType::Quaternion, QuaternionMetamethods),
        OpsOf<Color>(ValueType::Color, ColorMetamethods),
        OpsOf<Color32>(ValueType::Color32, PlainMetamethods<Color32>),
        OpsOf<Rect>(ValueType::Rect, PlainMetamethods<Rect>),
        OpsOf<Bounds>(ValueType::Bounds, PlainMetamethods<Bounds>),
    };
    return all;
}

// A linear scan is enough for eight entries. Null means the type is not one of the math types, so
// callers must test the result.
const LuaValueTypeOps* LuaMathTypes::Find(std::type_index type) {
    for (const auto& ops : All())
        if (ops.type == type) return &ops;
    return nullptr;
}

// Same lookup by the ValueType tag, for callers that have a tag and no C++ type; it too returns
// null when nothing matches.
const LuaValueTypeOps* LuaMathTypes::Find(ValueType valueType) {
    for (const auto& ops : All())
        if (ops.valueType == valueType) return &ops;
    return nullptr;
}

}  // namespace slg::platform
