// The registry: overload choice, exact 64-bit integers, fields and properties by name, static members,
// enums, plain classes as boxed values, callables both ways, and errors that name the problem.
#include <gtest/gtest.h>

#include <limits>

#include "support/TestClassRegistration.h"
#include "platform/reflect/Reflect.h"
#include "platform/reflect/ReflectError.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/scene/Transform.h"
#include "support/EngineFixture.h"

using namespace slg::platform;

namespace {
// Registers a few small types under names and then uses them purely through those names, checking
// conversions, results and refusals. The registration callback describes an enum, two plain
// classes and a component; the fixture adds that component to a scene object and wraps it in a
// Value, which most tests pass to Reflect to call methods or to read and write members. Results
// are compared with the real C++ object, so both directions of a conversion are seen. The static
// counter is shared by the whole program, so no test should rely on its starting value.
enum class Mood { Calm = 1, Angry = 5 };

// A plain class outside the Object hierarchy, so a Value carries it as a boxed instance. The
// registered constructor fills label and count in that order.
struct Badge {
    std::string label = "new";
    int64_t count = 0;
    int64_t Doubled() const { return count * 2; }
};

// Inherits label, count and Doubled without registering them again, so lookups have to go through
// the registered base.
struct GoldBadge : Badge {
    double shine = 1.0;
};

// The component under test. Its overloads return their own parameter types as text, so a test can
// read from the result which one was chosen.
class Probe : public MonoBehaviour {
public:
    std::string Which(int64_t) { return "int64"; }
    std::string Which(double) { return "double"; }
    std::string Which(const std::string&) { return "string"; }
    std::string Which(int64_t, int64_t) { return "int64,int64"; }
    std::string WhichObject(Transform*) { return "transform"; }
    std::string WhichObject(SceneObject*) { return "object"; }
    int64_t Echo(int64_t v) { return v; }
    int32_t Narrow(int32_t v) { return v; }
    float Scale(float f) { return f * 2.0f; }
    Vector3 Offset(const Vector3& v) { return v + Vector3{1, 1, 1}; }
    // Takes a non-const reference so that a test can tell whether the boxed instance or a copy of
    // it was changed.
    void Grow(Badge& b) { b.count += 10; }
    // The lambda holds its own copy of n, so the returned callable stays valid after this call
    // ends.
    std::function<int64_t(int64_t)> MakeAdder(int64_t n) { return [n](int64_t x) { return x + n; }; }
    int64_t Apply(const std::function<int64_t(int64_t)>& f, int64_t x) { return f(x); }

    int64_t big = 0;
    Mood mood = Mood::Calm;
    std::vector<std::string> tags;
    std::map<std::string, int> scores;
    Ref<Transform> target;
    Badge badge;

    const std::string& title() const { return title_; }
    // The brackets show that a write by name went through this setter and did not store the text
    // directly.
    void SetTitle(const std::string& t) { title_ = "[" + t + "]"; }

    static int64_t counter;
    static int64_t Twice(int64_t v) { return v * 2; }

private:
    std::string title_;
};
int64_t Probe::counter = 0;

const slg::test::TestClassRegistration registerProbe([] {
    Reflect::Enum<Mood>("Mood").Value("Calm", Mood::Calm).Value("Angry", Mood::Angry);
    Reflect::Class<Badge>("Badge")
        .Field("label", &Badge::label)
        .Field("count", &Badge::count)
        .Method("Doubled", &Badge::Doubled)
        .Constructor<std::string, int64_t>();
    Reflect::Class<GoldBadge>("GoldBadge").Base<Badge>().Field("shine", &GoldBadge::shine);
    // The casts pick one overload each, since the address of an overloaded method is ambiguous by
    // itself. Describe is not a member of Probe at all: it is a lambda that takes the instance as
    // its first parameter and is then called like a method.
    Reflect::Class<Probe>("Probe")
        .Base<MonoBehaviour>()
        .Method("Which", static_cast<std::string (Probe::*)(int64_t)>(&Probe::Which))
        .Method("Which", static_cast<std::string (Probe::*)(double)>(&Probe::Which))
        .Method("Which", static_cast<std::string (Probe::*)(const std::string&)>(&Probe::Which))
        .Method("Which", static_cast<std::string (Probe::*)(int64_t, int64_t)>(&Probe::Which))
        .Method("WhichObject", static_cast<std::string (Probe::*)(Transform*)>(&Probe::WhichObject))
        .Method("WhichObject", static_cast<std::string (Probe::*)(SceneObject*)>(&Probe::WhichObject))
        .Method("Echo", &Probe::Echo)
        .Method("Narrow", &Probe::Narrow)
        .Method("Scale", &Probe::Scale)
        .Method("Offset", &Probe::Offset)
        .Method("Grow", &Probe::Grow)
        .Method("MakeAdder", &Probe::MakeAdder)
        .Method("Apply", &Probe::Apply)
        .Method("Describe", [](const Probe& p, const std::string& prefix) { return prefix + p.title(); })
        .Field("big", &Probe::big)
        .Field("mood", &Probe::mood)
        .Field("tags", &Probe::tags)
        .Field("scores", &Probe::scores)
        .Field("target", &Probe::target)
        .Field("badge", &Probe::badge)
        .Property("title", &Probe::title, &Probe::SetTitle)
        .StaticField("counter", &Probe::counter)
        .StaticMethod("Twice", &Probe::Twice);
});

class ReflectTest : public slg::test::EngineFixture {
protected:
    // The base fixture is set up first, before any scene object is made.
    void SetUp() override {
        EngineFixture::SetUp();
        object_ = SceneObject::Create("probe");
        probe_ = object_->AddComponent<Probe>();
        self_ = Value(probe_);
    }
    Value Call(std::string_view method, std::vector<Value> args = {}) { return Reflect::Invoke(self_, method, args); }

