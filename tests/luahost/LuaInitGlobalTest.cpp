// The Lua environment: the script loader over bundles, initialisation with the main chunk and the
// bound globals, dropping native references, disposal over frames, the scene test and atlas requests.
#include "luahost/LuaInitGlobal.h"

#include <gtest/gtest.h>

#include "LuaHostFixture.h"
#include "assets/AB.h"
#include "assets/AssetBundleHelper.h"
#include "luahost/LuaBehaviour.h"
#include "luahost/LuaHelp.h"
#include "luahost/LuaScriptLoader.h"
#include "platform/core/Singleton.h"
#include "platform/lua/LuaError.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/tween/DOTween.h"
#include "startup/LD.h"

namespace slg {
namespace {

using platform::LuaError;
using platform::LuaFunction;

// A native field of another class that takes a bound global, as DC.luaWsData does.
platform::LuaFunction foreignField;
// Runs during static initialisation, so the field is registered before any test calls InitLua. The
// bool exists only to give the call an initialiser to run in. Definitions in one source file
// initialise in order, so foreignField must stay above this line.
const bool foreignBound = LuaInitGlobal::BindGlobal("DMProcessData", &foreignField);

// A small main script whose effects can be read back from globals. LoadPB and LoadManager append
// to trace, which shows both their order and how often they ran. LoadManager has no fallback for a
// nil trace, so it raises an error unless LoadPB ran first.
const char* const kLuaMain = R"(
    LuaMain = {}
    LuaMain.__index = LuaMain
    function LuaMain:new(o) o = o or {}; setmetatable(o, LuaMain); return o end
    function LuaMain:LoadPB() trace = (trace or '') .. 'LoadPB;' end
    function LuaMain:LoadManager() trace = trace .. 'LoadManager;' end
    function LuaEscape() escapes = (escapes or 0) + 1 end
    function LuaFocusChanged(focus) lastFocus = focus end
    function DMProcessData(api, data) lastApi = api end
)";

// Reads results back by evaluating Lua in whichever state LuaBehaviour holds at that moment. Tests
// call InitLua themselves, because the bundles it loads from must be written first.
class LuaInitGlobalTest : public test::LuaHostFixture {
  protected:
    void WithMain(const std::string& bundle = "script") {
        Updated(bundle, Scripts({{"LuaMain.lua", kLuaMain}}));
    }
    std::shared_ptr<platform::LuaState> State() { return LuaBehaviour::luaEnv(); }
    // The state is looked up on each call, so after InitLua(true) this evaluates in the new one.
    // The added "return" makes a variable yield a value even when it is nil, which front() needs.
    platform::Value Eval(const std::string& expression) {
        return State()->DoString("return " + expression).front();
    }
    // Returns the message of the error that require raises. ADD_FAILURE does not leave the
    // function, so a require that succeeds is recorded as a failure and the test goes on with an
    // empty message.
    std::string RequireError(const std::string& name) {
        try {
            State()->DoString("require '" + name + "'");
        } catch (const LuaError& e) {
            return e.message();
        }
        ADD_FAILURE() << "require '" << name << "' did not fail";
        return {};
    }
};

TEST_F(LuaInitGlobalTest, RequireNamesMapToBundlesAndChunkNames) {
    WithMain();
    // This is the same bundle file that WithMain wrote, so LuaMain.lua has to be listed again.
    Updated("script", Scripts({{"LuaMain.lua", kLuaMain},
                               {"Common.lua", "return 'common from script'"},
                               {"Broken.lua", "local x = nil\nreturn x.field"}}));
    // Common is in both bundles with different text, so its result tells which bundle was searched
    // first.
    Packaged("script_luac",
             Scripts({{"Common.lua", "return 'common from luac'"}, {"Only.lua", "return 'only in luac'"}}));
    // The leading newline in Fails.lua puts error() on the second line, hence the "Fails.lua:2:"
    // expected below.
    Packaged("ui", Scripts({{"Login.lua", "return 'login'"}, {"Fails.lua", "\nerror('login failed')"}}));
    LuaInitGlobal::InitLua(true);
    EXPECT_EQ(LuaInitGlobal::STR_AB_SCRIPT_NAME, "script");
    // The part before the slash picks the bundle, here "ui", and the rest becomes the asset
    // "Login.lua". Names without a slash go to the script bundles.
    EXPECT_EQ(Eval("require 'ui/Login'").AsString(), "login");
    EXPECT_EQ(Eval("require 'Common'").AsString(), "common from script");
    EXPECT_EQ(Eval("require 'Only'").AsString(), "only in luac");  // missing in "script": "script_luac"
    // The asset name is the chunk's file name in error messages.
    EXPECT_NE(RequireError("Broken").find("Broken.lua:2:"), std::string::npos);
    EXPECT_NE(RequireError("ui/Fails").find("Fails.lua:2: login failed"), std::string::npos);
    const std::string missing = RequireError("Nowhere");
    EXPECT_NE(missing.find("module 'Nowhere' not found"), std::string::npos) << missing;
    // Bundle names from scripts are checked before any path is made of them.
    const std::string outside = RequireError("../etc/passwd");
    EXPECT_NE(outside.find("bundle"), std::string::npos) << outside;
}

// The main chunk is found only in "script_luac", which then becomes the first bundle for plain
// names. Common is therefore taken from there although "script" has one too.
TEST_F(LuaInitGlobalTest, WithoutLuaMainInScriptPlainNamesGoToScriptLuacFirst) {
    Updated("script", Scripts({{"Common.lua", "return 'common from script'"}}));
    Packaged("script_luac",
             Scripts({{"LuaMain.lua", kLuaMain}, {"Common.lua", "return 'common from luac'"}}));
    LuaInitGlobal::InitLua(true);
    EXPECT_EQ(LuaInitGlobal::STR_AB_SCRIPT_NAME, "script_luac");
    EXPECT_EQ(Eval("require 'Common'").AsString(), "common from luac");
    auto source = LuaScriptLoader::SourceOf("Common");
    // The first entry is the current STR_AB_SCRIPT_NAME and the second is the fallback. After the
    // switch both are the same bundle.
    EXPECT_EQ(source.bundles, (std::vector<std::string>{"script_luac", "script_luac"}));
    // Never set back within the process.
    WithMain();
    LuaInitGlobal::InitLua(true);
    EXPECT_EQ(LuaInitGlobal::STR_AB_SCRIPT_NAME, "script_luac");
}

TEST_F(LuaInitGlobalTest, InitLuaRunsTheMainChunkAndBindsTheGlobals) {
    WithMain();
    // False still initialises here, because isInit starts out false.
    LuaInitGlobal::InitLua(false);
    EXPECT_TRUE(LuaInitGlobal::isInit);
    EXPECT_EQ(Eval("trace").AsString(), "LoadPB;LoadManager;");
    // The metatable shows that luaM was made by LuaMain:new and is not the LuaMain table itself.
    EXPECT_TRUE(Eval("getmetatable(luaM) == LuaMain").AsBool());
    const auto messages = log_->Messages(platform::LogType::Log);
    std::vector<std::string> steps;
    for (const auto& m : messages)
        if (m.find("Init Lua") != std::string::npos) steps.push_back(m);
    // The first word after the equals signs is False before initialisation and True when
    // InitLua(false) is called again afterwards, as a later test checks.
    EXPECT_EQ(steps,
              (std::vector<std::string>{"Go Init Lua ==============False#False",
                                        "Start Init Lua ==============", "Init Lua end =============="}));
    // Globals the script defines are bound; the others stay none.
    ASSERT_TRUE(LuaInitGlobal::luaKeyEscape);
    ASSERT_TRUE(LuaInitGlobal::LuaFocusChanged);
    ASSERT_TRUE(foreignField);
    EXPECT_FALSE(LuaInitGlobal::luaBlurCallBack);
    EXPECT_FALSE(LuaInitGlobal::luaOnUpdateFail);
    LuaInitGlobal::luaKeyEscape.Call();
    LuaInitGlobal::LuaFocusChanged.Call(true);
    foreignField.Call(115, std::string("\x01\x02", 2));
    EXPECT_EQ(Eval("escapes").AsInt(), 1);
    EXPECT_TRUE(Eval("lastFocus").AsBool());
    EXPECT_EQ(Eval("lastApi").AsInt(), 115);
    // The modules are there to require.
    EXPECT_EQ(Eval("type(require 'rapidjson')").AsString(), "table");
}

TEST_F(LuaInitGlobalTest, InitLuaFalseAfterInitDoesNothingAndTrueReplacesTheState) {
    WithMain();
    LuaInitGlobal::InitLua(true);
    // This shared pointer keeps the first state alive after InitLua(true) replaces it, which the
    // last two checks rely on.
    auto first = State();
    // The marker is set by hand in this state only, so finding it nil later proves that a new
    // state is in use.
    first->DoString("marker = 'first'");
    LuaInitGlobal::InitLua(false);
    EXPECT_EQ(State(), first);
    EXPECT_TRUE(log_->Contains("Go Init Lua ==============True#False"));
    EXPECT_EQ(Eval("trace").AsString(), "LoadPB;LoadManager;");  // not run again
    LuaInitGlobal::InitLua(true);
    EXPECT_NE(State(), first);
    EXPECT_TRUE(Eval("marker == nil").AsBool());
    // The first state is replaced, not disposed: whoever holds it can still use it.
    EXPECT_FALSE(first->disposed());
    EXPECT_EQ(first->DoString("return marker").front().AsString(), "first");
}

TEST_F(LuaInitGlobalTest, AScriptMayStartTheScriptsAfreshFromInsideACall) {
    WithMain();
    LuaInitGlobal::InitLua(true);
    // The function replaces the state it is running in and then returns a string, so getting the
    // string back shows that execution carried on in the old state.
    State()->DoString("function restart() LuaInitGlobal.InitLua(true); return 'still running' end");
    // State() gives a temporary owner that is gone after this statement, and a LuaFunction does
    // not keep its state alive. Holding the state in a local here would make the last alive()
    // check fail.
    LuaFunction restart = State()->GetGlobalFunction("restart");
    EXPECT_EQ(restart.Call().AsString(), "still running");  // its state outlived the call
    EXPECT_TRUE(restart.alive());
    Step();  // the replaced state's last owner lets go at the frame start
    EXPECT_FALSE(restart.alive());
    EXPECT_EQ(Eval("trace").AsString(), "LoadPB;LoadManager;");  // the new state ran the main chunk
}

TEST_F(LuaInitGlobalTest, ClearNativeRefSilencesEveryCallback) {
    WithMain();
    LuaInitGlobal::InitLua(true);
    float tweened = 0;
    // Runs from 0 to 1 over five seconds. If it were completed instead of killed, tweened would
    // end at 1.
    platform::DOTween::To<float>([&] { return tweened; }, [&](float v) { tweened = v; }, 1.0f, 5.0f);
    ASSERT_EQ(platform::DOTween::TotalActiveTweens(), 1);
    const int before = State()->NativeFunctionRefCount();
    // The three are LuaEscape, LuaFocusChanged and DMProcessData, the functions in kLuaMain that
    // have a native field bound to them.
    EXPECT_GE(before, 3);
    LuaInitGlobal::ClearNativeRef();
    for (const auto& [global, field] : LuaInitGlobal::BoundGlobals()) EXPECT_FALSE(*field) << global;
    // Zero also covers foreignField, which belongs to no class here and is reached only through
    // its registration.
    EXPECT_EQ(State()->NativeFunctionRefCount(), 0);
    EXPECT_EQ(platform::DOTween::TotalActiveTweens(), 0);
    Step();
    EXPECT_FLOAT_EQ(tweened, 0.0f);  // killed, not completed
    // A back key or an inbound message now reaches nothing: callers skip none.
    if (LuaInitGlobal::luaKeyEscape) LuaInitGlobal::luaKeyEscape.Call();
    // A call that got through would have set escapes to 1.
    EXPECT_TRUE(Eval("escapes == nil").AsBool());
}

class DisposeLuaTest : public LuaInitGlobalTest {
  protected:
    // DisposeLua is a coroutine, so it needs a component to run on and frames to advance it. For
    // tests that check only the outcome, this starts it and steps two frames, one more than the
    // plain disposal below needs.
    void RunDisposal() {
        auto* host = platform::SceneObject::Create("cleaner")->AddComponent<platform::MonoBehaviour>();
        host->StartCoroutine(LuaInitGlobal::DisposeLua());
        Step();
        Step();
    }
};

TEST_F(DisposeLuaTest, DisposalOverFramesUnloadsBundlesAndDisposesTheState) {
    WithMain();
    LuaInitGlobal::InitLua(true);
    // Keeps the state object readable after the host has let go of it, so disposed() can still be
    // asked.
    auto state = State();
    auto* proto = platform::SceneObject::Create("ProtoDataUpdate(Clone)");
    // The Ref turns false once the object is destroyed, whereas the raw pointer could not be
    // checked.
    platform::Ref<platform::SceneObject> protoRef(proto);
    auto* host = platform::SceneObject::Create("cleaner")->AddComponent<platform::MonoBehaviour>();
    host->StartCoroutine(LuaInitGlobal::DisposeLua());
    // Native references are gone at once; the rest waits for the end of the frame.
    EXPECT_FALSE(LuaInitGlobal::luaKeyEscape);
    EXPECT_FALSE(state->disposed());
    EXPECT_FALSE(platform::Singleton<AssetBundleHelper>::Instance().assetBundleMap.empty());
    Step();
    EXPECT_TRUE(state->disposed());
    EXPECT_FALSE(LuaBehaviour::HasLuaEnv());
    EXPECT_FALSE(protoRef);
    EXPECT_TRUE(platform::Singleton<AssetBundleHelper>::Instance().assetBundleMap.empty());
    EXPECT_TRUE(log_->Contains("Hotupdate AB清理完成"));
}

TEST_F(DisposeLuaTest, AHeldFunctionRefusesDisposalAndTheStateIsDroppedAnyway) {
    WithMain();
    LuaInitGlobal::InitLua(true);
    // ClearNativeRef does not know this local reference, so one script function is still
    // referenced when disposal is tried.
    LuaFunction held = State()->GetGlobalFunction("LuaEscape");
    RunDisposal();
    EXPECT_TRUE(log_->Contains("1 reference(s) to script functions"));
    EXPECT_TRUE(log_->Contains("Hotupdate AB清理完成"));
    EXPECT_FALSE(LuaBehaviour::HasLuaEnv());
    // Without the isLog setting a refusal is only logged: clean-up runs to its end and
    // sChangeScene keeps its value. The next test covers the other branch.
    EXPECT_FALSE(log_->Contains("注意：正式出包时这里要关闭"));
    EXPECT_EQ(LuaHelp::sChangeScene, "StartScene");
    // The state went with its last owner: the held function is skipped, not a crash.
    EXPECT_FALSE(held.alive());
    EXPECT_TRUE(held.Call().isNil());
}

TEST_F(DisposeLuaTest, WithFullLoggingARefusedDisposalKeepsTheStateAndBlocksTheSceneChange) {
    WithMain();
    const std::string dialog = R"({"name": "TipUpdate", "components": [{"type": "TipUpdate"}],
                                   "children": [{"name": "btnContinue"}, {"name": "btnExit"}, {"name": "btnHelp"}]})";
    // The refusal shows this prefab as a dialog. Its third button, btnHelp, lets the test tell
    // hidden buttons from untouched ones.
    Packaged("pf", {{"TipUpdate.prefab", test::ToBytes(dialog)}});
    LuaInitGlobal::InitLua(true);
    // This value turns a refused disposal into a stop: the state stays in place, the final
    // clean-up message is not logged and the dialog appears.
    LD::SetItem("isLog", "4");
    auto state = State();
    LuaFunction held = state->GetGlobalFunction("LuaEscape");
    RunDisposal();
    EXPECT_TRUE(log_->Contains("reference(s) to script functions"));
    EXPECT_TRUE(log_->Contains("注意：正式出包时这里要关闭"));
    EXPECT_FALSE(log_->Contains("Hotupdate AB清理完成"));
    EXPECT_EQ(LuaHelp::sChangeScene, "tttt");
    EXPECT_EQ(LuaBehaviour::luaEnv(), state);
    EXPECT_FALSE(state->disposed());
    // The dialog stays up without its way on.
    platform::SceneObject* shown = platform::SceneObject::Find("TipUpdate(Clone)");
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->transform()->Find("btnContinue")->gameObject()->activeSelf());
    EXPECT_FALSE(shown->transform()->Find("btnExit")->gameObject()->activeSelf());
    EXPECT_TRUE(shown->transform()->Find("btnHelp")->gameObject()->activeSelf());
}

