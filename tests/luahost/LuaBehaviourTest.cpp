// Script behaviours: environments, function binding, injections, timers, the one-shot queue,
// animation events, per-frame updates, drags and destruction.
#include "luahost/LuaBehaviour.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "LuaHostFixture.h"
#include "assets/AB.h"
#include "luahost/InvokeTagSort.h"
#include "luahost/LuaDragBehaviour.h"
#include "luahost/LuaUpdateBehaviour.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/events/ExecuteEvents.h"

namespace slg {
namespace {

using platform::SceneObject;

// Every behaviour script records what reaches it in the global `seen`.
const char* const kRecorder = R"(
    function onBtn(tag) seen[#seen + 1] = tag end
)";

// Wakes script behaviours on scene objects and checks what reaches their Lua functions. SetUp
// publishes a bundle of small scripts and creates the global list `seen`; Make builds a behaviour
// and wakes it, Step or Advance moves game time, and Seen reads back what the scripts appended.
// The behaviours of a test share one Lua state but have an environment of their own, so names a
// script defines stay apart while `seen` is common to them. The InvokeTag tests at the end need
// neither the fixture nor Lua and check the ordering of the one-shot queue directly.
class LuaBehaviourTest : public test::LuaHostFixture {
  protected:
    void SetUp() override {
        LuaHostFixture::SetUp();
        // The scripts must be published before a behaviour wakes, because waking loads the script
        // by name from the "script" bundle.
        Updated("script", Scripts({
                              {"Recorder.lua", kRecorder},
                              {"Starter.lua", "function start() seen[#seen + 1] = 'own start' end"},
                              {"Injected.lua", "function awake() seen[#seen + 1] = target.name end"},
                              {"Env.lua", R"(
                                  counter = 1                         -- lands in the environment
                                  function awake() seen[#seen + 1] = sharedText .. ':' .. tostring(self.luaScriptName) end
                                  function onBtn(tag) counter = counter + 1; seen[#seen + 1] = tag .. counter end
                              )"},
                              {"Updater.lua", "function update() _G.frames = frames + 1 end"},
                              {"NoUpdate.lua", "_G.runs = runs + 1  -- the globals, not the environment"},
                              {"Dragger.lua", R"(
                                  function OnValueChange(x, y) seen[#seen + 1] = x .. ',' .. y end
                                  function OnBeginDrag(e) _G.kept = e; seen[#seen + 1] = 'begin ' .. e.position.x end
                                  function OnDrag(e) seen[#seen + 1] = 'drag ' .. e.delta.y; e:Use() end
                                  function OnEndDrag(e) seen[#seen + 1] = 'end ' .. tostring(e.dragging) end
                              )"},
                              {"Mouse.lua", R"(
                                  function OnMouseDown() seen[#seen + 1] = 'down' end
                                  function OnMouseUp() seen[#seen + 1] = 'up' end
                                  function ondestroy() seen[#seen + 1] = 'destroyed' end
                              )"},
                          }));
        // This is the state the behaviours themselves use, so globals set here are visible to
        // their scripts. `seen` has to exist before the first Make, since an awake function may
        // append to it at once.
        state_ = LuaBehaviour::luaEnv();
        state_->DoString("seen = {}; frames = 0; runs = 0; sharedText = 'global'");
    }
    void TearDown() override {
        // The fixture's share of the Lua state is given up before the base class tears the rest
        // down.
        state_.reset();
        LuaHostFixture::TearDown();
    }

    // A behaviour configured before it wakes (its object starts inactive, like a template's).
    template <typename B = LuaBehaviour>
    B* Make(const std::string& script, std::vector<Injection> injections = {}, bool mouse = false) {
        // The object's name appears in log messages that tests look for, for example "nameless"
        // for an empty script name and "NoUpdate object" for the reload error.
        SceneObject* object = SceneObject::Create(script.empty() ? "nameless" : script + " object");
        // On an active object the component would wake inside AddComponent, before its script
        // name, injections and mouse flag are set.
        object->SetActive(false);
        B* behaviour = object->AddComponent<B>();
        behaviour->luaScriptName = script;
        behaviour->injections = std::move(injections);
        behaviour->bMouseListener = mouse;
        // Activation wakes the behaviour, so the script has been loaded and its awake has run when
        // Make returns. Its start waits for the next frame.
        object->SetActive(true);
        return behaviour;
    }

    std::vector<std::string> Seen() {
        std::vector<std::string> out;
        // The global is fetched anew on each call because Clear replaces the table instead of
        // emptying it.
        const platform::Value seen = state_->GetGlobal("seen");
        for (const auto& v : seen.AsList()) out.push_back(v.AsString());
        return out;
    }
    // Scripts look `seen` up by name whenever they append, so behaviours made earlier write to the
    // new table too.
    void Clear() { state_->DoString("seen = {}"); }
    // Game time moves at most a third of a second per frame, so longer spans are stepped in eighths
    // (exact in binary, so a timer due at a whole second is reached exactly).
    void Advance(double seconds) {
        // Adding 0.5 rounds to the nearest number of steps: Advance(1.25) gives 10.5, cut to 10
        // steps of 0.125 s.
        for (int i = 0; i < static_cast<int>(seconds * 8 + 0.5); ++i) Step(0.125);
    }

    std::shared_ptr<platform::LuaState> state_;
};

TEST_F(LuaBehaviourTest, FunctionsTheScriptLacksFallThroughToTheGlobals) {
    // Recorder.lua has no start of its own and so ends up with this global one, while
    // Starter.lua's own start hides it.
    state_->DoString("function start() seen[#seen + 1] = 'global start' end");
    Make("Recorder");
    Make("Starter");
    Step();
    auto seen = Seen();
    // Sorted because the test is about which start functions ran, not about the order of the two
    // objects.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"global start", "own start"}));
}

TEST_F(LuaBehaviourTest, TheEnvironmentKeepsTheScriptsOwnNamesAndSeesTheGlobals) {
    LuaBehaviour* first = Make("Env");
    LuaBehaviour* second = Make("Env.lua");
    EXPECT_EQ(first->luaScriptName, "Env.lua");  // ".lua" appended at wake-up
    EXPECT_EQ(first->luaScriptAB, "script");
    first->OnBtn("a");
    first->OnBtn("b");
    second->OnBtn("c");
    // Each environment starts with its own counter at 1. The first behaviour counts to 2 and 3 for
    // "a" and "b", while the second, untouched by that, reaches 2 for "c".
    EXPECT_EQ(Seen(), (std::vector<std::string>{"global:Env.lua", "global:Env.lua", "a2", "b3", "c2"}));
    EXPECT_TRUE(state_->GetGlobal("counter").isNil());
    EXPECT_EQ(first->scriptEnv.Get("counter").AsInt(), 3);
}

TEST_F(LuaBehaviourTest, TheLaterOfTwoInjectionsWithOneNameWins) {
    SceneObject* a = SceneObject::Create("first target");
    SceneObject* b = SceneObject::Create("second target");
    // The injections are set in list order under one name, so the second overwrites the first
    // before awake reads `target`.
    Make("Injected", {{"target", a}, {"target", b}});
    EXPECT_EQ(Seen(), (std::vector<std::string>{"second target"}));
}

TEST_F(LuaBehaviourTest, ATemplateConfiguresTheBehaviourAndItsInjections) {
    // Two copies of one template: each copy's injections name that copy's own children.
    const std::string panel = R"({
        "name": "Panel",
        "components": [{"type": "LuaBehaviour", "fields": {
            "luaScriptName": "Injected",
            "injections": [{"$type": "Injection", "name": "target", "value": {"$ref": "Panel/Title"}}]}}],
        "children": [{"name": "Title"}]
    })";
    Packaged("pf", {{"Panel.prefab", test::ToBytes(panel)}});
    auto asset = AB::GetAssetSceneObject("pf", "Panel");
    ASSERT_TRUE(asset);
    // Instantiating wakes the copy at once: both "Title" entries are expected below without a
    // frame being stepped.
    SceneObject* first = asset->Instantiate();
    SceneObject* second = asset->Instantiate();
    auto* behaviour = first->GetComponent<LuaBehaviour>();
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(behaviour->luaScriptName, "Injected.lua");
    ASSERT_EQ(behaviour->injections.size(), 1u);
    EXPECT_EQ(behaviour->injections[0].value.get(), first->transform()->Find("Title")->gameObject());
    // Both children are called "Title", so the recorded names could not reveal a reference shared
    // between the copies. Comparing the pointers does.
    EXPECT_NE(second->GetComponent<LuaBehaviour>()->injections[0].value.get(),
              behaviour->injections[0].value.get());
    EXPECT_EQ(Seen(), (std::vector<std::string>{"Title", "Title"}));
}

TEST_F(LuaBehaviourTest, MissingScriptsAreLoggedAndTheGlobalsStandIn) {
    state_->DoString("function onBtn(tag) seen[#seen + 1] = 'global ' .. tag end");
    LuaBehaviour* missing = Make("Missing");
    LuaBehaviour* nameless = Make("");
    // A script that cannot be found is logged as bundle#file, while an empty script name is logged
    // with the object's name. In both cases the behaviour stays usable and its calls reach the
    // global onBtn.
    EXPECT_TRUE(log_->Contains("=====script#Missing.lua"));
    EXPECT_TRUE(log_->Contains("LuaBehaviour miss script ============nameless"));
    missing->OnBtn("x");
    nameless->OnBtn("y");
    EXPECT_EQ(Seen(), (std::vector<std::string>{"global x", "global y"}));
}

TEST_F(LuaBehaviourTest, MouseFunctionsAreBoundOnlyForMouseListeners) {
    LuaBehaviour* listener = Make("Mouse", {}, true);
    LuaBehaviour* deaf = Make("Mouse", {}, false);
    listener->OnMouseDown();
    listener->OnMouseUp();
    // The script is the same as the listener's, so the missing second "down" is due to the flag
    // alone.
    deaf->OnMouseDown();
    EXPECT_EQ(Seen(), (std::vector<std::string>{"down", "up"}));
}

TEST_F(LuaBehaviourTest, TwoRepeatingTimersBothDeliverTheLatestTag) {
    LuaBehaviour* b = Make("Recorder");
    // The tag is kept once per behaviour, not per timer. The second call overwrites "first" and
    // adds another timer, so at 1 s two timers fire and both deliver "second".
    b->SetUpdateTime("first", 1.0f, 1.0f);
    b->SetUpdateTime("second", 1.0f, 1.0f);  // no CancelUpdate: a second timer
    Advance(1.0);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"second", "second"}));
    // The second channel has its own tag and timer, so CancelUpdate leaves it running. Set at 1.0
    // s, it fires at 1.5 s and would fire again at 11.5 s.
    b->SetUpdateTime2("other", 0.5f, 10.0f);
    b->CancelUpdate();
    Clear();
    Advance(1.0);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"other"}));
    b->CancelUpdate2();
    // This runs to 12.0 s, past the firing due at 11.5 s, so the unchanged list shows that
    // CancelUpdate2 stopped the timer.
    Advance(10.0);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"other"}));
}

