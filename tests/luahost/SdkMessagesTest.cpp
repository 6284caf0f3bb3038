// SDK messages reaching the scripts' "mal.sdkCallBack": the desktop login substitute and the inbound
// dispatch of SDKHelp, in a real Lua state.
#include <gtest/gtest.h>

#include "luahost/LuaBehaviour.h"
#include "luahost/LuaHelp.h"
#include "platform/lua/LuaState.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "shell/HUD.h"
#include "startup/SDKHelp.h"
#include "startup/StartupSettings.h"
#include "support/LocalServices.h"
#include "support/MainThreadPump.h"
#include "support/StartupWorld.h"

namespace slg {
namespace {

class SdkMessagesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        state = LuaBehaviour::GetNewLuaEnv();
        // The stub appends each text to mal.got, so the tests can check order and repeats as well
        // as content.
        state->DoString("mal = {got = {}}\nfunction mal.sdkCallBack(text) mal.got[#mal.got + 1] = text end");
    }
    void TearDown() override {
        // The host's reference is dropped as well as the fixture's own, so neither keeps this
        // test's state, with its recorded messages, for the next one.
        LuaBehaviour::SetLuaEnv(nullptr);
        state.reset();
    }

    // Reads the count first and then fetches the entries one by one with Lua's indexes, which
    // start at 1. It can be called again at any point, since it leaves the recorded list as it is.
    std::vector<std::string> Received() {
        std::vector<std::string> texts;
        const auto count = state->DoString("return #mal.got").at(0).AsInt();
        for (int64_t i = 1; i <= count; ++i) {
            texts.push_back(state->DoString("return mal.got[" + std::to_string(i) + "]").at(0).AsString());
        }
        return texts;
    }

    test::StartupWorld world;
    std::shared_ptr<platform::LuaState> state;
};

TEST_F(SdkMessagesTest, DesktopLoginSendsLogoutThenTheLocalLogin) {
    // The request names google, yet both answers carry the type "local": on the desktop the
    // substitute replies in place of the requested provider.
    LuaHelp::CallSDKEx(R"({"cmd":"login","loginType":"google"})");
    EXPECT_EQ(Received(), (std::vector<std::string>{R"({"cmd":"onLogout","loginType":"local"})",
                                                    R"({"cmd":"onLoginCallback","loginType":"local"})"}));
}

TEST_F(SdkMessagesTest, DesktopFacebookLoginSendsOnlyTheLogout) {
    LuaHelp::CallSDKEx(R"({"cmd":"login","loginType":"facebook"})");
    EXPECT_EQ(Received(), (std::vector<std::string>{R"({"cmd":"onLogout","loginType":"local"})"}));
}

TEST_F(SdkMessagesTest, InboundMessagesGoToTheScriptsExceptTheIosBridgeCommandsOnIos) {
    const std::string login = R"({"cmd":"onSdkCallCsLogin","cpid":"google"})";
    const std::string upload = R"({"cmd":"onSdkCallCsUpload","tag":"T"})";
    const std::string other = R"({"cmd":"onPayResult","code":0})";
    auto* sdk = platform::SceneObject::Create(SDKHelp::kObjectName)->AddComponent<SDKHelp>();

    // Messages are compared as whole strings, so the dispatch must pass on the original text and
    // not a rebuilt JSON object.
    sdk->SDKCall(login);
    sdk->SDKCall(other);
    EXPECT_EQ(Received(), (std::vector<std::string>{login, other}));  // the desktop has no iOS bridge
    EXPECT_TRUE(world.Logged("=================SDKHelp SDKCall " + other));

    // The platform is switched on the same live component, so the messages below differ from those
    // above only by what SDKCall decides at the time of the call.
    platform::Application::SetPlatform(platform::RuntimePlatform::IPhonePlayer);
    // The iOS bridge's requests go where nothing listens; only its waiting indicator reaches the scripts.
    StartupSettings settings = StartupSettings::Defaults();
    // Primary and backup both point at the closed port, so falling back from one to the other
    // cannot succeed either. The settings must be installed before the login message triggers a
    // request.
    settings.platform_primary = settings.platform_backup =
        "http://127.0.0.1:" + std::to_string(test::ClosedPort());
    StartupSettings::Install(settings);
    sdk->SDKCall(login);
    sdk->SDKCall(upload);
    sdk->SDKCall(other);
    sdk->SDKCall("not json");
    const std::string showWait = R"({"cmd":"onSdkCallShowWait","t1":"1","t2":"30"})";
    // The first two entries are from the desktop part. On iOS the login is replaced by the waiting
    // indicator, the upload adds nothing, and the payment result passes unchanged. Text that does
    // not parse as JSON is also handed on as it is.
    EXPECT_EQ(Received(), (std::vector<std::string>{login, other, showWait, other, "not json"}));

    // The login check fails against the closed port, closes its indicator and says why (the upload
    // waits half a minute between passes). Waiting for that here also keeps the answer from landing
    // in whatever runs next in the process.
    ASSERT_TRUE(test::PumpUntil([&] { return Received().size() == 7; }));
    // The five earlier messages are followed by two from the failed check, and the indicator
    // closes before the tip is shown.
    EXPECT_EQ(Received(),
              (std::vector<std::string>{
                  login, other, showWait, other, "not json", R"({"cmd":"onSdkCallCloseWait"})",
                  R"({"cmd":"onSdkCallShowTips","msgid":"MSG_LOGIN_NETWORK_FAIL","msgbody":""})"}));
}

TEST_F(SdkMessagesTest, TheFirstSdkObjectOutlivesSceneLoadsAndLaterCopiesRemoveThemselves) {
    platform::SceneManager::RegisterSource("Next", [] { return std::string(R"({"objects":[]})"); });
    platform::SceneObject* first = platform::SceneObject::Create(SDKHelp::kObjectName);
    first->AddComponent<SDKHelp>();
    // Adding the component is enough to move its object into the persistent scene; no frame has
    // run yet.
    EXPECT_EQ(first->scene(), &platform::SceneManager::PersistentScene());
    platform::SceneObject* copy = platform::SceneObject::Create(SDKHelp::kObjectName);
    copy->AddComponent<SDKHelp>();
    platform::SceneManager::LoadScene("Next");
    // The frame comes after the load request and before the lookup, so that the scene change and
    // the removal of the copy have taken effect when Find runs.
    platform::Engine::StepFrame(0.02);
    platform::SceneObject* found = platform::SceneObject::Find(SDKHelp::kObjectName);
    EXPECT_EQ(found, first);
    // The pointer is used on the next line, so a missing object has to end the test here.
    ASSERT_NE(found, nullptr);
    found->GetComponent<SDKHelp>()->SDKCall("{}");
    // Exactly one entry shows that the survivor still delivers.
    EXPECT_EQ(Received(), std::vector<std::string>{"{}"});
    platform::SceneManager::UnregisterSource("Next");
}

TEST_F(SdkMessagesTest, WithoutTheScriptCallbackNothingIsCalled) {
    // Three stages of a missing or broken callback: no mal table at all, a table without the
    // function, and a function that raises an error. The first two are ignored quietly; the last
    // is not swallowed.
    state->DoString("mal = nil");
    EXPECT_NO_THROW(HUD::Instance().SDKCall("{}"));
    state->DoString("mal = {}");
    EXPECT_NO_THROW(HUD::Instance().SDKCall("{}"));
    state->DoString("mal = {sdkCallBack = function() error('script broke') end}");
    EXPECT_ANY_THROW(HUD::Instance().SDKCall("{}"));  // a script error reaches the caller
}

}  // namespace
}  // namespace slg