TEST_F(LuaInitGlobalTest, JudgeSceneCachesTheFirstSceneName) {
    LuaInitGlobal::sn = "";
    EXPECT_TRUE(LuaInitGlobal::JudgeScene());  // the empty name is in every text
    // With no cached name, the next JudgeScene call reads the name of the current scene.
    LuaInitGlobal::sn.reset();
    platform::SceneManager::RegisterSource("ArtEditorScene",
                                           [] { return std::string(R"({"objects": []})"); });
    platform::SceneManager::LoadScene("ArtEditorScene");
    Step();
    EXPECT_TRUE(LuaInitGlobal::JudgeScene());
    EXPECT_EQ(*LuaInitGlobal::sn, "ArtEditorScene");
    platform::SceneManager::RegisterSource("Battle", [] { return std::string(R"({"objects": []})"); });
    platform::SceneManager::LoadScene("Battle");
    Step();
    EXPECT_TRUE(LuaInitGlobal::JudgeScene());  // still the cached name
    LuaInitGlobal::sn = "Battle";
    // The cached name is looked for inside a fixed text, and "Battle" does not occur in it.
    EXPECT_FALSE(LuaInitGlobal::JudgeScene());
    platform::SceneManager::UnregisterSource("ArtEditorScene");
    platform::SceneManager::UnregisterSource("Battle");
}

