// The binding fed by the registry: overloads, numbers, texts, objects held weakly, statics, enums,
// inheritance, math values, lists and maps, and the errors that cross in both directions.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/lua/LuaClassBinder.h"
#include "platform/lua/LuaError.h"
#include "platform/lua/LuaState.h"
#include "platform/reflect/Reflect.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "support/EngineFixture.h"
#include "support/TestClassRegistration.h"

namespace slg::platform {
namespace {

// Drives the Lua binding end to end: probe types are described to the reflection registry, a
// fixture puts a live component and its scene object into a fresh Lua state, and each test runs
// short scripts against them. Results come back as Value objects, and failures as LuaError with
// its message and traceback. The scripts and the native test code work on the same component, so a
// write on one side is checked on the other. Several tests destroy engine objects midway to see
// how the userdata left in Lua behaves.
enum class ProbeMood { Calm = 1, Angry = 7 };
// The values have a gap, so reading Fast as 3 proves that the enumerator's value arrives and not
// its position.
enum class ProbeSpeed { Slow = 0, Fast = 3 };

// A plain class scripts make and pass around.
struct ProbePoint {
    int x = 0;
    int y = 0;
    // Has to be spelled out, because the two-argument constructor below suppresses the implicit
    // default one.
    ProbePoint() = default;
    ProbePoint(int px, int py) : x(px), y(py) {}
    // Reads both fields, so a write to x through another Lua name for the same instance shows up
    // in the sum.
    int Sum() const { return x + y; }
};

// A component with overloads, statics and fields of every kind the binding converts.
class ProbeBase : public MonoBehaviour {
  public:
    std::string BaseName() const { return "base"; }
    // Registered for the base class alone. A script calling it on a ProbeComponent gets the
    // override through ordinary virtual dispatch.
    virtual std::string Kind() const { return "ProbeBase"; }
    int baseCounter = 3;
};

// Collects one member for each kind of conversion under test. The bodies are trivial on purpose: a
// wrong result then points at the binding and not at the method.
class ProbeComponent : public ProbeBase {
  public:
    int64_t big = 0;
    float ratio = 0.5f;
    std::string text;
    bool flag = false;
    Vector3 where;
    std::vector<int> numbers;
    std::map<std::string, int> counts;
    ProbeMood mood = ProbeMood::Calm;
    std::string Kind() const override { return "ProbeComponent"; }

    // Each overload returns the spelling of its own parameter list, so a script's result tells
    // which one the binding chose. A new overload can be reached from Lua only after it also gets
    // a line in the registration below.
    std::string Pick(int) { return "int"; }
    std::string Pick(double) { return "double"; }
    std::string Pick(const std::string&) { return "string"; }
    std::string Pick(int, int) { return "int,int"; }
    std::string Pick(const Vector3&) { return "Vector3"; }
    std::string Pick(SceneObject*) { return "SceneObject"; }
    std::string Pick(const ProbePoint&) { return "ProbePoint"; }
    // The exception carries the caller's text, which lets a test find that text again in the Lua
    // error after the method's name.
    void Fail(const std::string& why) { throw std::runtime_error(why); }
    int Twice(int v) { return v * 2; }
    double Half(double v) { return v / 2; }
    bool Not(bool v) { return !v; }
    // Counts bytes up to the view's length, so 'a\0b' gives 3; a conversion that stopped at the
    // NUL would give 1.
    int64_t Length(std::string_view v) { return static_cast<int64_t>(v.size()); }
    // The largest unsigned value is above what a Lua integer holds, so the call itself succeeds
    // and converting its result must fail.
    uint64_t Huge() { return std::numeric_limits<uint64_t>::max(); }
    int8_t Small(int8_t v) { return v; }
    // Takes one argument of each scalar kind and puts each in its own field, so a swapped or
    // skipped argument is visible. It returns nothing, which the script must see as zero results
    // and not as nil.
    void Store(int i, float f, bool b, const std::string& t) {
        big = i;
        ratio = f;
        flag = b;
        text = t;
    }

    // Engine objects in and out, and properties, which have the same short way as scalar methods.
    SceneObject* Owner() { return gameObject(); }
    Transform* Place() { return transform(); }
    // Compares addresses, so another instance of the same class gives false, and so does the null
    // pointer that nil turns into.
    bool Holds(ProbeComponent* other) { return other == this; }
    // Counts the transform itself and its ancestors: null gives 0, a root 1, and a child of a root
    // 2.
    int Depth(const Transform* t) { return t ? 1 + Depth(t->parent()) : 0; }
    // Serves as a property getter, to show that an exception thrown while a script merely reads a
    // member also becomes a Lua error.
    int Broken() const { throw std::runtime_error("no depth here"); }