    // These plain pointers do not notice when the object is destroyed, whereas self_ then reads as
    // none. After a destroy, a test may use only self_.
    SceneObject* object_ = nullptr;
    Probe* probe_ = nullptr;
    Value self_;
};
}  // namespace

// The number of arguments narrows the choice first, then how well their types fit. An exact type
// wins over a conversion, and a conversion that would lose something is refused.
TEST_F(ReflectTest, OverloadsAreChosenByCountAndArgumentTypes) {
    struct Case {
        std::vector<Value> args;
        const char* expected;
    };
    const Case cases[] = {
        {{Value(int64_t{3})}, "int64"},
        {{Value(3.5)}, "double"},
        {{Value(3.0)}, "double"},  // a double stays a double even when whole
        {{Value("x")}, "string"},
        {{Value(1), Value(2)}, "int64,int64"},
        {{Value(1.0), Value(2)}, "int64,int64"},  // whole doubles convert when nothing fits better
    };
    // The failure message prints the first argument, so a case needs at least one.
    for (const auto& c : cases) EXPECT_EQ(Call("Which", c.args).AsString(), c.expected) << c.args[0].ToDebugString();
    EXPECT_EQ(Call("WhichObject", {Value(object_->transform())}).AsString(), "transform");
    EXPECT_EQ(Call("WhichObject", {Value(object_)}).AsString(), "object");
    // C++ itself would promote a bool to a number here, but the registry accepts none of the
    // one-argument overloads for it.
    EXPECT_THROW(Call("Which", {Value(true)}), ReflectError);
    // The only overload with two parameters takes integers, and 1.5 is not whole.
    EXPECT_THROW(Call("Which", {Value(1.5), Value(2)}), ReflectError);
    // That the call throws is already checked above; this part reads the message, which must list
    // the candidate signatures.
    try {
        Call("Which", {Value(true)});
    } catch (const ReflectError& e) {
        EXPECT_NE(std::string(e.what()).find("Which(int64)"), std::string::npos) << e.what();
    }
}

TEST_F(ReflectTest, SixtyFourBitIntegersStayExact) {
    // Beyond 2^53 a double cannot hold every integer: 9007199254740993 would come back as
    // 9007199254740992. These values therefore reveal any detour through floating point.
    const int64_t values[] = {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min(),
                              (int64_t{1} << 53) + 1, -((int64_t{1} << 53) + 3)};
    for (int64_t v : values) {
        EXPECT_EQ(Call("Echo", {Value(v)}).AsInt(), v);
        Reflect::Set(self_, "big", Value(v));
        EXPECT_EQ(probe_->big, v);
        EXPECT_EQ(Reflect::Get(self_, "big").AsInt(), v);
    }
    // A whole double below 2^53 converts to an integer exactly.
    EXPECT_EQ(Call("Echo", {Value(1e15)}).AsInt(), 1000000000000000);
    EXPECT_THROW(Call("Echo", {Value(0.5)}), ReflectError);
    // Cutting 2^40 down to 32 bits would silently give 0, so a throw is the only acceptable
    // result.
    EXPECT_THROW(Call("Narrow", {Value(int64_t{1} << 40)}), ReflectError);  // out of int32 range
    EXPECT_EQ(Call("Narrow", {Value(-7)}).AsInt(), -7);
    EXPECT_DOUBLE_EQ(Call("Scale", {Value(2)}).AsDouble(), 4.0);
}

