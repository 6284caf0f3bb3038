// HUD: every operation reaches the scripts' g_HUD as a method call with its arguments (or mal.sdkCallBack
// and LEnum), the loading flags follow the overlays, and nothing is called before a Lua state exists.
#include "shell/HUD.h"

#include <gtest/gtest.h>

#include <functional>

#include "luahost/LuaBehaviour.h"
#include "platform/lua/LuaError.h"
#include "platform/lua/LuaState.h"
#include "support/EngineFixture.h"
#include "support/HudRecorder.h"

namespace slg {
namespace {

// Checks the bridge from HUD to the scripts by letting a recorder stand in for g_HUD and comparing
// the text of the calls it receives. HUD is a process-wide instance with a static loading flag, so
// a flag set by one test would leak into the next; TearDown therefore resets it before the engine
// fixture goes down. The recorder brings the Lua state with it, so a test that needs to run
// without a state must act before creating one.
class HUDTest : public test::EngineFixture {
  protected:
    void TearDown() override {
        HUD::ResetForTests();
        test::EngineFixture::TearDown();
    }
};

TEST_F(HUDTest, EveryOperationCallsTheScriptsWithItsArguments) {
    test::HudRecorder recorder;
    auto& hud = HUD::Instance();
    struct Case {
        std::function<void()> call;
        // The call as the recorder writes it: strings in quotes, numbers bare, floats with two
        // decimals. It shows that ShowReconnect turns "1" into a number but passes "x7" on as a
        // string.
        std::string expected;
        // Depends on the order of the cases, since the flag carries over: ShowLoading sets it, and
        // the CloseLoading that follows clears it again.
        bool loadingAfter;
    };
    const Case cases[] = {
        {[&] { hud.ShowTip("hello"); }, "ShowTip('hello')", false},
        {[&] { hud.ShowTip("Tip", "Welcome"); }, "ShowTip('text of Tip.Welcome')", false},
        {[&] { hud.SDKCall("{\"cmd\":\"onLogout\"}"); }, "sdkCallBack('{\"cmd\":\"onLogout\"}')", false},
        {[&] { hud.Logout(); }, "Logout()", false},
        {[&] { hud.OnConnectOpen(1); }, "OnConnectOpen(1)", false},
        {[&] { hud.ShowReconnect("1", "Socket disconnect"); }, "ShowReconnect(1,'Socket disconnect')", false},
        {[&] { hud.ShowReconnect("x7", "odd"); }, "ShowReconnect('x7','odd')", false},
        {[&] { hud.ReconnectFailed(); }, "ReconnectFailed()", false},
        {[&] { hud.ShowLoading("wait"); }, "ShowLoading('wait')", true},
        {[&] { hud.CloseLoading(); }, "CloseLoading()", false},
        {[&] { hud.ShowLoadingPure("pure", 1.5f, 30.0f); }, "ShowLoadingPure('pure',1.50,30.00)", true},
        {[&] { hud.CloseLoadingPure(); }, "CloseLoadingPure()", false},
        {[&] { hud.OnSocketError("WebSocket OnError!"); }, "OnSocketError('WebSocket OnError!')", false},
        {[&] { hud.OnPongTime(int64_t{9007199254740993}); }, "OnPongTime(9007199254740993)", false},
        {[&] { hud.SetLogState(); }, "SetLogState()", false},
    };
    for (const auto& c : cases) {
        recorder.Clear();
        c.call();
        // Compares the whole list, so a second call made by the same operation would fail too.
        EXPECT_EQ(recorder.Calls(), std::vector<std::string>{c.expected});
        EXPECT_EQ(HUD::isShowLoading, c.loadingAfter) << c.expected;
    }
}

TEST_F(HUDTest, WithoutAStateOrAScriptHudNothingIsCalled) {
    ASSERT_FALSE(LuaBehaviour::HasLuaEnv());
    HUD::Instance().ShowLoading("early");  // the flag still follows the overlay
    EXPECT_TRUE(HUD::isShowLoading);
    EXPECT_FALSE(LuaBehaviour::HasLuaEnv());  // no state is made just to find nobody there

    test::HudRecorder recorder;
    // Now there is a state, but the globals HUD calls into are gone; each operation must find nil
    // and return quietly.
    recorder.lua().DoString("g_HUD = nil mal = nil LEnum = nil");
    HUD::Instance().OnConnectOpen(0);
    HUD::Instance().SDKCall("{}");
    HUD::Instance().ShowTip("a", "b");
    EXPECT_TRUE(recorder.Calls().empty());
}

TEST_F(HUDTest, AScriptErrorReachesTheCaller) {
    test::HudRecorder recorder;
    // Replaces the recorder's method, so the error is raised inside the script and has to come out
    // through the C++ call.
    recorder.lua().DoString("function g_HUD:ShowTip(text) error('no tips here') end");
    EXPECT_THROW(HUD::Instance().ShowTip("x"), platform::LuaError);
}

}  // namespace
}  // namespace slg