    // Statics live as long as the process and the fixture does not reset them. The test that adds
    // 5 and expects 5 relies on nothing else having changed created before it.
    static inline int created = 0;
    static inline std::string label = "start";
    static int64_t Echo(int64_t v) { return v; }
    static std::string Bytes(const std::string& s) { return s; }
    // A std::map iterates in key order, so the output order is fixed although Lua tables have
    // none: {b = 2, a = 1} gives "a=1" first.
    static std::vector<std::string> Keys(const std::map<std::string, int>& m) {
        std::vector<std::string> out;
        for (const auto& [k, v] : m) out.push_back(k + "=" + std::to_string(v));
        return out;
    }
    static int SumAll(const std::vector<int>& v) {
        int s = 0;
        for (int i : v) s += i;
        return s;
    }
    // Goes from Lua into native code and back into Lua within one call, which lets a test follow
    // both a result and an error across both borders.
    static Value CallBack(const Value::Function& f, int v) { return f({Value(v)}); }
    static Value::Function Keep(const Value::Function& f) { return f; }
    // The closure copies n, since it is called after this function has returned. Reading with at()
    // makes a call without arguments throw instead of reading past the end.
    static Value::Function NativeAdder(int n) {
        return [n](const std::vector<Value>& args) { return Value(args.at(0).AsInt() + n); };
    }
};

// Scripts see only the names given as strings here, so renaming a C++ member leaves scripts alone
// while changing a string breaks them. The base class of each probe is named explicitly, and that
// is the route by which inherited members are found.
const slg::test::TestClassRegistration registerProbes([] {
    Reflect::Enum<ProbeMood>("ProbeMood").Value("Calm", ProbeMood::Calm).Value("Angry", ProbeMood::Angry);
    // A nested name lands inside its outer class's table.
    Reflect::Enum<ProbeSpeed>("ProbeComponent.Speed")
        .Value("Slow", ProbeSpeed::Slow)
        .Value("Fast", ProbeSpeed::Fast);
    // Has no base class and registers a constructor, so a script can make one with ProbePoint(2,
    // 5). It stands for plain data, as opposed to engine objects.
    Reflect::Class<ProbePoint>("ProbePoint")
        .Constructor<int, int>()
        .Field("x", &ProbePoint::x)
        .Field("y", &ProbePoint::y)
        .Method("Sum", &ProbePoint::Sum);
    Reflect::Class<ProbeBase>("ProbeBase")
        .Base<MonoBehaviour>()
        .Field("baseCounter", &ProbeBase::baseCounter)
        .Method("BaseName", &ProbeBase::BaseName)
        .Method("Kind", &ProbeBase::Kind);
    // Each Pick needs a cast, because the bare address of an overloaded method is ambiguous. The
    // property doubledCounter comes from a lambda and has no C++ member behind it, and owner
    // reuses the method Owner.
    Reflect::Class<ProbeComponent>("ProbeComponent")
        .Base<ProbeBase>()
        .Field("big", &ProbeComponent::big)
        .Field("ratio", &ProbeComponent::ratio)
        .Field("text", &ProbeComponent::text)
        .Field("flag", &ProbeComponent::flag)
        .Field("where", &ProbeComponent::where)
        .Field("numbers", &ProbeComponent::numbers)
        .Field("counts", &ProbeComponent::counts)
        .Field("mood", &ProbeComponent::mood)
        .Method("Pick", static_cast<std::string (ProbeComponent::*)(int)>(&ProbeComponent::Pick))
        .Method("Pick", static_cast<std::string (ProbeComponent::*)(double)>(&ProbeComponent::Pick))
        .Method("Pick",
                static_cast<std::string (ProbeComponent::*)(const std::string&)>(&ProbeComponent::Pick))
        .Method("Pick", static_cast<std::string (ProbeComponent::*)(int, int)>(&ProbeComponent::Pick))
        .Method("Pick", static_cast<std::string (ProbeComponent::*)(const Vector3&)>(&ProbeComponent::Pick))
        .Method("Pick", static_cast<std::string (ProbeComponent::*)(SceneObject*)>(&ProbeComponent::Pick))
        .Method("Pick",
                static_cast<std::string (ProbeComponent::*)(const ProbePoint&)>(&ProbeComponent::Pick))
        .Method("Fail", &ProbeComponent::Fail)
        .Method("Twice", &ProbeComponent::Twice)
        .Method("Half", &ProbeComponent::Half)
        .Method("Not", &ProbeComponent::Not)
        .Method("Length", &ProbeComponent::Length)
        .Method("Huge", &ProbeComponent::Huge)
        .Method("Small", &ProbeComponent::Small)
        .Method("Store", &ProbeComponent::Store)
        .Method("Owner", &ProbeComponent::Owner)
        .Method("Place", &ProbeComponent::Place)
        .Method("Holds", &ProbeComponent::Holds)
        .Method("Depth", &ProbeComponent::Depth)
        .Property("owner", &ProbeComponent::Owner)
        .Property("doubledCounter", [](const ProbeComponent& p) { return p.baseCounter * 2; })
        .Property("broken", &ProbeComponent::Broken)
        .StaticField("created", &ProbeComponent::created)
        .StaticField("label", &ProbeComponent::label)
        .StaticMethod("Echo", &ProbeComponent::Echo)
        .StaticMethod("Bytes", &ProbeComponent::Bytes)
        .StaticMethod("Keys", &ProbeComponent::Keys)
        .StaticMethod("SumAll", &ProbeComponent::SumAll)
        .StaticMethod("CallBack", &ProbeComponent::CallBack)
        .StaticMethod("Keep", &ProbeComponent::Keep)
        .StaticMethod("NativeAdder", &ProbeComponent::NativeAdder);
});

// Gives every test its own Lua state, scene object and probe component, published to scripts as
// the globals go and probe.
class LuaBindingTest : public test::EngineFixture {
  protected:
    // The base fixture is set up first, since creating scene objects comes after it. The Lua state
    // must exist before the two globals can be stored in it.
    void SetUp() override {
        EngineFixture::SetUp();
        state_ = std::make_unique<LuaState>();
        object_ = SceneObject::Create("probe");
        probe_ = object_->AddComponent<ProbeComponent>();
        state_->SetGlobal("probe", Value(static_cast<Object*>(probe_)));
        state_->SetGlobal("go", Value(static_cast<Object*>(object_)));
    }
    // Closes the Lua state before the base fixture is taken down, so no userdata or script
    // function outlives the engine setup it refers to. One test calls this and SetUp by hand to
    // start afresh.
    void TearDown() override {
        state_.reset();
        EngineFixture::TearDown();
    }
    // Puts "return" in front, so it takes an expression and not a statement. Only the first result
    // is kept; a call that returns nothing gives an empty Value.
    Value Eval(const std::string& expression) {
        auto results = state_->DoString("return " + expression);
        return results.empty() ? Value() : results.front();
    }
    // Returns the message without the traceback. When the code runs without an error, it records a
    // failure and returns an empty text, so a caller's search for a message part fails as well.
    // Exceptions other than LuaError pass through to the test framework.
    std::string ErrorOf(const std::string& code) {
        try {
            state_->DoString(code);
        } catch (const LuaError& e) {
            return e.message();
        }
        ADD_FAILURE() << "no error from: " << code;
        return {};
    }

