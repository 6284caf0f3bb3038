// Skeletal-animation completion callbacks from Lua: calls at each completion, removal one
// registration at a time, and a Lua environment that still disposes cleanly after scripts registered
// callbacks, whether the skeletons outlived the scene or not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LuaHostFixture.h"
#include "luahost/LuaBehaviour.h"
#include "luahost/LuaHelp.h"
#include "luahost/LuaInitGlobal.h"
#include "platform/assets/SkeletonData.h"
#include "platform/lua/LuaState.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/SkeletonGraphic.h"
#include "support/UiBuilders.h"

namespace slg {
namespace {

using platform::SceneObject;
using platform::SkeletonGraphic;

// The durations are multiples of the 0.25 s step used below. Such fractions add up exactly in
// binary, so a completion falls on a definite step: the fourth for attack, every second one for
// idle.
const char* const kSkeleton = R"({"skeleton": {"name": "hero"},
    "animations": {"attack": {"duration": 1.0}, "idle": {"duration": 0.5}}})";

// Callbacks report by appending a letter to the script global "calls", which the tests read back
// through Calls(). StartLua has to run before Publish, Calls or Dispose, as these work on the
// current Lua state or tear it down.
class LuaHelpSkeletonTest : public test::LuaHostFixture {
  protected:
    SkeletonGraphic* MakeSkeleton(const std::string& name) {
        // The canvas is built on first use and shared by later skeletons. After destroying it, a
        // test must set canvas_ back to null, or the next skeleton would be parented to a dead
        // object.
        if (!canvas_) canvas_ = test::MakeUiCanvas("UI");
        auto* graphic =
            test::MakeUiRect(name, canvas_->transform())->gameObject()->AddComponent<SkeletonGraphic>();
        const std::string json = kSkeleton;
        graphic->skeletonDataAsset = platform::AssetRef<platform::SkeletonData>(
            platform::SkeletonData::Decode("hero", std::vector<uint8_t>(json.begin(), json.end())));
        return graphic;
    }
    void StartLua() {
        // A minimal LuaMain with empty loading steps stands in for the game's scripts. "calls"
        // must start as an empty string, because concatenating to nil raises an error in Lua.
        Updated("script", Scripts({{"LuaMain.lua", R"(
            LuaMain = {}
            function LuaMain:new(o) return setmetatable(o or {}, {__index = LuaMain}) end
            function LuaMain:LoadPB() end
            function LuaMain:LoadManager() end
            calls = ''
        )"}}));
        LuaInitGlobal::InitLua(true);
    }
    std::shared_ptr<platform::LuaState> State() { return LuaBehaviour::luaEnv(); }
    void Publish(const char* name, SkeletonGraphic* graphic) {
        State()->SetGlobal(name, platform::Value(static_cast<platform::Object*>(graphic)));
    }
    std::string Calls() { return State()->DoString("return calls").at(0).AsString(); }
    // DisposeLua is a coroutine, so it needs a live behaviour to run on. The host is a separate
    // object outside the canvas, and the two steps give the coroutine frames in which to finish.
    void Dispose() {
        auto* host = SceneObject::Create("cleaner")->AddComponent<platform::MonoBehaviour>();
        host->StartCoroutine(LuaInitGlobal::DisposeLua());
        Step();
        Step();
    }

    platform::Canvas* canvas_ = nullptr;
};

TEST_F(LuaHelpSkeletonTest, CallbacksRunAtEachCompletionAndGoOneAtATime) {
    StartLua();
    Publish("hero", MakeSkeleton("Hero"));
    State()->DoString(R"(
        LuaHelp.SkelAnimAddCallBack(hero, function() calls = calls .. 'a' end)
        LuaHelp.SkelAnimAddCallBack(hero, function() calls = calls .. 'b' end)
        hero.AnimationState:SetAnimation(0, 'attack', false)
    )");
    // Registrations are not merged by skeleton: two callbacks on the same hero make two entries.
    EXPECT_EQ(LuaHelp::_listSkelAnim.size(), 2u);
    // Scripts count the list from 1, so index 2 is the last of the two entries.
    EXPECT_TRUE(State()->DoString("return LuaHelp._listSkelAnim[2].sg == hero").at(0).AsBool());
    Step(0.25);
    Step(0.25);
    Step(0.25);
    EXPECT_EQ(Calls(), "");
    Step(0.25);  // 1.0 s: the attack's duration
    // Both callbacks run on the same completion, in the order they were registered.
    EXPECT_EQ(Calls(), "ab");
    Step(0.25);
    EXPECT_EQ(Calls(), "ab") << "a single play completes once";

    // Registered twice: a removal takes the first registration only.
    State()->DoString(
        "LuaHelp.SkelAnimRemoveCallBack(hero) hero.AnimationState:SetAnimation(0, 'idle', true)");
    EXPECT_EQ(LuaHelp::_listSkelAnim.size(), 1u);
    Step(0.25);
    Step(0.25);  // a loop of idle
    Step(0.25);
    Step(0.25);  // and another
    EXPECT_EQ(Calls(), "abbb");

    // The graphic's time scale speeds its animation: one idle loop in 0.25 s.
    State()->DoString("hero.timeScale = 2");
    Step(0.25);
    EXPECT_EQ(Calls(), "abbbb");

    // One registration is left, so the second removal finds nothing to remove and must pass
    // quietly.
    State()->DoString("LuaHelp.SkelAnimRemoveCallBack(hero) LuaHelp.SkelAnimRemoveCallBack(hero)");
    EXPECT_TRUE(LuaHelp::_listSkelAnim.empty());
    // At time scale 2 this step covers 1.0 s of animation, two idle loops, so a callback still
    // attached would show up in the text.
    Step(0.5);
    EXPECT_EQ(Calls(), "abbbb");
}

TEST_F(LuaHelpSkeletonTest, ClearingAllSkipsDestroyedSkeletonsButDropsEveryHandler) {
    StartLua();
    SkeletonGraphic* kept = MakeSkeleton("Kept");
    SkeletonGraphic* gone = MakeSkeleton("Gone");
    Publish("kept", kept);
    Publish("gone", gone);
    State()->DoString(R"(
        LuaHelp.SkelAnimAddCallBack(kept, function() calls = calls .. 'k' end)
        LuaHelp.SkelAnimAddCallBack(gone, function() calls = calls .. 'g' end)
        kept.AnimationState:SetAnimation(0, 'idle', true)
    )");
    // Immediate destruction makes the skeleton dead before the clearing starts, while its
    // registration has not been removed by any script call.
    platform::Object::DestroyImmediate(gone->gameObject());
    LuaHelp::ClearAllSkelAnimCallBack();
    EXPECT_TRUE(LuaHelp::_listSkelAnim.empty());
    EXPECT_EQ(kept->animationState()->listenerCount(), 0);
    // This is one full loop of idle on the kept skeleton, enough to add a 'k' if its handler had
    // survived.
    Step(0.5);
    EXPECT_EQ(Calls(), "");
}

// The state is disposed (not refused for held script functions) however the scene left the
// skeletons: all alive, all destroyed by the scene change, or some of each.
TEST_F(LuaHelpSkeletonTest, LuaDisposesAfterSkeletalCallbacksWereRegistered) {
    // The length of the vector sets how many skeletons a case makes, and each flag belongs to the
    // skeleton with the same index.
    struct Case {
        const char* name;
        std::vector<bool> destroyedBeforeDisposal;
    } cases[] = {
        {"alive", {false, false}},
        {"destroyed", {true, true}},
        {"mixed", {true, false}},
    };
    for (const Case& c : cases) {
        StartLua();
        std::vector<SkeletonGraphic*> skeletons;
        for (std::size_t i = 0; i < c.destroyedBeforeDisposal.size(); ++i) {
            skeletons.push_back(MakeSkeleton("Skeleton" + std::to_string(i)));
            Publish("skel", skeletons.back());
            State()->DoString("LuaHelp.SkelAnimAddCallBack(skel, function() calls = calls .. 'x' end)");
        }
        for (std::size_t i = 0; i < skeletons.size(); ++i)
            if (c.destroyedBeforeDisposal[i]) platform::Object::DestroyImmediate(skeletons[i]->gameObject());
        // Holding the state here keeps it alive past its disposal, so disposed() can still be
        // asked afterwards.
        auto state = State();
        // Cleared so that the check below sees only what is logged from the disposal on, not
        // messages from set-up or an earlier case.
        log_->Clear();
        Dispose();
        EXPECT_TRUE(state->disposed()) << c.name;
        EXPECT_FALSE(log_->Contains("reference(s) to script functions")) << c.name;
        EXPECT_TRUE(LuaHelp::_listSkelAnim.empty()) << c.name;
        // Only surviving skeletons may be looked at, since the pointers to the destroyed ones are
        // no longer valid.
        for (std::size_t i = 0; i < skeletons.size(); ++i)
            if (!c.destroyedBeforeDisposal[i]) {
                EXPECT_EQ(skeletons[i]->animationState()->listenerCount(), 0) << c.name;
            }
        // Destroying the canvas takes the surviving skeletons under it along, and the null pointer
        // makes the next case build a new one.
        if (canvas_) platform::Object::DestroyImmediate(canvas_->gameObject());
        canvas_ = nullptr;
    }
}

}  // namespace
}  // namespace slg