TEST_F(LuaBehaviourTest, TheOneShotQueueDeliversWhateverIsFirst) {
    // A timer does not carry its tag; on firing it takes the front of the queue. A (5 s) is queued
    // before B (1 s), so unsorted the timer firing at 1 s delivers A and the one at 5 s delivers
    // B. Sorting moves B to the front, and each tag then arrives at its own time.
    struct Case {
        const char* name;
        bool sort;
        std::vector<std::string> afterOne, afterFive;
    } cases[] = {
        {"unsorted: the n-th timer delivers the n-th tag", false, {"A"}, {"A", "B"}},
        {"sorted: each firing delivers the earliest due tag", true, {"B"}, {"B", "A"}},
    };
    for (const auto& c : cases) {
        Clear();
        LuaBehaviour* b = Make("Recorder");
        b->SetInvoke("A", 5.0f);
        b->SetInvoke("B", 1.0f);
        if (c.sort) b->SortInvokeQueue();
        Advance(1.0);
        EXPECT_EQ(Seen(), c.afterOne) << c.name;
        Advance(4.0);
        EXPECT_EQ(Seen(), c.afterFive) << c.name;
    }
    Clear();
    LuaBehaviour* equal = Make("Recorder");
    // With equal delays the tags come out in the order in which they were set.
    for (const char* tag : {"x", "y", "z"}) equal->SetInvoke(tag, 2.0f);
    Advance(2.0);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"x", "y", "z"}));
}