TEST_F(ReflectTest, FieldsPropertiesAndCollectionsByName) {
    // An enum can be set by its registered name or by its number; an unknown name is refused.
    Reflect::Set(self_, "mood", Value("Angry"));
    EXPECT_EQ(probe_->mood, Mood::Angry);
    Reflect::Set(self_, "mood", Value(1));
    EXPECT_EQ(probe_->mood, Mood::Calm);
    EXPECT_THROW(Reflect::Set(self_, "mood", Value("Sleepy")), ReflectError);

    Reflect::Set(self_, "tags", Value(Value::List{Value("a"), Value("b")}));
    EXPECT_EQ(probe_->tags, (std::vector<std::string>{"a", "b"}));
    Reflect::Set(self_, "scores", Value(Value::Map{{"x", Value(3)}}));
    EXPECT_EQ(probe_->scores.at("x"), 3);
    EXPECT_EQ(Reflect::Get(self_, "scores")["x"].AsInt(), 3);

    Reflect::Set(self_, "title", Value("boss"));
    EXPECT_EQ(probe_->title(), "[boss]");
    EXPECT_EQ(Call("Describe", {Value("the ")}).AsString(), "the [boss]");

    Reflect::Set(self_, "target", Value(object_->transform()));
    EXPECT_EQ(probe_->target.get(), object_->transform());
    // The scene object is a valid object but of the wrong class. An empty Value, in contrast, is
    // accepted and clears the reference.
    EXPECT_THROW(Reflect::Set(self_, "target", Value(object_)), ReflectError);  // not a Transform
    Reflect::Set(self_, "target", Value());
    EXPECT_FALSE(probe_->target);

    // A list of three numbers stands in for a Vector3, and (1, 2.5, 3) plus 1 on each axis gives
    // (2, 3.5, 4).
    EXPECT_TRUE(Call("Offset", {Value(Value::List{Value(1), Value(2.5), Value(3)})}) == Value(Vector3(2, 3.5f, 4)));
    EXPECT_THROW(Reflect::Get(self_, "nope"), ReflectError);
    // Members of the bases are reachable through the derived class.
    EXPECT_EQ(Reflect::Get(self_, "name").AsString(), "probe");
    EXPECT_TRUE(Reflect::Get(self_, "enabled").AsBool());
    EXPECT_EQ(Reflect::Get(self_, "gameObject").AsObject(), object_);
}

TEST_F(ReflectTest, StaticMembersAndEnums) {
    const ClassInfo* info = Reflect::FindClass("Probe");
    ASSERT_NE(info, nullptr);
    info->SetStatic("counter", Value(41));
    EXPECT_EQ(Probe::counter, 41);
    EXPECT_EQ(info->GetStatic("counter").AsInt(), 41);
    std::vector<Value> args{Value(21)};
    EXPECT_EQ(info->InvokeStatic("Twice", args).AsInt(), 42);
    const EnumInfo* mood = Reflect::FindEnum("Mood");
    ASSERT_NE(mood, nullptr);
    EXPECT_EQ(mood->ValueOf("Angry"), 5);
    EXPECT_EQ(*mood->NameOf(1), "Calm");
    // Behaviour is not the base that Probe registers, so the check has to follow the chain upwards
    // through MonoBehaviour.
    EXPECT_TRUE(info->IsA(Reflect::FindClass("Behaviour")));
    // Looked up through an Object pointer, the class must come from the instance's real type, not
    // from the pointer's.
    EXPECT_EQ(Reflect::ClassOf(static_cast<Object*>(probe_)), info);
}

TEST_F(ReflectTest, PlainClassesTravelBoxedAndShareTheirInstance) {
    const ClassInfo* badgeInfo = Reflect::FindClass("Badge");
    std::vector<Value> args{Value("gold"), Value(4)};
    Value badge = badgeInfo->Construct(args);
    EXPECT_EQ(badgeInfo->Get(badge, "label").AsString(), "gold");
    EXPECT_EQ(badgeInfo->Invoke(badge, "Doubled").AsInt(), 8);
    // The count goes from 4 to 14 in the box that the test still holds.
    Call("Grow", {badge});  // by reference: changes the boxed instance itself
    EXPECT_EQ(badgeInfo->Get(badge, "count").AsInt(), 14);

    // A derived plain class reaches base members through the registered base.
    Value gold = Reflect::FindClass("GoldBadge")->Construct();
    Reflect::Set(gold, "count", Value(3));
    EXPECT_EQ(Reflect::Invoke(gold, "Doubled").AsInt(), 6);
    // The field is a Badge, so only the base part is copied, and shine is dropped.
    Reflect::Set(self_, "badge", gold);  // sliced copy into the field
    EXPECT_EQ(probe_->badge.count, 3);
    // A number is not a boxed Badge and has no instance to refer to.
    EXPECT_THROW(Call("Grow", {Value(5)}), ReflectError);
}

TEST_F(ReflectTest, CallablesCrossBothWays) {
    Value adder = Call("MakeAdder", {Value(10)});
    ASSERT_TRUE(adder.isFunction());
    EXPECT_EQ(adder.Call({Value(5)}).AsInt(), 15);
    // at(0) throws if the callable is invoked without arguments, where plain indexing would be
    // undefined.
    Value doubler(Value::Function([](const std::vector<Value>& a) { return Value(a.at(0).AsInt() * 2); }));
    EXPECT_EQ(Call("Apply", {doubler, Value(21)}).AsInt(), 42);
}

TEST_F(ReflectTest, DestroyedInstancesAreNone) {
    // Wrapped before the destroy, to show that a Value made earlier notices it.
    Value transform(object_->transform());
    // Destroying the object takes its components with it, so both the probe and the transform
    // values become none.
    Object::DestroyImmediate(object_);
    EXPECT_TRUE(self_.isNone());
    EXPECT_THROW(Reflect::Invoke(self_, "Echo", std::vector<Value>{Value(1)}), ReflectError);
    EXPECT_TRUE(transform.isNone());
}
