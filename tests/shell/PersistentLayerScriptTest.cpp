// PersistentLayer with a live Lua state: the scripts' start-up frames, touch tracking on colliders with
// and without a script behaviour, the back key, rotation reports with and without notches, the
// heartbeat answer's round trip, pause and quit.
#include <gtest/gtest.h>

#include "luahost/LuaBehaviour.h"
#include "luahost/LuaInitGlobal.h"
#include "net/DC.h"
#include "platform/lua/LuaState.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/base/Application.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Input.h"
#include "platform/runtime/Screen.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "shell/PersistentLayer.h"
#include "support/EngineFixture.h"
#include "support/HudRecorder.h"

namespace slg {
namespace {

// Drives PersistentLayer frame by frame through Step, with fed input and screen values, and reads
// the outcome from Lua globals. SetUp defines small script handlers that count or list their
// calls, binds them, and then fetches the layer. Tests empty those lists between phases, so each
// check sees just the reports of its own phase. Calls made on the script HUD are read from the
// recorder instead, which also gives access to the Lua state.
class PersistentLayerScriptTest : public test::EngineFixture {
  protected:
    void SetUp() override {
        test::EngineFixture::SetUp();
        recorder_ = std::make_unique<test::HudRecorder>();
        // These functions must exist before ReadBoundGlobals below, which takes the handlers from
        // the globals. InitLua is different: a test can redefine it later and the new version
        // runs.
        lua().DoString(R"lua(
            touches, escapes, rotations, focus, starts = {}, 0, {}, {}, 0
            function onBtn(tag) touches[#touches + 1] = tag end
            function LuaEscape() escapes = escapes + 1 end
            function LuaScreenOrientation(text) rotations[#rotations + 1] = text end
            function LuaFocusChanged(f) focus[#focus + 1] = f end
            function InitLua() starts = starts + 1 end
        )lua");
        LuaInitGlobal::ReadBoundGlobals();
        layer_ = PersistentLayer::Instance();
    }
    void TearDown() override {
        // Handlers are dropped first, while the recorder that gives access to the Lua state is
        // still there.
        LuaInitGlobal::ClearNativeRef();
        recorder_.reset();
        DC::isLogin = false;
        platform::Application::ResetForTests();
        platform::Screen::ResetForTests();
        test::EngineFixture::TearDown();
    }
    platform::LuaState& lua() { return recorder_->lua(); }
    // Runs "return <name>" as a chunk and takes its first result.
    platform::Value Global(const char* name) { return lua().DoString(std::string("return ") + name).at(0); }
    // Gives an empty list when the global is not a list, and writes booleans as "true" and "false"
    // so that the focus reports can be compared as text.
    std::vector<std::string> Texts(const char* name) {
        std::vector<std::string> out;
        const auto value = Global(name);
        if (value.isList()) {
            for (const auto& v : value.AsList())
                out.push_back(v.isBool() ? (v.AsBool() ? "true" : "false") : v.AsString());
        }
        return out;
    }

    // A camera at the origin looking along +z, and a box straight ahead in `layer`.
    platform::SceneObject* Box(int layer, bool scripted) {
        // Made once per test and shared by later boxes; the tag is what lets Camera::main() find
        // it.
        if (!platform::Camera::main()) {
            auto* eye = platform::SceneObject::Create("Main Camera");
            eye->SetTag("MainCamera");
            eye->AddComponent<platform::Camera>();
        }
        auto* box = platform::SceneObject::Create("Box");
        box->SetLayer(layer);
        box->transform()->SetPosition({0, 0, 10});
        // Centred on z = 10 with edges of 4, the box covers x and y from -2 to 2, so a ray through
        // the middle of the screen hits it and one near the corner does not.
        box->AddComponent<platform::BoxCollider>()->SetSize({4, 4, 4});
        // The behaviour is what makes a collider touchable for the scripts; without it a hit gives
        // no touch calls.
        if (scripted) box->AddComponent<LuaBehaviour>();
        return box;
    }
    void PressHoldRelease(const platform::Vector2& at, int heldFrames) {
        platform::Input::FeedMousePosition(at);
        platform::Input::FeedMouseButton(0, true);
        // Runs heldFrames + 1 steps with the button down, because the first one is the press
        // itself. With heldFrames = 2 that makes one onMouseDown and two onMouseMove, and the step
        // after the release gives onMouseUp.
        for (int i = 0; i <= heldFrames; ++i) Step();
        platform::Input::FeedMouseButton(0, false);
        Step();
    }

    std::unique_ptr<test::HudRecorder> recorder_;
    PersistentLayer* layer_ = nullptr;
};

TEST_F(PersistentLayerScriptTest, StartUpChunkRunsEachFrameUntilEndInitLua) {
    Step();  // the first frame reports the starting orientation
    EXPECT_EQ(Global("starts").AsInt(), 0);
    EXPECT_EQ(Texts("rotations").size(), 1u);
    lua().DoString("rotations = {}");
    // From here each frame runs the start-up chunk once, so three steps make three starts until
    // EndInitLua stops it.
    layer_->StartInitLua();
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_EQ(Global("starts").AsInt(), 3);
    layer_->EndInitLua();
    Step();
    EXPECT_EQ(Global("starts").AsInt(), 3);
    // Reports the orientation right after, though the screen did not change.
    ASSERT_EQ(Texts("rotations").size(), 1u);
    EXPECT_NE(Texts("rotations")[0].find("\"orientation\":3,"), std::string::npos);
}

TEST_F(PersistentLayerScriptTest, AnErrorInTheStartUpChunkEndsThatFramesStep) {
    Step();
    lua().DoString("rotations = {} function InitLua() error('not yet') end");
    layer_->StartInitLua();
    // Differs from the real orientation, so the next frame would report a rotation if it got that
    // far.
    layer_->orientation = platform::ScreenOrientation::AutoRotation;  // a report is due
    Step();
    EXPECT_TRUE(log_->Contains("not yet"));
    // The start-up chunk runs before the rotation check within a frame. Its error skips the check,
    // and the report stays due until the first frame without an error, which delivers it once.
    EXPECT_TRUE(Texts("rotations").empty());
    lua().DoString("function InitLua() end");
    Step();
    EXPECT_EQ(Texts("rotations").size(), 1u);
}

TEST_F(PersistentLayerScriptTest, TouchesReachOnlyScriptedCollidersInTheMask) {
    const platform::Vector2 centre(640, 360);
    struct Case {
        const char* what;
        int layer;
        bool scripted;
        platform::Vector2 at;
        // Expected calls in order; an empty list means that the press reached no script at all.
        std::vector<std::string> touches;
    };
    const std::vector<Case> cases = {
        {"scripted box", 0, true, centre, {"onMouseDown", "onMouseMove", "onMouseMove", "onMouseUp"}},
        {"box without a behaviour", 0, false, centre, {}},
        {"press on empty ground", 0, true, {5, 5}, {}},
        {"box in a layer outside the mask", 5, true, centre, {}},
        {"box in layer 20", 20, true, centre, {"onMouseDown", "onMouseMove", "onMouseMove", "onMouseUp"}},
    };
    for (const auto& c : cases) {
        lua().DoString("touches = {}");
        auto* box = Box(c.layer, c.scripted);
        Step();
        PressHoldRelease(c.at, 2);
        EXPECT_EQ(Texts("touches"), c.touches) << c.what;
        // Holds in every case, also where nothing was hit: after the release no object may stay
        // selected and no touch may stay active.
        EXPECT_FALSE(layer_->selectedObj) << c.what;
        EXPECT_FALSE(layer_->isTouch) << c.what;
        // The next case puts its box in the same place, so this one has to be gone first or it
        // could take the touch.
        platform::Object::Destroy(box);
        Step();
    }
}

TEST_F(PersistentLayerScriptTest, TheBackKeyHeldForManyFramesReachesTheScriptOnce) {
    platform::Input::FeedKey(platform::KeyCode::Escape, true);
    for (int i = 0; i < 20; ++i) Step();
    // The key counts on the change from up to down, not per frame held; it must be released for a
    // frame before a second press counts.
    EXPECT_EQ(Global("escapes").AsInt(), 1);
    platform::Input::FeedKey(platform::KeyCode::Escape, false);
    Step();
    platform::Input::FeedKey(platform::KeyCode::Escape, true);
    Step();
    EXPECT_EQ(Global("escapes").AsInt(), 2);
    // The Lua function LuaEscape still exists, but the layer reaches it through the bound
    // reference, so clearing that is enough to silence the key.
    LuaInitGlobal::ClearNativeRef();  // no handler: the key is ignored
    platform::Input::FeedKey(platform::KeyCode::Escape, false);
    Step();
    platform::Input::FeedKey(platform::KeyCode::Escape, true);
    Step();
    EXPECT_EQ(Global("escapes").AsInt(), 2);
}

TEST_F(PersistentLayerScriptTest, RotationReportsCarryTheNotch) {
    Step();
    lua().DoString("rotations = {}");
    // A display with a cutout and a narrower safe area: the first cutout is the notch.
    platform::Screen::SetCutouts({platform::Rect(0, 260, 90, 200)});
    platform::Screen::SetSafeArea(platform::Rect(90, 0, 1190, 720));
    platform::Screen::SimulateDeviceOrientation(platform::ScreenOrientation::LandscapeRight);
    Step();
    ASSERT_EQ(Texts("rotations").size(), 1u);
    std::string text = Texts("rotations")[0];
    EXPECT_NE(text.find("\"orientation\":4,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"width\":"), std::string::npos) << text;
    // Rules out a zero width, which is what a report without a notch carries.
    EXPECT_EQ(text.find("\"width\":0,"), std::string::npos) << text;
    EXPECT_FALSE(log_->Messages(platform::LogType::Log).empty());
    EXPECT_TRUE(log_->Contains("UpdateRotate,Screen.cutouts.Length=1,"));

    // iOS without cutouts but with a narrower safe area: a third of the missing width.
    platform::Screen::ResetForTests();
    platform::Application::SetPlatform(platform::RuntimePlatform::IPhonePlayer);
    platform::Screen::SetSafeArea(platform::Rect(132, 0, 1280 - 132, 720));
    // The platform and the safe area must be set before this call, which works out isIosLiuhai.
    // The pair of calls also makes the next frame report the orientation again.
    layer_->StartInitLua();
    EXPECT_TRUE(layer_->isIosLiuhai);
    layer_->EndInitLua();
    lua().DoString("rotations = {}");
    Step();
    ASSERT_EQ(Texts("rotations").size(), 1u);
    text = Texts("rotations")[0];
    // The safe area is 1148 wide, so 1280 - 1148 = 132 is missing and a third of it is 44. The
    // centre is half of that, 22, and the height is the full 720.
    EXPECT_NE(text.find("\"width\":44,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"center_x\":22,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"height\":720,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"deltax\":44\r\n"), std::string::npos) << text;
}

TEST_F(PersistentLayerScriptTest, PongReportsTheRoundTripAndPauseAndQuitReachTheirHandlers) {
    layer_->goPing = false;
    // Pong subtracts this from the current local time, so an answer of exactly 1234 needs the
    // clock to stand still between the two lines.
    layer_->pingTime = DC::GetLocalTime() - 1234;
    layer_->Pong();
    EXPECT_EQ(recorder_->CallsOf("OnPongTime"), std::vector<std::string>{"OnPongTime(1234)"});
    EXPECT_TRUE(layer_->goPing);

    platform::Engine::SetApplicationPaused(true);
    platform::Engine::SetApplicationPaused(false);
    // The handler receives focus, the opposite of paused: pausing sends false and resuming sends
    // true.
    EXPECT_EQ(Texts("focus"), (std::vector<std::string>{"false", "true"}));

    platform::Engine::NotifyApplicationQuit();
    EXPECT_TRUE(layer_->BApplicationQuit);
    EXPECT_FALSE(DC::Instance().webSocket);
}

}  // namespace
}  // namespace slg