TEST_F(LuaBehaviourTest, CancelledTagsAreNeverDeliveredAndTheQueueWorksAfterwards) {
    LuaBehaviour* b = Make("Recorder");
    for (const char* tag : {"p", "q", "r"}) b->SetInvoke(tag, 1.0f);
    b->CancelInvokeOnce();
    EXPECT_TRUE(b->tagList.empty());
    // Goes a full second past the time the cancelled tags were due, so a timer that survived the
    // cancelling would show.
    Advance(2.0);
    EXPECT_TRUE(Seen().empty());
    b->TimerList();  // an empty queue: nothing
    EXPECT_TRUE(Seen().empty());
    b->SetInvoke("after", 0.5f);
    Advance(0.5);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"after"}));
}

TEST_F(LuaBehaviourTest, ScriptsDriveTheirOwnTimers) {
    Updated("script", Scripts({{"SelfTimed.lua", R"(
        function start() self:SetInvoke('late', 3); self:SetInvoke('soon', 1); self:SortInvokeQueue() end
        function onBtn(tag) seen[#seen + 1] = tag end
    )"}}));
    // start runs in the first frame, at 0.125 s, so "soon" is due at 1.125 s and "late" at 3.125
    // s. The two advances end at 1.25 s and 3.25 s, just beyond each. The script queues "late"
    // first, so without its sort call the first firing would deliver "late".
    Make("SelfTimed");
    Advance(1.25);  // started in the first frame, an eighth of a second in
    EXPECT_EQ(Seen(), (std::vector<std::string>{"soon"}));
    Advance(2.0);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"soon", "late"}));
}

TEST_F(LuaBehaviourTest, AnimationEventsNeverReachTheScript) {
    // Recorder.lua defines onBtn, so an event passed on to the script as a tag would show up in
    // the list.
    LuaBehaviour* b = Make("Recorder");
    b->OnAnimEvent("Walk:__PRINT_ANIM_EVENT");
    b->OnAnimEvent("PLAYEFT");
    b->OnAnimEvent("Jump");
    EXPECT_TRUE(Seen().empty());
    // The messages are compared by their beginning only, since a time that varies follows "at: ".
    bool printed = false;
    for (const auto& m : log_->Messages(platform::LogType::Log))
        printed = printed || m.rfind("Recorder.lua Walk at: ", 0) == 0;
    EXPECT_TRUE(printed);
}

TEST_F(LuaBehaviourTest, UpdateBehavioursCallUpdateAndRunTheMaintenanceStepAboutOnceASecond) {
    Make<LuaUpdateBehaviour>("Updater");
    Step(0.1);
    Step(0.1);
    EXPECT_EQ(state_->GetGlobal("frames").AsInt(), 2);
    { platform::LuaFunction dropped = state_->GetGlobalFunction("update"); }
    // The function reference was dropped at the closing brace above, but its release is only
    // queued until the next maintenance step.
    EXPECT_GT(state_->link()->pendingReleases(), 0u);
    // Game time since the start is now 0.2 + 0.5 = 0.7 s, short of a second. The next advance
    // brings it to 1.2 s, and the queue must then be empty.
    Advance(0.5);
    EXPECT_GT(state_->link()->pendingReleases(), 0u);  // not yet a second since the last step
    Advance(0.5);
    EXPECT_EQ(state_->link()->pendingReleases(), 0u);
}

TEST_F(LuaBehaviourTest, AnUpdateBehaviourWithoutUpdateRerunsItsScriptEveryFrame) {
    Make<LuaUpdateBehaviour>("NoUpdate");
    // Waking runs the script body once. Each of the two frames that follow finds no update
    // function, runs the body again and logs one error, which gives 3 runs and 2 errors.
    EXPECT_EQ(state_->GetGlobal("runs").AsInt(), 1);
    Step();
    Step();
    EXPECT_EQ(state_->GetGlobal("runs").AsInt(), 3);
    int logged = 0;
    for (const auto& m : log_->Messages(platform::LogType::Error))
        if (m == "Lua Update without update func roload ==>NoUpdate object") ++logged;
    EXPECT_EQ(logged, 2);
    // A global "update" defined later is picked up by the next reload.
    state_->DoString("function update() frames = frames + 10 end");
    // This frame reloads the script (run 4), finds the global update and calls it at once. The
    // next frame only calls it, so frames gains 10 twice while runs stays at 4.
    Step();
    Step();
    EXPECT_EQ(state_->GetGlobal("frames").AsInt(), 20);
    EXPECT_EQ(state_->GetGlobal("runs").AsInt(), 4);
}

TEST_F(LuaBehaviourTest, DragBehavioursTakeUIDragsAndValueChanges) {
    auto* drag = Make<LuaDragBehaviour>("Dragger");
    // The coordinates reach Lua as floating-point numbers, which is why whole values are recorded
    // with a decimal, as in "-2.0".
    drag->OnValueChange(platform::Vector2(0.25f, -2.0f));
    platform::PointerEventData data(nullptr);
    data.position = platform::Vector2(12, 34);
    data.delta = platform::Vector2(0, 5);
    data.dragging = true;
    using platform::ExecuteEvents;
    EXPECT_TRUE(ExecuteEvents::Execute<platform::IBeginDragHandler>(drag->gameObject(), data,
                                                                    ExecuteEvents::beginDragHandler));
    // OnBeginDrag does not call Use, so the event stays unused. This makes the check after OnDrag,
    // which does call it, meaningful.
    EXPECT_FALSE(data.used());
    ExecuteEvents::Execute<platform::IDragHandler>(drag->gameObject(), data, ExecuteEvents::dragHandler);
    EXPECT_TRUE(data.used());  // the script used its copy
    // Must be cleared before the end event is sent, because OnEndDrag records the flag it
    // receives.
    data.dragging = false;
    ExecuteEvents::Execute<platform::IEndDragHandler>(drag->gameObject(), data,
                                                      ExecuteEvents::endDragHandler);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"0.25,-2.0", "begin 12.0", "drag 5.0", "end false"}));
    // The copy a script kept is still readable after the event is over.
    EXPECT_DOUBLE_EQ(state_->DoString("return kept.position.y").front().AsDouble(), 34.0);
}