test::Bytes AtlasTexture() {
    return test::SolidPng(8, 8, 0xff0000ff);
}

TEST_F(LuaInitGlobalTest, AtlasRequestsAreAnsweredWhileTheComponentIsEnabled) {
    const std::string atlas = R"({"sprites": [{"name": "sword", "rect": [0, 0, 4, 4]}]})";
    // For "Hero_Icons" the bundle is the part before "_" in lower case, "hero", while the assets
    // carry the whole tag. The sprite's 4 by 4 rectangle fits inside the 8 by 8 texture.
    Packaged("hero", {{"Hero_Icons.png", AtlasTexture()}, {"Hero_Icons.atlas", test::ToBytes(atlas)}});
    Packaged("shop", {{"Shop.png", AtlasTexture()}, {"Shop.atlas", test::ToBytes(atlas)}});
    auto* object = platform::SceneObject::Create("lua init");
    auto* component = object->AddComponent<LuaInitGlobal>();
    std::vector<std::string> answers;
    auto callback = [&](platform::AssetRef<platform::SpriteAtlas> found) {
        answers.push_back(found ? found->name() + ":" + std::to_string(found->spriteCount()) : "none");
    };
    EXPECT_TRUE(platform::SpriteAtlasManager::RequestAtlas("Hero_Icons", callback));
    EXPECT_TRUE(platform::SpriteAtlasManager::RequestAtlas("Shop", callback));  // no "_": the whole tag
    // The bundle exists but holds no such atlas. The request still counts as handled, and the
    // callback receives an empty reference.
    EXPECT_TRUE(platform::SpriteAtlasManager::RequestAtlas("Hero_Missing", callback));
    // No frame was stepped, so the callbacks ran inside RequestAtlas.
    ASSERT_EQ(answers.size(), 3u);
    // Only the part from the colon on is compared, which leaves the atlas name open. An answer of
    // "none" has no colon, so substr would throw and fail the test.
    EXPECT_EQ(answers[0].substr(answers[0].find(':')), ":1");
    EXPECT_EQ(answers[1].substr(answers[1].find(':')), ":1");
    EXPECT_EQ(answers[2], "none");
    component->SetEnabled(false);
    // Disabling the component withdraws its handler, so the request returns false and the callback
    // is not run.
    EXPECT_FALSE(platform::SpriteAtlasManager::RequestAtlas("Hero_Icons", callback));
    EXPECT_EQ(answers.size(), 3u);
}

}  // namespace
}  // namespace slg
