// PersistentLayer on a manual clock against the local game server: the heartbeat's rhythm with and
// without answers and under a loading overlay, registration, the touch mask, rotation reports and the
// incremental start-up flags.
#include "shell/PersistentLayer.h"

#include <gtest/gtest.h>

#include "net/DC.h"
#include "platform/net/WebSocket.h"
#include "platform/runtime/Screen.h"
#include "platform/base/Time.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"
#include "shell/DontDestroy.h"
#include "shell/HUD.h"
#include "support/GameConnectionFixture.h"
#include "support/MainThreadPump.h"

namespace slg {
namespace {

using namespace std::chrono_literals;
using test::PumpUntil;

// Steps the layer in fixed slices of game time against a local server and checks when heartbeats
// leave, when a missing answer is logged and what holds them back. A heartbeat passes through
// pingTime, which changes when one is sent, and goPing, which turns true again once it is answered
// or given up. RunSeconds watches both and keeps its counters in the fixture, so its results run
// on from one call to the next. The other tests set the layer's fields or the screen directly and
// need no connection.
class PersistentLayerTest : public test::GameConnectionFixture {
  protected:
    void SetUp() override {
        GameConnectionFixture::SetUp();
        layer_ = PersistentLayer::Instance();
    }
    void TearDown() override {
        platform::Screen::ResetForTests();
        GameConnectionFixture::TearDown();
    }

    // Runs whole seconds of quarter-second frames; after each second waits for the server to have seen any
    // heartbeat sent in it and, when answers are on, for the answer to be handled. Returns the second
    // (counted from the start of the test) of every heartbeat sent.
    std::vector<int> RunSeconds(int seconds, bool answered) {
        std::vector<int> sentAt;
        for (int i = 0; i < seconds; ++i) {
            const std::int64_t before = pingsSent_;
            // Frames stay below the engine's longest frame step, so game time follows the clock.
            for (int frame = 0; frame < 4; ++frame) Step(0.25);
            ++elapsed_;
            // A changed pingTime is the sign that a heartbeat went out during this second.
            if (layer_->pingTime != lastPingTime_) {
                lastPingTime_ = layer_->pingTime;
                ++pingsSent_;
                sentAt.push_back(elapsed_);
                // Waits on the total since the start of the test, as the server's command list is
                // never cleared here.
                EXPECT_TRUE(WaitForCommands(static_cast<std::size_t>(pingsSent_)));
                if (answered) {
                    // The answer arrives over a real socket, outside the manual clock. Without
                    // this wait the clock could run on past a reply still on its way, and the
                    // layer would count a miss.
                    EXPECT_TRUE(PumpUntil([&] { return layer_->goPing; }));
                }
            }
            // Two heartbeats in one second would break the rhythm even if the recorded seconds
            // looked right.
            EXPECT_LE(pingsSent_ - before, 1);
        }
        return sentAt;
    }

