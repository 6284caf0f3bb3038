// Value: typed reads and their refusals, sharing of lists, equality and identity.
#include <gtest/gtest.h>

#include <limits>

#include "platform/reflect/ReflectError.h"
#include "platform/reflect/Value.h"
#include "platform/reflect/ValueTraits.h"
#include "platform/scene/SceneObject.h"
#include "support/EngineFixture.h"

using namespace slg::platform;

namespace {
// Checks Value on its own, without the registry: what it can be read as, what copies share and
// what counts as equal. Conversions go through the As methods for basic kinds and through
// FromValue and ToValue for C++ types. The engine fixture is needed because the last test creates
// and destroys real scene objects.
class ValueTest : public slg::test::EngineFixture {};
}  // namespace

TEST_F(ValueTest, ReadsConvertOnlyWithoutLoss) {
    // Above the int32 maximum, so a path through a signed 32-bit integer would turn it negative.
    EXPECT_EQ(Value(uint32_t{4000000000}).AsInt(), 4000000000);
    uint64_t tooBig = std::numeric_limits<uint64_t>::max();
    // The braces matter: with parentheses this statement would declare a variable named tooBig
    // instead of converting it.
    EXPECT_THROW(Value{tooBig}, ReflectError);
    EXPECT_EQ(Value(3.0).AsInt(), 3);
    EXPECT_THROW(Value(3.5).AsInt(), ReflectError);
    // The number is whole but far outside the int64 range, so being whole is not enough.
    EXPECT_THROW(Value(1e300).AsInt(), ReflectError);
    EXPECT_DOUBLE_EQ(Value(int64_t{7}).AsDouble(), 7.0);
    EXPECT_THROW(Value("7").AsInt(), ReflectError);
    EXPECT_THROW(Value(1).AsString(), ReflectError);
    EXPECT_THROW(Value().AsBool(), ReflectError);
    // The explicit length keeps the zero byte and what follows it; without it the string would end
    // after one byte.
    EXPECT_EQ(Value(std::string("a\0b", 3)).AsString().size(), 3u) << "strings are bytes";
    EXPECT_EQ(ValueTraits<uint8_t>::Score(Value(256)), kNoMatch);
    EXPECT_THROW(FromValue<uint8_t>(Value(-1)), ReflectError);
    EXPECT_EQ(FromValue<uint8_t>(Value(255)), 255);
    EXPECT_TRUE(FromValue<Color32>(Value(Value::List{Value(1), Value(2), Value(3), Value(4)})) ==
                Color32(1, 2, 3, 4));
    EXPECT_THROW(FromValue<Color32>(Value(Value::List{Value(1), Value(2), Value(3), Value(300)})),
                 ReflectError);
    EXPECT_TRUE(FromValue<Vector2>(Value(Value::Map{{"x", Value(1)}, {"y", Value(2)}})) == Vector2(1, 2));
    EXPECT_EQ(FromValue<std::optional<int>>(Value()), std::nullopt);
    EXPECT_EQ(FromValue<std::optional<int>>(Value(4)), 4);
    EXPECT_TRUE(ToValue(std::optional<std::string>()).isNil());
}

TEST_F(ValueTest, ListsAndMapsAreSharedAndCompareByContent) {
    Value list(Value::List{Value(1), Value("two")});
    // Copying a Value copies a handle to the list, so the push through alias shows up in list.
    Value alias = list;
    alias.AsList().push_back(Value(3.0));
    EXPECT_EQ(list.AsList().size(), 3u) << "copies share the list, like a script table";
    Value other(Value::List{Value(1), Value("two"), Value(3.0)});
    EXPECT_TRUE(list == other);
    EXPECT_FALSE(Value(1) == Value(1.0)) << "an integer and a double are different values";
    Value map(Value::Map{{"k", Value(true)}});
    EXPECT_TRUE(map["k"].AsBool());
    EXPECT_TRUE(map["missing"].isNil());
    EXPECT_EQ(list.ToDebugString(), "[1, \"two\", 3]");
}

TEST_F(ValueTest, ObjectsByIdentityAndNoneOnceDestroyed) {
    SceneObject* a = SceneObject::Create("a");
    SceneObject* b = SceneObject::Create("b");
    Value va(a);
    EXPECT_TRUE(va == Value(a));
    EXPECT_FALSE(va == Value(b));
    EXPECT_EQ(va.AsObject(), a);
    // Afterwards the Value keeps its object kind but reads as none, so isObject alone does not
    // mean that there is an instance to use.
    Object::DestroyImmediate(a);
    EXPECT_TRUE(va.isObject());
    EXPECT_TRUE(va.isNone());
    EXPECT_EQ(va.AsObject(), nullptr);
    EXPECT_TRUE(va == Value(Ref<Object>())) << "a destroyed object equals an empty reference";
    Value f(Value::Function(
        [](const std::vector<Value>& args) { return Value(static_cast<int64_t>(args.size())); }));
    // Empty values still count as arguments, hence 2.
    EXPECT_EQ(f.Call({Value(), Value()}).AsInt(), 2);
    EXPECT_TRUE(Value(Value::Function()).isNil()) << "an empty callable is nil";
}