TEST_F(LuaBehaviourTest, DestructionCallsOndestroyAndReleasesEverything) {
    LuaBehaviour* b = Make("Mouse", {{"target", SceneObject::Create("t")}}, true);
    EXPECT_EQ(state_->NativeTableRefCount(), 1);  // the environment
    const int held = state_->NativeFunctionRefCount();
    // The script defines three functions, OnMouseDown, OnMouseUp and ondestroy, and a mouse
    // listener holds a native reference to each of them.
    EXPECT_GE(held, 3);
    // Destroys the object at once instead of at the end of a frame, so the reference counts can be
    // checked on the next line.
    platform::Object::DestroyImmediate(b->gameObject());
    EXPECT_EQ(state_->NativeFunctionRefCount(), 0);
    EXPECT_EQ(state_->NativeTableRefCount(), 0);
    EXPECT_EQ(state_->link()->pendingReleases(), 0u);  // the maintenance step ran
    EXPECT_EQ(Seen(), (std::vector<std::string>{"destroyed"}));
    state_->Dispose();  // nothing native is left to refuse it
    EXPECT_TRUE(state_->disposed());
}

TEST(InvokeTagTest, TheComparisonIsFloatArithmeticTruncatedTowardZero) {
    // The result is the difference of the delays times 1000 plus the difference of the creation
    // times in milliseconds, cut toward zero. For 2.0 s/1000 against 1.0 s/1500 that is 1000 - 500
    // = 500; for 1.0 s against 1.0005 s it is -0.5, which becomes 0. A float holds whole numbers
    // exactly up to 16777216, so 16777217 loses its last unit.
    struct Case {
        float timeA;
        int64_t cTimeA;
        float timeB;
        int64_t cTimeB;
        int expected;
    } cases[] = {
        {1.0f, 1000, 1.0f, 1000, 0},
        {1.0f, 1000, 1.0005f, 1000, 0},  // half a millisecond apart: equal
        {1.0f, 1000, 1.0f, 1001, -1},
        {2.0f, 1000, 1.0f, 1500, 500},
        {0.0f, 16777217, 0.0f, 0, 16777216},  // the millisecond difference passes through a float
        {1.5f, 0, 1.0f, 0, 500},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InvokeTag::Compare({c.timeA, "a", c.cTimeA}, {c.timeB, "b", c.cTimeB}), c.expected)
            << c.timeA << "/" << c.cTimeA << " vs " << c.timeB << "/" << c.cTimeB;
    }
}