    std::unique_ptr<LuaState> state_;
    // These two only observe: the fixture does not delete them. Destroying object_ takes probe_
    // with it, so neither may be followed after that.
    SceneObject* object_ = nullptr;
    ProbeComponent* probe_ = nullptr;
};

TEST_F(LuaBindingTest, OverloadsAreChosenByArgumentCountAndTypes) {
    // The first two rows differ only in Lua's number subtype: 3 is an integer and 3.5 a float. The
    // last two separate an engine object from a plain class instance, although both are userdata.
    struct Case {
        const char* call;
        const char* chosen;
    } cases[] = {
        {"probe:Pick(3)", "int"},
        {"probe:Pick(3.5)", "double"},
        {"probe:Pick('x')", "string"},
        {"probe:Pick(1, 2)", "int,int"},
        {"probe:Pick(Vector3(1, 2, 3))", "Vector3"},
        {"probe:Pick(go)", "SceneObject"},
        {"probe:Pick(ProbePoint(1, 2))", "ProbePoint"},
    };
    for (const auto& c : cases) EXPECT_EQ(Eval(c.call).AsString(), c.chosen) << c.call;
    // No overload takes a bool, and the message must name the argument types that were tried
    // instead of falling back on a number.
    std::string error = ErrorOf("probe:Pick(true)");
    EXPECT_NE(error.find("no overload of ProbeComponent.Pick takes (bool)"), std::string::npos) << error;
}

// Plain scalar methods take a shorter way than other calls; every argument that is not plainly of
// its parameter's kind must still convert, or fail, exactly as through Values (the messages below
// are the Value conversions' own).
TEST_F(LuaBindingTest, ScalarMethodsConvertAndFailAsEveryOtherCall) {
    // The limits decide most rows. A float with an integral value converts, so 3.0 gives 6, while
    // 2.5 is refused. 1 << 40 is 1099511627776, above the int32 maximum of 2147483647, and 128 is
    // one above the int8 maximum. The text '4' is refused as an int, although Lua's own arithmetic
    // would convert it.
    struct Case {
        const char* expression;
        const char* result;  // tostring of the result, or empty when it must fail
        const char* error;   // part of the message when it fails
    } cases[] = {
        {"probe:Twice(21)", "42", ""},
        {"math.type(probe:Twice(21))", "integer", ""},
        {"probe:Twice(3.0)", "6", ""},
        {"probe:Twice(2.5)", "", "ProbeComponent.Twice: expected an integer but the value is 2.5"},
        {"probe:Twice(1 << 40)", "", "ProbeComponent.Twice: 1099511627776 is out of range for int32"},
        {"probe:Twice('4')", "", "ProbeComponent.Twice: expected int but the value is string"},
        {"probe:Twice(nil)", "", "ProbeComponent.Twice: expected int but the value is nil"},
        {"probe:Twice()", "", "no overload of ProbeComponent.Twice takes ()"},
        {"probe:Small(-128)", "-128", ""},
        {"probe:Small(128)", "", "ProbeComponent.Small: 128 is out of range for int8"},
        {"probe:Half(3)", "1.5", ""},
        {"probe:Half(7.0)", "3.5", ""},
        {"probe:Half('x')", "", "ProbeComponent.Half: expected number but the value is string"},
        {"probe:Not(false)", "true", ""},
        {"probe:Not(nil)", "", "ProbeComponent.Not: expected bool but the value is nil"},
        {"probe:Not(0)", "", "ProbeComponent.Not: expected bool but the value is int"},
        {"probe:Length('a\\0b')", "3", ""},
        {"probe:Length(12)", "", "ProbeComponent.Length: expected string but the value is int"},
        {"probe:Huge()", "",
         "ProbeComponent.Huge: 18446744073709551615 does not fit a 64-bit signed integer"},
        {"select('#', probe:Store(1, 0.25, true, 'x'))", "0", ""},
        {"ProbeComponent.Twice(ProbePoint(1, 2), 3)", "",
         "ProbeComponent.Twice needs a ProbeComponent instance but self is a ProbePoint"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        // An empty expected result marks a row that must fail. An expected text is compared
        // through tostring, so 42 and 42.0 would count as different.
        if (*c.result) {
            EXPECT_EQ(Eval("tostring(" + std::string(c.expression) + ")").AsString(), c.result);
        } else {
            const std::string error = ErrorOf("return " + std::string(c.expression));
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            EXPECT_NE(error.find("chunk\"]:1:"), std::string::npos) << error;
        }
    }
    // Run as a statement and checked from the native side, one field per argument, with values
    // that differ from the field defaults.
    state_->DoString("probe:Store(-5, 0.75, true, 'stored')");
    EXPECT_EQ(probe_->big, -5);
    EXPECT_FLOAT_EQ(probe_->ratio, 0.75f);
    EXPECT_TRUE(probe_->flag);
    EXPECT_EQ(probe_->text, "stored");
}

// Methods and getters with engine objects among their parameters or as their result take the same
// short way; conversions and failures must read exactly as the Value conversions' own.
TEST_F(LuaBindingTest, ObjectArgumentsResultsAndPropertiesConvertAsEveryOtherCall) {
    SceneObject* parent = SceneObject::Create("parent");
    // Gives the probe's transform one ancestor, which makes its depth 2 and the parent's own depth
    // 1.
    object_->transform()->SetParent(parent->transform());
    SceneObject* other = SceneObject::Create("other");
    // A second instance of the same class: it passes the type check in Holds but is not the probe,
    // so the answer is false and not an error.
    auto* stranger = other->AddComponent<ProbeComponent>();
    state_->SetGlobal("stranger", Value(static_cast<Object*>(stranger)));
    state_->SetGlobal("parentGo", Value(static_cast<Object*>(parent)));
    // Objects must come back as the very userdata the script already holds, hence rawequal. nil is
    // accepted as a null pointer, while a number, a math value, a plain class instance or a table
    // is refused with its own kind named. An engine object of the wrong class is named by its
    // object name instead.
    struct Case {
        const char* expression;
        const char* result;  // tostring of the result, or empty when it must fail
        const char* error;   // part of the message when it fails
    } cases[] = {
        {"rawequal(probe:Owner(), go)", "true", ""},
        {"rawequal(probe.owner, go)", "true", ""},
        {"probe:Place()", "Transform: probe", ""},
        {"probe:Holds(probe)", "true", ""},
        {"probe:Holds(stranger)", "false", ""},
        {"probe:Holds(nil)", "false", ""},
        {"probe:Depth(probe:Place())", "2", ""},
        {"probe:Depth(parentGo.transform)", "1", ""},
        {"probe:Depth(nil)", "0", ""},
        {"probe.doubledCounter", "6", ""},
        {"math.type(probe.doubledCounter)", "integer", ""},
        {"probe:Holds(go)", "", "ProbeComponent.Holds: expected ProbeComponent but the object is \"probe\""},
        {"probe:Holds(3)", "", "ProbeComponent.Holds: expected object but the value is int"},
        {"probe:Holds(Vector3(1, 2, 3))", "",
         "ProbeComponent.Holds: expected object but the value is Vector3"},
        {"probe:Holds(ProbePoint(1, 2))", "", "ProbeComponent.Holds: expected object but the value is boxed"},
        {"probe:Holds({})", "", "ProbeComponent.Holds: expected object but the value is list"},
        {"probe.broken", "", "no depth here"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        // Uses the same rule as the scalar table: an empty result means the expression must raise,
        // and the error must name the line.
        if (*c.result) {
            EXPECT_EQ(Eval("tostring(" + std::string(c.expression) + ")").AsString(), c.result);
        } else {
            const std::string error = ErrorOf("return " + std::string(c.expression));
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            EXPECT_NE(error.find("chunk\"]:1:"), std::string::npos) << error;
        }
    }
    // A destroyed object passed in reads as none, as it does through a Value.
    state_->DoString("strangerPlace = stranger:Place()");
    // The script fetched the transform beforehand, since calling stranger:Place() after this line
    // would raise an error. Both userdata stay in Lua while their objects are gone.
    Object::DestroyImmediate(other);
    // As an argument, a destroyed object becomes a null pointer and is accepted; as self it would
    // be an error.
    EXPECT_EQ(Eval("probe:Holds(stranger)").AsBool(), false);
    EXPECT_EQ(Eval("probe:Depth(strangerPlace)").AsInt(), 0);
}

// A method tells its self by the class tag at the start of the box and by the box's metatable, both
// compared as pointers: neither alone may let a foreign value through, and instances of a derived
// class must still reach the members of their bases.
TEST_F(LuaBindingTest, AMethodsSelfMustBeAnInstanceOfItsClass) {
    lua_State* L = state_->L();
    // Foreign userdata whose bytes are a real ProbeComponent box's (tag and handle alike).
    const LuaClassBinding& binding =
        LuaClassBinder::Of(L).BindingFor(*Reflect::FindClass(typeid(ProbeComponent)));
    // Lua allocates the block, sized like a real box, and the lines below fill in every field
    // shown here. Only the metatable then sets it apart from the genuine article.
    auto* forged = static_cast<LuaObjectBox*>(lua_newuserdatauv(L, sizeof(LuaObjectBox), 0));
    forged->binding = &binding;
    forged->handle = probe_->handle();
    forged->castOwner = nullptr;
    forged->castPointer = nullptr;
    lua_newtable(L);  // a metatable of its own
    // Pops the empty table and leaves the userdata on top, which the next call pops into a global,
    // so the stack ends as it began.
    lua_setmetatable(L, -2);
    lua_setglobal(L, "forged");
    // Foreign userdata carrying the real metatable, put there through the debug library.
    state_->DoString("wearer = io.tmpfile(); debug.setmetatable(wearer, debug.getmetatable(probe))");
    // The forged value has the right bytes and the wrong metatable; the wearer has the right
    // metatable and a file handle's bytes. Both must be turned away as no instance at all, without
    // a class name in the message. go and Vector3 are genuine boxes of other classes, so their
    // messages name that class. The Pick row repeats the check for a method with several
    // overloads.
    struct Case {
        const char* expression;
        const char* result;
        const char* error;
    } cases[] = {
        {"ProbeComponent.Twice(probe, 2)", "4", ""},
        {"ProbeBase.BaseName(probe)", "base", ""},
        {"ProbeBase.Kind(probe)", "ProbeComponent", ""},
        {"ProbeComponent.Twice(forged, 2)", "",
         "ProbeComponent.Twice needs a ProbeComponent instance as self"},
        {"ProbeComponent.Twice(wearer, 2)", "",
         "ProbeComponent.Twice needs a ProbeComponent instance as self"},
        {"ProbeComponent.Twice(io.stdout, 2)", "", "needs a ProbeComponent instance as self"},
        {"ProbeComponent.Twice({}, 2)", "", "needs a ProbeComponent instance as self"},
        {"ProbeComponent.Twice(go, 2)", "",
         "ProbeComponent.Twice needs a ProbeComponent instance but self is a SceneObject"},
        {"ProbeComponent.Twice(Vector3(1, 2, 3), 2)", "",
         "needs a ProbeComponent instance but self is a Vector3"},
        {"ProbeComponent.Pick(go, 1, 2)", "",
         "ProbeComponent.Pick needs a ProbeComponent instance but self is a SceneObject"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        if (*c.result) {
            EXPECT_EQ(Eval("tostring(" + std::string(c.expression) + ")").AsString(), c.result);
        } else {
            const std::string error = ErrorOf("return " + std::string(c.expression));
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
    // IsNull must not take either value for a destroyed engine object: both are foreign userdata,
    // and the answer for them is false.
    EXPECT_TRUE(Eval("IsNull(forged) == false and IsNull(wearer) == false").AsBool());
}

// Members are looked up in a per-class cache that fills as names are first met: the first and every
// later read must agree, whichever way (read, write, method call) met the name first, and keys that
// are no names must read as nil without entering the cache.
TEST_F(LuaBindingTest, MembersReadTheSameOnFirstAndLaterUse) {
    // The rows differ in what meets a name first: a read, a write, a method call, or a failed
    // write to an unknown name. The keys of other types, including a table and the probe itself,
    // must give nil and raise no error.
    struct Case {
        const char* script;  // run in a fresh state, its result compared as text
        const char* result;
    } cases[] = {
        {"return tostring(probe.baseCounter) .. ',' .. tostring(probe.baseCounter)", "3,3"},
        {"probe.flag = true; return tostring(probe.flag) .. ',' .. tostring(probe.flag)", "true,true"},
        {"return tostring(probe:Twice(2)) .. ',' .. tostring(probe.Twice(probe, 3))", "4,6"},
        {"return tostring(rawequal(probe.Twice, probe.Twice))", "true"},
        {"return tostring(probe.nothing) .. ',' .. tostring(probe.nothing)", "nil,nil"},
        {"return tostring(probe[1]) .. tostring(probe[true]) .. tostring(probe[probe]) .. "
         "tostring(probe[1.5])",
         "nilnilnilnil"},
        {"local k = {}; return tostring(probe[k]) .. ',' .. tostring(probe.IsNull(probe))", "nil,false"},
        {"pcall(function() probe.nothing = 1 end); return tostring(probe.nothing)", "nil"},
        {"return tostring(probe.Kind == probe.Kind) .. ',' .. probe:Kind()", "true,ProbeComponent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // Rebuilds the whole fixture for each row, so every script starts with a cache that no
        // earlier row has filled. The framework's own TearDown then takes care of the last state.
        TearDown();
        SetUp();
        auto results = state_->DoString(c.script);
        // Has to stop the test here, since front() on an empty result list is undefined.
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results.front().AsString(), c.result);
    }
}

TEST_F(LuaBindingTest, SixtyFourBitIntegersSurviveTheRoundTrip) {
    // 2^53 + 1 is 9007199254740993, the first positive integer a double cannot hold. On a detour
    // through a double it would come back as 9007199254740992, and the extreme values test the
    // ends of the range.
    const int64_t values[] = {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min(),
                              (int64_t{1} << 53) + 1, -1, 0};
    for (int64_t v : values) {
        state_->SetGlobal("v", Value(v));
        Value back = Eval("ProbeComponent.Echo(v)");
        ASSERT_TRUE(back.isInt());
        EXPECT_EQ(back.AsInt(), v);
        // The subtype is asked inside Lua as well, because a float that happened to be equal would
        // pass a plain comparison there.
        EXPECT_TRUE(Eval("math.type(ProbeComponent.Echo(v)) == 'integer'").AsBool());
    }
    // Repeats the check for a field: the assignment goes through the setter, and the later
    // comparison in Lua through the getter.
    state_->DoString("probe.big = math.maxinteger - 1");
    EXPECT_EQ(probe_->big, std::numeric_limits<int64_t>::max() - 1);
    EXPECT_TRUE(Eval("probe.big == math.maxinteger - 1").AsBool());
    // A float field keeps its fraction and reads back as a float.
    state_->DoString("probe.ratio = 0.25");
    EXPECT_FLOAT_EQ(probe_->ratio, 0.25f);
    EXPECT_EQ(Eval("math.type(probe.ratio)").AsString(), "float");
}

TEST_F(LuaBindingTest, TextsTravelAsBytes) {
    // Holds a NUL and bytes that do not form valid UTF-8, so any step that treats text as C
    // strings or as characters would shorten or alter it. The length is explicit because of the
    // NUL.
    const std::string bytes("a\0b\xff\xfe\x80z", 7);
    state_->SetGlobal("raw", Value(bytes));
    EXPECT_EQ(Eval("#raw").AsInt(), 7);
    EXPECT_EQ(Eval("ProbeComponent.Bytes(raw)").AsString(), bytes);
    // The doubled backslashes leave the escapes for Lua to interpret, so these bytes are made
    // inside Lua and not in C++.
    EXPECT_EQ(Eval("ProbeComponent.Bytes('\\0\\1') == '\\0\\1'").AsBool(), true);
}

TEST_F(LuaBindingTest, FieldsPropertiesStaticsEnumsAndInheritance) {
    // One script writes two kinds of member: fields through the instance and statics through the
    // class table. The checks below read the native variables directly.
    state_->DoString(R"(
        probe.text = "hello"
        probe.flag = true
        probe.mood = ProbeMood.Angry
        ProbeComponent.label = "changed"
        ProbeComponent.created = ProbeComponent.created + 5
    )");
    EXPECT_EQ(probe_->text, "hello");
    EXPECT_TRUE(probe_->flag);
    EXPECT_EQ(probe_->mood, ProbeMood::Angry);
    EXPECT_EQ(ProbeComponent::label, "changed");
    EXPECT_EQ(ProbeComponent::created, 5);
    EXPECT_EQ(Eval("ProbeMood.Calm").AsInt(), 1);
    // The dotted name used at registration becomes a table inside the class table, so scripts
    // reach the enum by way of its outer class.
    EXPECT_EQ(Eval("ProbeComponent.Speed.Fast").AsInt(), 3);
    // Base members through the derived object; a virtual override answers for the object's own type.
    EXPECT_EQ(Eval("probe:BaseName()").AsString(), "base");
    // Kind is registered on the base class only, yet the answer comes from the derived override.
    EXPECT_EQ(Eval("probe:Kind()").AsString(), "ProbeComponent");
    EXPECT_EQ(Eval("probe.baseCounter").AsInt(), 3);
    // Engine members registered by the kernel: the object's name through the component.
    EXPECT_EQ(Eval("probe.gameObject.name").AsString(), "probe");
    // A method reached through the class table takes the instance first.
    EXPECT_EQ(Eval("ProbeComponent.Twice(probe, 21)").AsInt(), 42);
    // Unknown names are treated differently by direction: writing raises an error, which catches
    // misspelt assignments, while reading gives nil as a Lua table would.
    EXPECT_NE(ErrorOf("probe.nothing = 1").find("ProbeComponent.nothing is no field or property"),
              std::string::npos);
    EXPECT_TRUE(Eval("probe.nothing == nil").AsBool());
    // Writing through the class table has its own message, since only static members can be set
    // there.
    EXPECT_NE(ErrorOf("ProbeComponent.nothing = 1").find("has no static field or property 'nothing'"),
              std::string::npos);
}

TEST_F(LuaBindingTest, MathTypesAreValuesAndPlainClassesAreShared) {
    probe_->where = Vector3(1, 2, 3);
    // Names checked afterwards are globals, because locals end with the chunk. The probe starts at
    // (1, 2, 3), so copied is 1; w with x set to 10 plus up gives (10, 3, 3), which reaches the
    // component only when assigned. The magnitude is that of (2, 2, 2), the square root of 12.
    // Writing 4 through alias makes pt's sum 4 + 5 = 9.
    state_->DoString(R"(
        local w = probe.where
        w.x = 10                       -- a copy: the component keeps its value
        copied = probe.where.x
        probe.where = w + Vector3.up   -- assigned back: now it changes
        sum = (Vector3(1, 1, 1) * 2).magnitude
        q = Quaternion.Euler(0, 90, 0) * Vector3.forward
        pt = ProbePoint(2, 5)
        local alias = pt
        alias.x = 4
    )");
    EXPECT_DOUBLE_EQ(Eval("copied").AsDouble(), 1.0);
    EXPECT_FLOAT_EQ(probe_->where.x, 10.0f);
    EXPECT_FLOAT_EQ(probe_->where.y, 3.0f);
    EXPECT_NEAR(Eval("sum").AsDouble(), std::sqrt(12.0), 1e-5);
    EXPECT_NEAR(Eval("q.x").AsDouble(), 1.0, 1e-5);
    EXPECT_EQ(Eval("pt:Sum()").AsInt(), 9);  // both names hold the same instance
    EXPECT_EQ(Eval("tostring(Vector3(1, 2, 3))").AsString(), "(1.00, 2.00, 3.00)");
    // These are two separate userdata, so equality here goes by the components and not by
    // identity.
    EXPECT_TRUE(Eval("Vector3(1, 2, 3) == Vector3(1, 2, 3)").AsBool());
    // A table with the components converts where a math value is expected.
    state_->DoString("probe.where = {x = 7, y = 8, z = 9}");
    // The table is converted to a vector on assignment; the component does not keep a link to it.
    EXPECT_FLOAT_EQ(probe_->where.z, 9.0f);
}

// Each math value kind is boxed with its own class, the first time and every later time alike.
TEST_F(LuaBindingTest, MathValuesOfEveryKindArriveAsTheirOwnClass) {
    // One value of each math kind, paired with the class name a script should see.
    const std::pair<Value, const char*> values[] = {
        {Value(Vector2(1, 2)), "Vector2"},       {Value(Vector3(1, 2, 3)), "Vector3"},
        {Value(Vector4(1, 2, 3, 4)), "Vector4"}, {Value(Quaternion::identity), "Quaternion"},
        {Value(Color(1, 0, 0, 1)), "Color"},     {Value(Color32(1, 2, 3, 4)), "Color32"},
        {Value(Rect(0, 0, 2, 3)), "Rect"},       {Value(Bounds(Vector3(), Vector3(1, 1, 1))), "Bounds"},
    };
    // The second round repeats every kind after its class has already been used once, so a lookup
    // remembered from the first round must give the same answer.
    for (int round = 0; round < 2; ++round) {
        for (const auto& [value, name] : values) {
            SCOPED_TRACE(name);
            state_->SetGlobal("v", value);
            // getmetatable returns a name instead of a table, because Lua hands out a metatable's
            // __metatable field when it has one. Only the debug library reaches the real table.
            EXPECT_EQ(Eval("getmetatable(v)").AsString(), name);
            // The value also has to return to native code as the kind it set out as, not as a
            // general object or list.
            EXPECT_TRUE(Eval("v").type() == value.type());
        }
    }
}

TEST_F(LuaBindingTest, ListsAndMapsConvertBothWays) {
    EXPECT_EQ(Eval("ProbeComponent.SumAll({1, 2, 3, 4})").AsInt(), 10);
    // An empty table has no elements to show what it is, so the parameter type decides: here it is
    // a list, and for Keys a map.
    EXPECT_EQ(Eval("ProbeComponent.SumAll({})").AsInt(), 0);
    Value keys = Eval("ProbeComponent.Keys({b = 2, a = 1})");
    // Ends the test if the result is no list, before the lines below use it as one.
    ASSERT_TRUE(keys.isList());
    EXPECT_EQ(keys.AsList().size(), 2u);
    EXPECT_EQ(keys.AsList()[0].AsString(), "a=1");
    EXPECT_EQ(Eval("#ProbeComponent.Keys({})").AsInt(), 0);  // an empty table is an empty map too
    probe_->numbers = {5, 6};
    probe_->counts = {{"k", 3}};
    // Lua counts from 1, so index 2 reaches the second element, 6.
    EXPECT_EQ(Eval("probe.numbers[2]").AsInt(), 6);
    EXPECT_EQ(Eval("probe.counts.k").AsInt(), 3);
    // One element that does not convert fails the whole call, and the message names the method.
    std::string error = ErrorOf("ProbeComponent.SumAll({1, 'two'})");
    EXPECT_NE(error.find("ProbeComponent.SumAll"), std::string::npos) << error;
}

TEST_F(LuaBindingTest, OneObjectIsOneUserdataAndDestroyedObjectsTestAsNull) {
    // The component reached by lookup must be the same userdata as the global, not a second box
    // for the same object. Otherwise scripts could not use objects as table keys or compare them
    // raw.
    EXPECT_TRUE(Eval("rawequal(probe, go:GetComponent('ProbeComponent'))").AsBool());
    EXPECT_FALSE(Eval("IsNull(probe)").AsBool());
    EXPECT_FALSE(Eval("probe:IsNull()").AsBool());
    // Destroying the scene object also ends its component, so the probe global must turn null
    // without having been touched itself.
    Object::DestroyImmediate(object_);
    EXPECT_TRUE(Eval("IsNull(probe)").AsBool());
    // IsNull is the one method tried here that works on a destroyed object, which lets a script
    // ask before using it.
    EXPECT_TRUE(Eval("probe:IsNull()").AsBool());
    EXPECT_TRUE(Eval("IsNull(nil)").AsBool());
    EXPECT_EQ(Eval("tostring(go)").AsString(), "SceneObject: null");
    // Covers a method call, a field read, a field write and a property of the scene object: each
    // must raise the error instead of returning nil.
    for (const char* use : {"probe:Twice(2)", "return probe.text", "probe.text = 'x'", "return go.name"}) {
        std::string error = ErrorOf(use);
        EXPECT_NE(error.find("has been destroyed"), std::string::npos) << use << ": " << error;
    }
    // A destroyed object reaches native code as none.
    Value back = Eval("probe");
    EXPECT_TRUE(back.isNone());
}

// A box remembers the cast its members last needed; once the object is gone, no member may reach it
// through that remembered pointer.
TEST_F(LuaBindingTest, MembersUsedBeforeTheObjectWasDestroyedFailAfterwards) {
    // Mixes methods, getters, fields and base members, since the cast from the handle to the
    // member's class is needed for each of them. In the Holds row the destroyed object is both
    // self and argument, and self decides: it raises.
    const char* uses[] = {"return probe:Twice(2)",        "return probe.doubledCounter",
                          "return probe.baseCounter",     "return probe:Owner()",
                          "return probe:Holds(probe)",    "return probe:BaseName()",
                          "return ProbeBase.Kind(probe)", "probe.flag = true"};
    // This first pass must succeed while the object lives, so that the box already has a
    // remembered cast when the object goes away. Without it, the second pass would test only the
    // first-use path.
    for (const char* use : uses) state_->DoString(use);
    Object::DestroyImmediate(object_);
    for (const char* use : uses) {
        const std::string error = ErrorOf(use);
        EXPECT_NE(error.find("has been destroyed"), std::string::npos) << use << ": " << error;
    }
}

TEST_F(LuaBindingTest, NativeExceptionsBecomeLuaErrorsAtTheScriptPosition) {
    std::string error = ErrorOf("local x = 1\nprobe:Fail('boom')");
    EXPECT_NE(error.find("chunk\"]:2:"), std::string::npos) << error;
    EXPECT_NE(error.find("ProbeComponent.Fail: boom"), std::string::npos) << error;
    // Caught inside Lua with pcall like any Lua error.
    EXPECT_FALSE(Eval("pcall(probe.Fail, probe, 'x')").AsBool());
    // With a dot instead of a colon the 3 takes the place of self, and the message must say so
    // instead of reporting a missing argument.
    EXPECT_NE(ErrorOf("probe.Twice(3)").find("needs a ProbeComponent instance as self"), std::string::npos);
}

TEST_F(LuaBindingTest, LuaErrorsReachNativeCodeWithTheirTraceback) {
    // The functions are globals, so the traceback can show them by name, with inner called from
    // outer.
    state_->DoString(R"(
        function inner() error("deep trouble") end
        function outer() inner() end
    )");
    LuaFunction outer = state_->GetGlobalFunction("outer");
    try {
        outer.Call();
        // Reached only if the call returns. FAIL records the failure and leaves the test without
        // throwing, so the handler below does not catch it.
        FAIL() << "no error";
    } catch (const LuaError& e) {
        EXPECT_NE(e.message().find("deep trouble"), std::string::npos);
        // The traceback is kept apart from the message, so callers can show a short text or the
        // whole call chain.
        EXPECT_NE(e.traceback().find("stack traceback:"), std::string::npos);
        EXPECT_NE(e.traceback().find("inner"), std::string::npos) << e.traceback();
        EXPECT_NE(e.traceback().find("outer"), std::string::npos) << e.traceback();
    }
    // Through native code and back: a Lua callback that fails inside a native call.
    std::string error = ErrorOf("ProbeComponent.CallBack(function(v) error('in callback ' .. v) end, 7)");
    // The error crosses three times: from the Lua callback into the native method, out of it as a
    // Lua error with the method's name in front, and at last to this test. The 7 in its text shows
    // that the argument arrived as well.
    EXPECT_NE(error.find("ProbeComponent.CallBack:"), std::string::npos) << error;
    EXPECT_NE(error.find("in callback 7"), std::string::npos) << error;
    // Syntax errors name the chunk.
    EXPECT_THROW(state_->DoString("local = 1", "broken.lua"), LuaError);
}

TEST_F(LuaBindingTest, FunctionsCrossBothWays) {
    // A script function passed through native code comes back as the same function.
    EXPECT_TRUE(
        Eval("(function() local f = function() end return ProbeComponent.Keep(f) == f end)()").AsBool());
    // The integer 5 goes in as a Value, is tripled by the script function and returns through
    // native code as 15.
    EXPECT_EQ(Eval("ProbeComponent.CallBack(function(v) return v * 3 end, 5)").AsInt(), 15);
    // A native callable is a Lua function.
    EXPECT_EQ(Eval("ProbeComponent.NativeAdder(10)(5)").AsInt(), 15);
}

}  // namespace
}  // namespace slg::platform