    PersistentLayer* layer_ = nullptr;
    std::int64_t pingsSent_ = 0;
    std::int64_t lastPingTime_ = 0;
    // Not reset between calls: after runs of 6 and 14 seconds, a heartbeat in the second second of
    // the next run is reported as 22.
    int elapsed_ = 0;
};

TEST_F(PersistentLayerTest, AnsweredHeartbeatsGoOutEverySixSeconds) {
    // Heartbeats need both the login flag and an open socket; either one alone sends nothing.
    DC::SetLoginSatus(true);
    ConnectAndWaitOpen();
    const auto sent = RunSeconds(19, true);
    EXPECT_EQ(sent, (std::vector<int>{6, 12, 18}));
    for (const auto& command : services_.Game().Commands()) {
        EXPECT_EQ(command.cmd, 115);
        EXPECT_EQ(command.messages, std::vector<std::string>{""});
    }
    EXPECT_TRUE(LinesWith("心跳包没有响应").empty());
}

TEST_F(PersistentLayerTest, AMissedAnswerIsLoggedAfterSixSecondsAndTheNextHeartbeatFollowsASecondLater) {
    // An empty answer list keeps the server silent, so goPing stays false after each heartbeat.
    services_.Game().SetAnswer(115, {});
    DC::SetLoginSatus(true);
    ConnectAndWaitOpen();
    std::vector<int> missedAt;
    std::vector<int> sent;
    for (int i = 0; i < 20; ++i) {
        const auto lines = LinesWith("心跳包没有响应").size();
        // One second per call, so that elapsed_ tells in which second the log line appeared.
        for (const int at : RunSeconds(1, false)) sent.push_back(at);
        if (LinesWith("心跳包没有响应").size() > lines) missedAt.push_back(elapsed_);
    }
    EXPECT_EQ(sent, (std::vector<int>{6, 13, 20}));
    // Sent at 6, missed six seconds later at 12, sent again at 13, missed at 19 and sent at 20.
    EXPECT_EQ(missedAt, (std::vector<int>{12, 19}));
    EXPECT_TRUE(DC::Instance().webSocket && DC::Instance().webSocket->IsOpen());  // never closed for a miss
}

TEST_F(PersistentLayerTest, ALoadingOverlayHoldsBackTheMissAndTheNextHeartbeat) {
    services_.Game().SetAnswer(115, {});
    DC::SetLoginSatus(true);
    ConnectAndWaitOpen();
    EXPECT_EQ(RunSeconds(6, false), std::vector<int>{6});
    HUD::Instance().ShowLoading("loading");
    // Covers seconds 7 to 20. Without the overlay the miss would have been logged at 12 and a
    // heartbeat sent at 13.
    EXPECT_TRUE(RunSeconds(14, false).empty());
    EXPECT_TRUE(LinesWith("心跳包没有响应").empty());

    // The overlay closes: the overdue miss is logged on the next step and a heartbeat follows.
    HUD::Instance().CloseLoading();
    EXPECT_EQ(RunSeconds(2, false), std::vector<int>{22});
    EXPECT_EQ(LinesWith("心跳包没有响应").size(), 1u);
}

TEST_F(PersistentLayerTest, NothingIsSentBeforeLoginOrWithoutAnOpenSocket) {
    ConnectAndWaitOpen();
    // Eight seconds is longer than the six-second interval, so a heartbeat would have been due in
    // each half of this test.
    EXPECT_TRUE(RunSeconds(8, true).empty());
    DC::Instance().CloseConnect();
    DC::SetLoginSatus(true);
    EXPECT_TRUE(RunSeconds(8, true).empty());
    EXPECT_TRUE(services_.Game().Commands().empty());
}

TEST_F(PersistentLayerTest, PongClosesALoadingOverlayAndFreesTheNextHeartbeat) {
    HUD::Instance().ShowLoadingPure("wait", 1.0f, 30.0f);
    ASSERT_TRUE(HUD::isShowLoading);
    // Puts the layer in the state of waiting for an answer, without sending anything.
    layer_->goPing = false;
    layer_->Pong();
    EXPECT_FALSE(HUD::isShowLoading);
    EXPECT_TRUE(layer_->goPing);

    HUD::Instance().ShowLoadingPure("wait", 1.0f, 30.0f);
    HUD::Instance().CloseLoadingPure();
    EXPECT_FALSE(HUD::isShowLoading);
}

TEST_F(PersistentLayerTest, OneLayerSurvivesSceneLoadsAndASecondDestroysItself) {
    EXPECT_EQ(PersistentLayer::Instance(), layer_);
    // The bits 0, 9, 12, 13 and 20: 1 + 512 + 4096 + 8192 + 1048576 = 1061377.
    EXPECT_EQ(layer_->mask, 1061377);

    auto* second = platform::SceneObject::Create("AnotherLayer");
    second->AddComponent<PersistentLayer>();
    // One frame is enough for the second layer to notice the first and remove its whole object,
    // not just the component.
    Step();
    EXPECT_EQ(PersistentLayer::Instance(), layer_);
    EXPECT_EQ(platform::SceneObject::Find("AnotherLayer"), nullptr);

    auto* keeper = platform::SceneObject::Create("Keeper");
    keeper->AddComponent<DontDestroy>();
    auto* copy = platform::SceneObject::Create("KeeperCopy");
    copy->AddComponent<DontDestroy>();
    Step();
    EXPECT_EQ(DontDestroy::Instance()->gameObject(), keeper);
    EXPECT_EQ(platform::SceneObject::Find("KeeperCopy"), nullptr);
    EXPECT_EQ(layer_->gameObject()->scene(), keeper->scene());  // both in the surviving scene
}

TEST_F(PersistentLayerTest, FrameRateCounterShowsTheMeanRateOfEachSecondWhileLogging) {
    auto* label = platform::SceneObject::Create("FPS")->AddComponent<platform::Text>();
    layer_->txtFPS = label;
    for (int i = 0; i < 30; ++i) Step(0.05);
    // The 30 steps add up to 1.5 seconds, more than one interval, yet the starting value stays
    // because bShowLog is off.
    EXPECT_EQ(layer_->fps, 15.0f);  // not counting until logging is shown
    EXPECT_EQ(label->text(), "");

    layer_->bShowLog = true;
    // Starts the interval now; otherwise the time that passed before logging was turned on would
    // count into the first mean.
    layer_->lastSample = platform::Time::realtimeSinceStartup();
    // Half a second of 10 frames and then half a second of 20 make about 30 frames in the mixed
    // second.
    for (int i = 0; i < 10; ++i) Step(0.05);   // 20 frames a second...
    for (int i = 0; i < 20; ++i) Step(0.025);  // ...then 40
    EXPECT_GE(layer_->gotIntervals, 1.0f);
    // The interval running across the change mixes both rates; the one after it is 40 throughout.
    for (int i = 0; i < 80; ++i) Step(0.025);
    EXPECT_NEAR(layer_->fps, 40.0f, 0.01f);
    EXPECT_EQ(label->text(), "FPS:40.00");
    EXPECT_FLOAT_EQ(layer_->GetFPS(), layer_->fps);
}

TEST_F(PersistentLayerTest, MaskLayersTurnOnAndOff) {
    // Layer 5 is off and layer 0 is on in the starting mask, so the checks below see one bit
    // added, taken back, and a default bit removed.
    const auto start = layer_->mask;
    layer_->SetMaskLayer(5);
    EXPECT_EQ(layer_->mask, start | (1 << 5));
    layer_->closeMaskLayer(5);
    EXPECT_EQ(layer_->mask, start);
    layer_->closeMaskLayer(0);
    EXPECT_EQ(layer_->mask, start & ~1);
    layer_->SetMaskLayer(31);
    EXPECT_LT(layer_->mask, 0);  // bit 31 is the sign bit of the 32-bit set
    // Valid layers are 0 to 31; anything outside throws instead of shifting by a bad amount.
    EXPECT_THROW(layer_->SetMaskLayer(32), std::out_of_range);
    EXPECT_THROW(layer_->closeMaskLayer(-1), std::out_of_range);
}

TEST_F(PersistentLayerTest, RotationTextWithoutCutoutsIsAnEmptyNotch) {
    platform::Screen::SetResolution(1280, 720);
    const std::string text = PersistentLayer::RotationText(platform::ScreenOrientation::LandscapeLeft, {});
    // The text is compared byte for byte, including the CR LF line ends and the indent of 24
    // spaces, or 20 before the closing brace.
    const std::string m = "\r\n" + std::string(24, ' ');
    EXPECT_EQ(text, "{" + m + "\"orientation\":3," + m + "\"center_x\":0," + m + "\"center_y\":0," + m +
                        "\"width\":0," + m + "\"height\":0," + m + "\"deltax\":0" + "\r\n" +
                        std::string(20, ' ') + "}");
    const std::string notched =
        PersistentLayer::RotationText(platform::ScreenOrientation::Portrait, {0, 0, 90, 720});
    // Half of the notch width of 90, counted from x = 0.
    EXPECT_NE(notched.find("\"center_x\":45,"), std::string::npos);
    EXPECT_NE(notched.find("\"deltax\":90\r\n"), std::string::npos);  // 90 * 720 / 720
}

TEST_F(PersistentLayerTest, EndInitLuaMakesTheNextFrameReportTheOrientation) {
    // Uses up the report that the first frame makes, so that the next frame can show that an
    // unchanged screen is silent.
    Step();
    log_->Clear();
    Step();
    EXPECT_TRUE(LinesWith("UpdateRotate").empty());  // nothing changed

    layer_->StartInitLua();
    EXPECT_TRUE(layer_->initLua);
    EXPECT_FALSE(LinesWith("[loading计时] ============================1 加载配置开始:").empty());
    layer_->EndInitLua();
    EXPECT_FALSE(layer_->initLua);
    Step();
    // The message names the orientation held before the change. EndInitLua has set it back to
    // AutoRotation, which never equals the real one, and so forces the report.
    EXPECT_EQ(LinesWith("UpdateRotate 屏幕旋转了:").at(0), "UpdateRotate 屏幕旋转了:AutoRotation");
    // Screen width and height, then x, y, width and height of the safe area, which here is the
    // whole screen.
    EXPECT_EQ(LinesWith("UpdateRotate,").at(0), "UpdateRotate,1280,720,0,0,1280,720");

    platform::Screen::SetCutouts({platform::Rect(0, 0, 80, 200)});
    platform::Screen::SetSafeArea(platform::Rect(80, 0, 1200, 720));
    platform::Screen::SimulateDeviceOrientation(platform::ScreenOrientation::LandscapeRight);
    log_->Clear();
    Step();
    // The device has turned to LandscapeRight, but the line again shows the orientation it came
    // from.
    EXPECT_EQ(LinesWith("UpdateRotate 屏幕旋转了:").at(0), "UpdateRotate 屏幕旋转了:LandscapeLeft");
}

}  // namespace
}  // namespace slg