TEST(InvokeTagTest, TheSortOrdersByDueTimeUpToAMillisecond) {
    for (int size : {2, 3, 5, 16, 17, 40, 200}) {
        std::vector<InvokeTag> tags;
        // Multiplying by a prime and taking the remainder scatters the delays: for size 5 the
        // indices 0 to 4 give 0, 0.04, 0.03, 0.02 and 0.01 s. The creation times differ by up to 3
        // ms, so both parts of the due time take part in the order.
        for (int i = 0; i < size; ++i) {
            // Delays in a scrambled order, with near-equal pairs (0.3 ms apart) among them.
            float delay = static_cast<float>((i * 7919) % size) * 0.01f + (i % 3 == 0 ? 0.0003f : 0.0f);
            tags.emplace_back(delay, "t" + std::to_string(i), 1'700'000'000'000 + (i % 4));
        }
        InvokeTagSort::Sort(tags);
        // Comparing neighbours alone would not notice tags lost during sorting.
        ASSERT_EQ(tags.size(), static_cast<size_t>(size));
        for (size_t i = 1; i < tags.size(); ++i)
            EXPECT_LE(InvokeTag::Compare(tags[i - 1], tags[i]), 0) << "size " << size << " at " << i;
    }
}

}  // namespace
}  // namespace slg
