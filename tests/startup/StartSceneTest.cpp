// StartScene against the local services: endpoint choice and preference, the failure cycle and its
// dialog, refused answers, the answer's keys reaching the hot update, maintenance, the whole-package
// stop, the hand-over to the login scene, the error forwarder and a second start in one process.
#include "startup/StartScene.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <set>

#include "LoopbackServices.h"
#include "assets/AB.h"
#include "assets/AssetBundleHelper.h"
#include "hotupdate/ABUpdater.h"
#include "hotupdate/dialogs/TipMaintain.h"
#include "luahost/LuaBehaviour.h"
#include "luahost/NoticeMsg.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/AssetBundleManifest.h"
#include "platform/audio/AudioFileWriter.h"
#include "platform/core/Singleton.h"
#include "platform/lua/LuaState.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/runtime/Screen.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Transform.h"
#include "platform/sdk/NativeSdk.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "shell/AudioPoolManager.h"
#include "shell/HUD.h"
#include "shell/PersistentLayer.h"
#include "shell/config/CSVHelper.h"
#include "shell/config/LANG.h"
#include "shell/layers/BlurLayer.h"
#include "shell/layers/TopLayer.h"
#include "startup/LD.h"
#include "startup/Para.h"
#include "startup/SDKData.h"
#include "startup/StartupSettings.h"
#include "support/FileSizeLimit.h"
#include "support/StartupWorld.h"

namespace slg {
namespace {

using platform::Engine;
using platform::SceneObject;
using std::chrono::milliseconds;

// Runs StartScene against two loopback servers, one per endpoint, so the server that recorded a
// request tells which endpoint was asked. The usual course is to store the preference
// CHK_UPDATE_CNT, set answers or faults, call Launch and step frames until a named object appears:
// LoginMarker for a hand-over, a dialog clone for a stop. Tracking points are read back from the
// log. Much of the state is process-wide, so a test that resets the engine between starts sets
// both data paths again before the next one.
constexpr const char* kCheckPath = "/g/slg/chk.jsp";

// LoadManager sets a global that the first-start test reads back to prove that the scripts ran.
// LoadPB is empty but must exist, because calling a missing function is an error in Lua.
constexpr const char* kLuaMain = R"(
LuaMain = {}
function LuaMain:new(o) o = o or {}; setmetatable(o, {__index = LuaMain}); return o end
function LuaMain:LoadPB() end
function LuaMain:LoadManager() scriptsStarted = true end
)";

struct Upload {
    std::string tag;
    std::string msg;
};

class StartSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        StartupSettings settings = StartupSettings::Defaults();
        settings.production_primary = primary.BaseUrl();
        settings.production_backup = backup.BaseUrl();
        StartupSettings::Install(settings);
        world.SetPackagedVersion("1.0.0.1");
        const auto dialog = [](const char* name) {
            return test::ToBytes(std::string(R"({"name":")") + name + "\"}");
        };
        // Each dialog is a bare object with a name. Its instance is found as, for example,
        // "TipChkFail(Clone)", which is what the tests search for; a test that needs a dialog's
        // own behaviour packs this bundle again with components.
        world.PackagedBundle("pf", {{"TipChkFail.prefab", dialog("TipChkFail")},
                                    {"TipMaintain.prefab", dialog("TipMaintain")},
                                    {"TipWholeUpdate.prefab", dialog("TipWholeUpdate")}});
        // The login scene the start-up hands over to; its marker object shows that it was loaded.
        test::WriteFile(world.PackagedPath() + "/Scenes/LoginScene.scene",
                        std::string(R"({"objects":[{"name":"LoginMarker"}]})"));
        // The scripts the login hands over to: their main object records that it was started.
        test::WriteBundle(std::filesystem::path(world.PersistentPath()) / "update" / "script",
                          {{"LuaMain.lua", test::ToBytes(kLuaMain)}});
        // Both resource servers offer the installed version: nothing to download.
        primary.ServeFile("StandaloneWindows/version.txt", "1.0.0.1");
        backup.ServeFile("StandaloneWindows/version.txt", "1.0.0.1");
    }

    // Only creates the object and its component. The start sequence runs in the frames stepped
    // later, so a test can still assign widgets to the returned controller before the first step.
    StartScene* Launch() {
        SceneObject* object = SceneObject::Create(StartScene::kObjectName);
        return object->AddComponent<StartScene>();
    }

    bool RunUntil(const std::function<bool()>& done) {
        return test::PumpUntil(done, std::chrono::seconds(10), [] { Engine::StepFrame(0.02); });
    }
    // Gives an unwanted extra request or dialog time to show up, so that a check for its absence
    // means something.
    void RunFor(milliseconds duration) {
        test::PumpFor(duration, [] { Engine::StepFrame(0.02); });
    }

    static bool Exists(const char* name) { return SceneObject::Find(name) != nullptr; }
    bool LoggedIn() { return Exists("LoginMarker"); }

    // The tracking points of this run, in order (the desktop has no SDK: they are in the log).
    std::vector<Upload> Uploads() const {
        std::vector<Upload> uploads;
        const std::string prefix = "Upload (no platform SDK) ";
        for (const auto& line : world.Lines()) {
            // rfind with position 0 matches at the beginning of the line and nowhere else, so a
            // message that merely contains the prefix further on is skipped.
            if (line.message.rfind(prefix, 0) != 0) continue;
            rapidjson::Document point;
            // Everything behind the prefix has to be one JSON object whose tag and msg are
            // strings, because both are read below without a check.
            point.Parse(line.message.c_str() + prefix.size());
            uploads.push_back({point["tag"].GetString(), point["msg"].GetString()});
        }
        return uploads;
    }
    std::vector<std::string> UploadsOf(const std::string& tag) const {
        std::vector<std::string> messages;
        for (const auto& upload : Uploads()) {
            if (upload.tag == tag) messages.push_back(upload.msg);
        }
        return messages;
    }

    std::string PrimaryUrl() const { return primary.BaseUrl() + kCheckPath; }
    std::string BackupUrl() const { return backup.BaseUrl() + kCheckPath; }
    // Counts what the server has recorded since its last Clear, which is why the loops below clear
    // the records before each pass.
    std::size_t Checks(test::LoopbackServices& services) const { return services.Paths(kCheckPath).size(); }

    test::StartupWorld world;
    test::LoopbackServices primary;
    test::LoopbackServices backup;
};

TEST_F(StartSceneTest, FirstStartDrawsAndStoresTheEndpointThenRunsTheWholeSequence) {
    // Both servers get an answer because no preference is stored yet, and the test cannot know
    // which of them the start will draw.
    primary.Answers().SetStartupAnswer("{}");
    backup.Answers().SetStartupAnswer("{}");
    Launch();
    ASSERT_TRUE(RunUntil([&] { return LoggedIn(); }));

    ASSERT_TRUE(LD::HasKey("CHK_UPDATE_CNT"));
    // 0 stands for the primary and 1 for the backup. The checks below follow the drawn value
    // instead of expecting a fixed one, so the test holds for either draw.
    const int drawn = LD::GetItemInt("CHK_UPDATE_CNT");
    ASSERT_TRUE(drawn == 0 || drawn == 1);
    EXPECT_EQ(Checks(drawn == 0 ? primary : backup), 1u);
    EXPECT_EQ(Checks(drawn == 0 ? backup : primary), 0u);

    EXPECT_EQ(LD::GetItemInt("StartupFlag"), 1);
    EXPECT_EQ(LD::GetItem("K_LanguageType"), "ENText");  // the device speaks English
    EXPECT_EQ(LD::GetItem("SDK_Auto"), "True");
    EXPECT_EQ(LD::GetItem("SDK_CPID"), "local");
    EXPECT_FALSE(HUD::isFirstLoading);
    EXPECT_EQ(platform::Screen::sleepTimeout(), platform::SleepTimeout::NeverSleep);
    EXPECT_TRUE(world.Logged("Current SDK Channel ==== Google"));
    EXPECT_FALSE(world.Logged("没有获取到热更新信息， 登录游戏"));  // no "url": no hot update at all
    // The scripts were started before the login scene.
    ASSERT_TRUE(LuaBehaviour::HasLuaEnv());
    EXPECT_TRUE(LuaBehaviour::luaEnv()->GetGlobal("scriptsStarted").AsBool());
    EXPECT_TRUE(world.Logged("Init Lua end =============="));

    const auto uploads = Uploads();
    // Other points may lie between the launch and the check result, so the launch is the one tied
    // to a position, and the check result is looked up by its tag.
    ASSERT_GE(uploads.size(), 2u);
    EXPECT_EQ(uploads[0].tag, "TP_launch");
    EXPECT_EQ(uploads[0].msg, "");
    EXPECT_EQ(UploadsOf("TP_ifcheckHotResp"),
              (std::vector<std::string>{"SUC" + (drawn == 0 ? PrimaryUrl() : BackupUrl())}));
}

TEST_F(StartSceneTest, TheRequestIsAnEnvelopeOfTheStartupFormWithoutKeepAlive) {
    primary.Answers().SetStartupAnswer("{}");
    // A stored 0 puts the primary first, so the request can be looked up on that server alone.
    LD::SetItem("CHK_UPDATE_CNT", 0);
    LD::SetItem("SDK_UsrID", "10086");
    Launch();
    ASSERT_TRUE(RunUntil([&] { return LoggedIn(); }));
    const auto records = primary.Requests().ForPath(kCheckPath);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].method, "POST");
    EXPECT_EQ(records[0].headers.Get("Connection"), "close");
    EXPECT_EQ(records[0].headers.Get("Cache-Control"), "no-cache");
    // Compares just the beginning of the decoded form, so the order of these fields is fixed while
    // whatever follows "imsi2=" is left open. The userid is the SDK_UsrID stored above.
    EXPECT_EQ(
        records[0].decoded.rfind("&appv=100&binv=1&type=0&userid=10086&accountid=0&cslang=English&imsi2=", 0),
        0u)
        << records[0].decoded;
}

TEST_F(StartSceneTest, SuccessOnTheOtherEndpointMovesThePreferenceAndTheNextStartBeginsThere) {
    primary.Faults().Add(std::string(kCheckPath) + ":status=503");
    backup.Answers().SetStartupAnswer("{}");
    LD::SetItem("CHK_UPDATE_CNT", 0);
    Launch();
    ASSERT_TRUE(RunUntil([&] { return LoggedIn(); }));
    // The stored 0 turned into 1 because the backup was the endpoint that answered.
    EXPECT_EQ(LD::GetItemInt("CHK_UPDATE_CNT"), 1);
    EXPECT_EQ(Checks(primary), 1u);
    EXPECT_EQ(Checks(backup), 1u);
    // The messages are compared whole: "FAIL" is followed by a comma before the URL, "SUC" is not.
    EXPECT_EQ(UploadsOf("TP_ifcheckHotResp"),
              (std::vector<std::string>{"FAIL," + PrimaryUrl(), "SUC" + BackupUrl()}));

    // The next pass through the start scene asks the backup first.
    test::WriteFile(
        world.PackagedPath() + "/Scenes/StartScene.scene",
        std::string(R"({"objects":[{"name":"StartScene","components":[{"type":"StartScene"}]}]})"));
    platform::SceneManager::LoadScene("StartScene");
    // One check from the first start plus one from this pass makes 2. The frames run afterwards
    // would reveal a late request to the primary, whose count has to stay at 1.
    ASSERT_TRUE(RunUntil([&] { return Checks(backup) == 2u; }));
    RunFor(milliseconds(50));
    EXPECT_EQ(Checks(primary), 1u);
}

TEST_F(StartSceneTest, StoredPreferenceIsTakenModuloTwo) {
    // 7 leaves remainder 1 and 4 leaves 0. For -1 the C++ operator % gives -1, so comparing the
    // remainder with 1 would wrongly pick the primary; this case guards against that.
    const std::pair<int, bool> cases[] = {{7, true}, {4, false}, {-1, true}};  // stored value, backup first
    for (const auto& [stored, backupFirst] : cases) {
        primary.Requests().Clear();
        backup.Requests().Clear();
        primary.Answers().SetStartupAnswer("{}");
        backup.Answers().SetStartupAnswer("{}");
        LD::SetItem("CHK_UPDATE_CNT", stored);
        Launch();
        ASSERT_TRUE(RunUntil([&] { return LoggedIn(); })) << stored;
        EXPECT_EQ(Checks(backupFirst ? backup : primary), 1u) << stored;
        EXPECT_EQ(LD::GetItemInt("CHK_UPDATE_CNT"), stored);  // the answering endpoint was the preferred one
        // Without the reset, the LoginMarker of this pass would satisfy the next wait at once. The
        // two paths are set again so that the next start works in the folders of this test's
        // world.
        Engine::ResetForTests();
        platform::Application::SetPersistentDataPath(world.PersistentPath());
        platform::Application::SetStreamingAssetsPath(world.PackagedPath());
    }
}

TEST_F(StartSceneTest, BothEndpointsDownMakeExactlyTwoRequestsThenTheCheckFailureDialog) {
    for (int preferred : {0, 1}) {
        primary.Requests().Clear();
        backup.Requests().Clear();
        primary.Faults().Clear();
        backup.Faults().Clear();
        // One endpoint fails with an error status and the other by dropping the connection, so
        // both kinds of failure pass through the same cycle. As the preferred endpoint alternates,
        // each kind also comes first once.
        primary.Faults().Add(std::string(kCheckPath) + ":status=500");
        backup.Faults().Add(std::string(kCheckPath) + ":hangup");
        LD::SetItem("CHK_UPDATE_CNT", preferred);
        // Uploads are read from the log, so lines left by the previous pass would be counted
        // again.
        world.ClearLines();
        StartScene* controller = Launch();
        ASSERT_TRUE(RunUntil([&] { return Exists("TipChkFail(Clone)"); })) << preferred;
        // The dialog is already up; these frames would bring out a third request if the cycle went
        // round again by itself.
        RunFor(milliseconds(100));
        EXPECT_EQ(Checks(primary), 1u);
        EXPECT_EQ(Checks(backup), 1u);
        const auto fails = UploadsOf("TP_ifcheckHotResp");
        const std::vector<std::string> expected =
            preferred == 0 ? std::vector<std::string>{"FAIL," + PrimaryUrl(), "FAIL," + BackupUrl()}
                           : std::vector<std::string>{"FAIL," + BackupUrl(), "FAIL," + PrimaryUrl()};
        EXPECT_EQ(fails, expected);
        // The text ends with the index of the endpoint the cycle began with: "1000, 0" when the
        // primary came first, "1000, 1" when the backup did.
        EXPECT_EQ(ABUpdater::Instance().strErrorUrl, "1000, " + std::to_string(preferred));
        EXPECT_EQ(controller->nWebOutTime, 35);
        // No endpoint succeeded, so the preference keeps its old value; a success on the second
        // endpoint would have moved it.
        EXPECT_EQ(LD::GetItemInt("CHK_UPDATE_CNT"), preferred);
        EXPECT_FALSE(LoggedIn());
        Engine::ResetForTests();
        platform::Application::SetPersistentDataPath(world.PersistentPath());
        platform::Application::SetStreamingAssetsPath(world.PackagedPath());
    }
}

TEST_F(StartSceneTest, UnusableAnswersCountAsFailedRequests) {
    // Numeric keys are not all treated alike. UptTimeOut is accepted as text when it reads as a
    // number, as "600" in a later test, and is refused here for "soon". The keys remain and
    // poptype are refused as text even though "60" and "2" would parse.
    struct Case {
        const char* name;
        std::function<void(test::LoopbackServices&)> breakIt;
    } cases[] = {
        {"not JSON", [](test::LoopbackServices& s) { s.Answers().SetStartupAnswer("<html>busy</html>"); }},
        {"integer key",
         [](test::LoopbackServices& s) { s.Answers().SetStartupAnswer(R"({"UptTimeOut":"soon"})"); }},
        {"remain as text",
         [](test::LoopbackServices& s) { s.Answers().SetStartupAnswer(R"({"maintain":{"remain":"60"}})"); }},
        {"poptype as text",
         [](test::LoopbackServices& s) { s.Answers().SetStartupAnswer(R"({"poptype":"2"})"); }},
        {"no envelope",
         [](test::LoopbackServices& s) { s.Faults().Add(std::string(kCheckPath) + ":corrupt=2"); }},
    };
    for (const auto& c : cases) {
        primary.Requests().Clear();
        backup.Requests().Clear();
        primary.Faults().Clear();
        primary.Answers().SetStartupAnswer("{}");
        backup.Answers().SetStartupAnswer("{}");
        // The primary alone is broken, so reaching the login scene proves that the start went on
        // to the backup after refusing the answer.
        c.breakIt(primary);
        LD::SetItem("CHK_UPDATE_CNT", 0);
        world.ClearLines();
        Launch();
        ASSERT_TRUE(RunUntil([&] { return LoggedIn(); })) << c.name;
        EXPECT_EQ(Checks(primary), 1u) << c.name;
        EXPECT_EQ(Checks(backup), 1u) << c.name;
        // The colon and space at the end are followed by the reason, which is left open; what
        // counts is one refusal line for this URL.
        EXPECT_EQ(world.CountContaining("StartScene: start-up answer of " + PrimaryUrl() + " refused: "), 1)
            << c.name;
        EXPECT_EQ(UploadsOf("TP_ifcheckHotResp").back(), "SUC" + BackupUrl()) << c.name;
        // The answer counted as a success for the endpoint preference: it was refused afterwards.
        Engine::ResetForTests();
        platform::Application::SetPersistentDataPath(world.PersistentPath());
        platform::Application::SetStreamingAssetsPath(world.PackagedPath());
    }

    // Both unusable: one request each, then the check-failure dialog for the player to retry from,
    // although each success status moved the preference to its endpoint.
    primary.Requests().Clear();
    backup.Requests().Clear();
    primary.Answers().SetStartupAnswer("garbage");
    // This is valid JSON, but an array and not an object, so it is refused for its shape, while
    // the primary's text already fails to parse.
    backup.Answers().SetStartupAnswer("[1,2,3]");
    LD::SetItem("CHK_UPDATE_CNT", 0);
    Launch();
    ASSERT_TRUE(RunUntil([&] { return Exists("TipChkFail(Clone)"); }));
    RunFor(milliseconds(100));
    EXPECT_EQ(Checks(primary), 1u);
    EXPECT_EQ(Checks(backup), 1u);
    // The cycle began with endpoint 0, and the error text keeps that number. The stored preference
    // below is 1, because the backup's success status was the last to set it.
    EXPECT_EQ(ABUpdater::Instance().strErrorUrl, "1000, 0");
    EXPECT_EQ(LD::GetItemInt("CHK_UPDATE_CNT"), 1);
}

TEST_F(StartSceneTest, DialogsOpenUnderTheTopLayerAndTheStartFillsTheBlurPool) {
    // The pool is static and may already have been filled by an earlier test. Emptying it first
    // proves that this start fills it, and emptying it at the end leaves nothing for the next
    // test.
    BlurLayer::ResetForTests();
    // Takes the place of the bundle from SetUp, which has no TopLayer prefab; the layer is needed
    // here to check which parent the dialog gets.
    world.PackagedBundle(
        "pf", {{"TopLayer.prefab", test::ToBytes(R"({"name":"TopLayer","components":[{"type":"Canvas"},)"
                                                 R"({"type":"TopLayer","fields":{"baseOrder":20}}]})")},
               {"TipChkFail.prefab", test::ToBytes(R"({"name":"TipChkFail"})")}});
    primary.Faults().Add(std::string(kCheckPath) + ":status=500");
    backup.Faults().Add(std::string(kCheckPath) + ":status=500");
    LD::SetItem("CHK_UPDATE_CNT", 0);
    Launch();
    ASSERT_TRUE(RunUntil([&] { return Exists("TipChkFail(Clone)"); }));
    ASSERT_TRUE(BlurLayer::RTPool);
    EXPECT_EQ(BlurLayer::RTPool->size(), static_cast<size_t>(BlurLayer::kPoolSize));
    TopLayer* top = TopLayer::Instance();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->gameObject()->name(), "TopLayer(Clone)");
    EXPECT_EQ(SceneObject::Find("TipChkFail(Clone)")->transform()->parent(), top->transform());
    // The layer is made once: a second dialog joins the same one.
    EXPECT_EQ(HUD::Instance().GetTopLayer(), top);
    BlurLayer::ResetForTests();
}

TEST_F(StartSceneTest, AnswerKeysReachTheRequestValuesAndTheUpdater) {
    // Set to true so that the false expected below can come from nothing but this start.
    Para::isUpdateFirst = true;
    // Integers arrive as text ("600") and as numbers (5), and flags as "1" or 0; both forms have
    // to be read. Of the four accaddr entries the first and the last survive, one with its port as
    // text and one as a number. The plain string and the object without a port are dropped without
    // refusing the whole answer.
    primary.Answers().SetStartupAnswer(
        R"({"wcmd":"77","url":"${BASE_URL}/","urlb":"","UptTimeOut":"600","UptForceEnter":"1","UptForceShowObx":0,)"
        R"("UptBtnEnter":"1","UptFaildCount":5,"UptRetryCount":"4","UptConTimeOut":"7","UptDownTimeOut":8,)"
        R"("FullLogTime":"90","UptFragSize":"4096","UptFragTimeout":9,)"
        R"("accaddr":[{"ip":"10.0.0.1","port":"9001"},"10.0.0.9:1",{"ip":"10.0.0.2"},{"ip":"game.example","port":7}],)"
        R"("result":"0","poptype":2})");
    LD::SetItem("CHK_UPDATE_CNT", 0);
    // Starting from 800 by 600 in full screen makes the windowed 1280 by 720 at the end a result
    // of the start rather than a value that was there before.
    platform::Screen::SetResolution(800, 600, true);
    Launch();
    ASSERT_TRUE(RunUntil([&] { return LoggedIn(); }));
    EXPECT_EQ(Para::UpdateUrl, primary.BaseUrl() + "/");
    EXPECT_EQ(Para::UpdateUrl_B, primary.BaseUrl() + "/");  // an empty backup follows the primary
    EXPECT_EQ(Para::UptTimeOut, 600);
    EXPECT_TRUE(Para::UptForceEnter);
    EXPECT_FALSE(Para::UptForceShowObx);
    EXPECT_TRUE(Para::UptBtnEnter);
    EXPECT_EQ(Para::UptFaildCount, 5);
    EXPECT_EQ(Para::UptRetryCount, 4);
    EXPECT_EQ(Para::UptConTimeOut, 7);
    EXPECT_EQ(Para::UptDownTimeOut, 8);
    EXPECT_EQ(Para::FullLogTime, 90);
    EXPECT_EQ(Para::UptFragSize, 4096);
    EXPECT_EQ(Para::UptFragTimeout, 9);
    EXPECT_FALSE(Para::isUpdateFirst);
    // The answer's key wcmd is kept in the stored settings under this name, so it is read back
    // through LD and not through Para.
    EXPECT_EQ(LD::GetItem("SDK_REG_STATUS"), "77");
    EXPECT_EQ(ABUpdater::Instance().loginServList, "10.0.0.1:9001,game.example:7");
    EXPECT_EQ(ABUpdater::Instance().iPoptype, 2);
    // The hot update ran against the answer's server, found the installed version and handed over.
    EXPECT_EQ(primary.Paths("/StandaloneWindows/"),
              (std::vector<std::string>{"/StandaloneWindows/version.txt"}));
    EXPECT_TRUE(world.Logged("没有获取到热更新信息， 登录游戏"));
    EXPECT_EQ(platform::Screen::width(), 1280);
    EXPECT_EQ(platform::Screen::height(), 720);
    EXPECT_FALSE(platform::Screen::fullScreen());
}

TEST_F(StartSceneTest, AnswerWithoutUrlButWithMaintenanceShowsTheMaintenanceDialog) {
    // An empty "url" counts like a missing one: the start goes on to the maintenance block and
    // asks no resource server for a version.
    primary.Answers().SetStartupAnswer(
        R"({"url":"","maintain":{"remain":120,"jump_url":"http://notice.example/","billboard":)"
        R"({"CNText":"维护中","ENText":"Back soon"}}})");
    LD::SetItem("CHK_UPDATE_CNT", 0);
    StartScene* controller = Launch();
    ASSERT_TRUE(RunUntil([&] { return Exists("TipMaintain(Clone)"); }));
    RunFor(milliseconds(50));
    EXPECT_FALSE(LoggedIn());
    EXPECT_EQ(controller->maintainTime, 120);
    EXPECT_EQ(Para::MaintainUrl, "http://notice.example/");
    // The billboard has one text per language column. The device speaks English, so the start
    // chose ENText, and that column also decides here.
    EXPECT_EQ(Para::Billboard, "Back soon");
    EXPECT_TRUE(world.Logged("服务器维护中"));
    EXPECT_TRUE(primary.Paths("/StandaloneWindows/").empty());  // no hot update without "url"
    // Up already: asked again, the dialog is not shown twice.
    EXPECT_TRUE(controller->ShowMaintainTip());
    EXPECT_EQ(world.CountContaining("服务器维护中"), 1);
}

TEST_F(StartSceneTest, TheMaintenanceGoButtonRunningStartLoadAgainKeepsOneFinishListener) {
    primary.Answers().SetStartupAnswer(
        R"({"url":"","maintain":{"remain":120,"jump_url":"http://notice.example/","billboard":)"
        R"({"CNText":"维护中","ENText":"Back soon"}}})");
    LD::SetItem("CHK_UPDATE_CNT", 0);
    StartScene* controller = Launch();
    ASSERT_TRUE(RunUntil([&] { return Exists("TipMaintain(Clone)"); }));
    EXPECT_EQ(NoticeMsg::SignalListenerCount(NoticeMsg::kHotUpdateApplied), 1u);
    // Called directly in place of the button, and twice, so that a listener added on each call
    // would raise the count to 3. Extra listeners would run the finishing steps more than once for
    // a single signal.
    controller->StartLoad();
    controller->StartLoad();
    EXPECT_EQ(NoticeMsg::SignalListenerCount(NoticeMsg::kHotUpdateApplied), 1u);
}

TEST_F(StartSceneTest, StartLoadSetsTheStoredVolumesAndStartsTheTitleMusic) {
    // The component needs its source_BGM, so the prefab carries an AudioSource on the same object
    // and the field refers to it by object name and component type.
    world.PackagedBundle("pf", {{"AudioPoolManager.prefab", test::ToBytes(R"({"name": "AudioPoolManager",
        "components": [{"type": "AudioSource"}, {"type": "AudioPoolManager",
          "fields": {"source_BGM": {"$ref": "AudioPoolManager", "$component": "AudioSource"}}}]})")}});
    // The two exposed parameters are where the volumes are read back below; a mixer without them
    // would make GetFloat fail.
    world.PackagedBundle("audio",
                         {{"AudioMixer.mixer", test::ToBytes(R"({"groups": [{"name": "BGM"}, {"name": "EFT"}],
        "exposed": {"BGM_Volume": {"group": "BGM"}, "EFT_Volume": {"group": "EFT"}}})")}});
    test::TempFolder clipFolder;
    // 44100 samples in one channel at 44100 Hz make a clip of one second.
    platform::AudioFileWriter::WriteWav((clipFolder / "t.wav").string(), std::vector<float>(44100, 0.1f), 1,
                                        44100);
    world.PackagedBundle("bgm_peace_day", {{"bgm_peace_day.wav", test::ReadFile(clipFolder / "t.wav")}});
    primary.Answers().SetStartupAnswer("{}");
    backup.Answers().SetStartupAnswer("{}");
    // A stored number is taken as it is; a text that is no number counts as 50 (-0.53 dB), as an empty
    // one does, with a warning.
    LD::SetItem("K_CommonBGMusic", "20");
    LD::SetItem("K_CommonSoundEffect", "loud");
    Launch();
    ASSERT_TRUE(RunUntil([&] { return LoggedIn(); }));
    AudioPoolManager* pool = AudioPoolManager::Existing();
    ASSERT_NE(pool, nullptr);
    ASSERT_TRUE(pool->source_BGM->clip);
    EXPECT_EQ(pool->source_BGM->clip->name(), "bgm_peace_day");
    EXPECT_FALSE(pool->source_BGM->loop);
    EXPECT_TRUE(pool->bgmCallback);
    float decibels = 0.0f;
    ASSERT_TRUE(pool->Mixer->GetFloat("BGM_Volume", decibels));
    // A stored 20 gives this value and the fallback of 50 the one below, so the two also show that
    // music and effect volumes are not mixed up.
    EXPECT_NEAR(decibels, -7.326f, 0.001f);
    ASSERT_TRUE(pool->Mixer->GetFloat("EFT_Volume", decibels));
    EXPECT_NEAR(decibels, -0.528f, 0.001f);
    EXPECT_TRUE(world.Logged("stored volume K_CommonSoundEffect is not a number: loud"));
}

TEST_F(StartSceneTest, AFullDiskAtStartShowsTheRetryWindowWithItsCode) {
    world.PackagedBundle("pf", {{"HotUpdateRetry.prefab", test::ToBytes(R"({"name":"HotUpdateRetry"})")}});
    // Cleared first so that the code checked below cannot be one left by an earlier test, and
    // cleared again at the end for the same reason.
    ABUpdater::Instance().strErrorUrl.clear();
    {
        // A size limit of 0 bytes makes file writes fail as a full disk does. The inner block
        // lifts the limit as soon as the window is up, so the checks and later tests can write
        // files again.
        testing::FileSizeLimit full(0);
        Launch();
        ASSERT_TRUE(RunUntil([&] { return Exists("HotUpdateRetry(Clone)"); }));
    }
    // The first six characters are the code with its separator; what follows depends on the run
    // and is not compared.
    EXPECT_EQ(ABUpdater::Instance().strErrorUrl.substr(0, 6), "1005, ");
    EXPECT_GT(world.CountContaining("Start-up cannot write its files: "), 0);
    // The start stops at the failed write, before any endpoint is asked.
    EXPECT_EQ(Checks(primary) + Checks(backup), 0u);
    ABUpdater::Instance().strErrorUrl.clear();
}

TEST_F(StartSceneTest, WholePackageUpdateStopsBeforeMaintenanceAndPoptype) {
    // Preset to 1 while the answer carries 2, so finding 1 afterwards shows that poptype was not
    // taken over. In the same way maintainTime stays 0 although the answer says 60.
    ABUpdater::Instance().iPoptype = 1;
    primary.Answers().SetStartupAnswer(
        R"({"url":"https://store.example/app","result":"5","maintain":{"remain":60},"poptype":2})");
    LD::SetItem("CHK_UPDATE_CNT", 0);
    StartScene* controller = Launch();
    ASSERT_TRUE(RunUntil([&] { return Exists("TipWholeUpdate(Clone)"); }));
    RunFor(milliseconds(50));
    EXPECT_EQ(Para::UpdateUrl, "https://store.example/app");
    EXPECT_EQ(controller->maintainTime, 0);
    EXPECT_EQ(ABUpdater::Instance().iPoptype, 1);
    EXPECT_FALSE(Exists("TipMaintain(Clone)"));
    EXPECT_FALSE(LoggedIn());

    // During a maintenance refresh the same answer shows nothing.
    Engine::ResetForTests();
    platform::Application::SetPersistentDataPath(world.PersistentPath());
    platform::Application::SetStreamingAssetsPath(world.PackagedPath());
    HUD::isMaintainRefresh = true;
    // The stored preference is still 0, so this start asks the primary again, and with an empty
    // record its request counts as the first.
    primary.Requests().Clear();
    Launch();
    ASSERT_TRUE(RunUntil([&] { return Checks(primary) == 1u; }));
    // Nothing appears that could be waited for, so the test lets time pass after the request and
    // then checks that neither dialog nor login scene came up.
    RunFor(milliseconds(100));
    EXPECT_FALSE(Exists("TipWholeUpdate(Clone)"));
    EXPECT_FALSE(LoggedIn());
}

TEST_F(StartSceneTest, AFailureDuringAMaintenanceRefreshIsIgnored) {
    primary.Faults().Add(std::string(kCheckPath) + ":status=502");
    LD::SetItem("CHK_UPDATE_CNT", 0);
    HUD::isMaintainRefresh = true;
    Launch();
    ASSERT_TRUE(RunUntil([&] { return Checks(primary) == 1u; }));
    RunFor(milliseconds(100));
    // Outside a refresh this status would send the start on to the backup and upload a FAIL point.
    // During a refresh the cycle ends with the first failure and leaves no trace for the player.
    EXPECT_EQ(Checks(backup), 0u);
    EXPECT_FALSE(Exists("TipChkFail(Clone)"));
    EXPECT_TRUE(UploadsOf("TP_ifcheckHotResp").empty());
}

TEST_F(StartSceneTest, ElevenErrorsGiveTenReports) {
    primary.Answers().SetStartupAnswer("{}");
    LD::SetItem("CHK_UPDATE_CNT", 0);
    Launch();
    Engine::StepFrame(0.0);  // scene start: the forwarder is installed
    ASSERT_TRUE(StartScene::LogErrorOpen);
    platform::Log::Warning("not forwarded");
    platform::Log::Info("not forwarded either");
    for (int i = 0; i < 10; ++i) platform::Log::Error("broken " + std::to_string(i));
    // This is the eleventh report. It is dropped although it is the first exception, so errors and
    // exceptions share one limit.
    platform::Log::Exception("thrown", "\n  at Start()");
    const auto reports = UploadsOf("CLI_Exception");
    ASSERT_EQ(reports.size(), 10u);
    EXPECT_EQ(reports.front(), "broken 0");
    EXPECT_EQ(reports.back(), "broken 9");
    // The dropped report does not raise the counter past 10. The counter is static, so the next
    // part sets it by hand to open one more place.
    EXPECT_EQ(StartScene::LogErrorCount, 10);

    StartScene::LogErrorCount = 9;  // one report left: an exception carries its stack trace
    platform::Log::Exception("thrown", "\n  at Start()");
    EXPECT_EQ(UploadsOf("CLI_Exception").back(), "thrown\n  at Start()");
}

TEST_F(StartSceneTest, ASecondStartInOneProcessSkipsTheOncePerProcessSteps) {
    primary.Answers().SetStartupAnswer("{}");
    LD::SetItem("CHK_UPDATE_CNT", 0);
    Launch();
    ASSERT_TRUE(RunUntil([&] { return LoggedIn(); }));
    // The first start of a process writes "local" here, so the player's value surviving the second
    // start shows that this step was skipped.
    LD::SetItem("SDK_CPID", "google");  // the player logged in meanwhile
    LD::SetItem("SDK_Login", "True");

    test::WriteFile(
        world.PackagedPath() + "/Scenes/StartScene.scene",
        std::string(R"({"objects":[{"name":"StartScene","components":[{"type":"StartScene"}]}]})"));
    platform::SceneManager::LoadScene("StartScene");
    // Asking for LoginMarker alone could succeed at once on the marker of the first start; the
    // second check request proves that the new pass really ran.
    ASSERT_TRUE(RunUntil([&] { return Checks(primary) == 2u && LoggedIn(); }));
    // The launch point is sent once per process, while the check result below is sent on each pass
    // and so counts 2.
    EXPECT_EQ(UploadsOf("TP_launch").size(), 1u);
    EXPECT_EQ(LD::GetItem("SDK_CPID"), "google");
    EXPECT_EQ(LD::GetItem("SDK_Login"), "True");
    EXPECT_EQ(UploadsOf("TP_ifcheckHotResp").size(), 2u);
}

TEST_F(StartSceneTest, LoadingPanelOpensWithPlatformLoginAndClosesWhenThePromptIsAccepted) {
    primary.Answers().SetStartupAnswer(R"({"maintain":{"remain":30}})");  // stays in the scene
    LD::SetItem("CHK_UPDATE_CNT", 0);
    SceneObject* panel = SceneObject::Create("Loading");
    // Created inactive and assigned to the controller before the first frame, so an active panel
    // later on is the start's own doing.
    panel->SetActive(false);
    StartScene* controller = Launch();
    controller->goLoad = panel;
    // No settings asset in this build: the defaults have LoginSDK set.
    ASSERT_TRUE(RunUntil([&] { return Exists("TipMaintain(Clone)"); }));
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(NoticeMsg::SignalListenerCount(NoticeMsg::kUpdatePromptAccepted), 1u);
    NoticeMsg::Emit2(NoticeMsg::kUpdatePromptAccepted);
    EXPECT_FALSE(panel->activeSelf());

    // The frame after Destroy lets the removal take effect before the listeners are counted. A
    // listener left behind would be called for a controller that no longer exists.
    platform::Object::Destroy(controller->gameObject());
    Engine::StepFrame(0.02);
    EXPECT_EQ(NoticeMsg::SignalListenerCount(NoticeMsg::kUpdatePromptAccepted), 0u);
    EXPECT_EQ(NoticeMsg::SignalListenerCount(NoticeMsg::kManifestReceived), 0u);
    EXPECT_EQ(NoticeMsg::SignalListenerCount(NoticeMsg::kHotUpdateApplied), 0u);
}

TEST_F(StartSceneTest, AndroidChecksThePackagedResourcesFirst) {
    struct Case {
        const char* name;
        bool packagedBundle;
        bool downloadedPackage;
        bool proceeds;
    } cases[] = {
        {"packaged resources present", true, false, true},
        {"downloaded resource package", false, true, true},
        {"neither", false, false, false},
    };
    for (const auto& c : cases) {
        Engine::ResetForTests();
        platform::Application::SetPersistentDataPath(world.PersistentPath());
        platform::Application::SetStreamingAssetsPath(world.PackagedPath());
        platform::Application::SetPlatform(platform::RuntimePlatform::Android);
        platform::NativeSdk::Reset();
        // The start on Android lowers the filter to Error, as the last check of the loop shows; it
        // is raised again so that each pass begins from the same state.
        platform::Log::SetFilter(platform::LogType::Log);
        primary.Requests().Clear();
        primary.Answers().SetStartupAnswer(R"({"maintain":{"remain":30}})");
        LD::SetItem("CHK_UPDATE_CNT", 0);
        // Leftovers of the previous case must go, or its bundle or marker would let the next case
        // proceed. Removing a file that does not exist is no error here.
        std::filesystem::remove(world.PackagedPath() + "/Android");
        std::filesystem::remove(world.PersistentPath() + "/update/obb.txt");
        if (c.packagedBundle) {
            // An empty manifest will do, because the start only has to find the packaged bundle in
            // this case.
            world.PackagedBundle("Android", {{platform::AssetBundleManifest::kEntryName,
                                              platform::AssetBundleManifest().Encode()}});
        }
        if (c.downloadedPackage)
            test::WriteFile(world.PersistentPath() + "/update/obb.txt", std::string("1"));
        SceneObject* panel = SceneObject::Create("ResFileCheck");
        panel->SetActive(false);
        StartScene* controller = Launch();
        controller->goResFileCheck = panel;
        if (c.proceeds) {
            ASSERT_TRUE(RunUntil([&] { return Exists("TipMaintain(Clone)"); })) << c.name;
        } else {
            // In the blocked case no dialog comes that could be waited for, so a fixed time is run
            // in which an unwanted check request would arrive.
            RunFor(milliseconds(100));
        }
        EXPECT_EQ(Checks(primary), c.proceeds ? 1u : 0u) << c.name;
        EXPECT_EQ(panel->activeSelf(), !c.proceeds) << c.name;
        std::vector<std::string> uploads;
        // On Android the tracking points go to the native SDK as commands, so they are collected
        // there and not from the log as Uploads does.
        for (const auto& command : platform::NativeSdk::Commands()) uploads.push_back(command.param);
        const std::string obbCheck = R"({"cmd":"upload","tag":"TP_obb_check","msg":"FALSE"})";
        // The point is sent when neither packaged nor downloaded resources are found, so the two
        // cases that proceed must not contain it.
        EXPECT_EQ(std::count(uploads.begin(), uploads.end(), obbCheck), c.proceeds ? 0 : 1) << c.name;
        // Without a settings asset the log level is "off": a phone logs only errors and exceptions.
        EXPECT_EQ(platform::Log::Filter(), platform::LogType::Error) << c.name;
    }
}

TEST_F(StartSceneTest, LanguageAndConstantsComeFromTheCsvBundle) {
    // The first row names the columns and the second gives their types; data begins in the third.
    // Row 80013487 holds the loading caption that the cases below compare.
    const std::string language =
        "Id,CNText,TCText,ENText\nstring,string,string,string\n80013487,加载中,載入中,Loading\n"
        "80013500,提示一,提示一繁,Tip one\n";
    const std::string constants =
        "Id,ConstantFunction,ConstantEffect,ConstantIcon\nstring,int,string,string\n"
        "LoadingTextNumber,0,80013500;80013501;80013502,\n";
    world.PackagedBundle("csv", {{"LanguageConfig.csv", test::ToBytes(language)},
                                 {"ConstantConfig.csv", test::ToBytes(constants)}});
    // Traditional and simplified Chinese have columns of their own, and Japanese, which has none,
    // falls back to ENText. In the last case a stored ENText wins over a Chinese device.
    struct Case {
        platform::SystemLanguage system;
        const char* stored;  // K_LanguageType before the start, "" for none
        const char* column;
        const char* caption;
    } cases[] = {
        {platform::SystemLanguage::ChineseTraditional, "", "TCText", "載入中"},
        {platform::SystemLanguage::ChineseSimplified, "", "CNText", "加载中"},
        {platform::SystemLanguage::Japanese, "", "ENText", "Loading"},
        {platform::SystemLanguage::ChineseSimplified, "ENText", "ENText",
         "Loading"},  // the player's choice stays
    };
    for (const auto& c : cases) {
        Engine::ResetForTests();
        platform::Application::SetPersistentDataPath(world.PersistentPath());
        platform::Application::SetStreamingAssetsPath(world.PackagedPath());
        platform::Application::SetSystemLanguage(c.system);
        primary.Answers().SetStartupAnswer(R"({"maintain":{"remain":30}})");
        LD::SetItem("CHK_UPDATE_CNT", 0);
        // An empty text counts as no choice, so the device language decides; the value is written
        // on each pass because the previous start stored its own.
        LD::SetItem("K_LanguageType", c.stored);
        Launch();
        ASSERT_TRUE(RunUntil([&] { return Exists("TipMaintain(Clone)"); }));
        EXPECT_EQ(LD::GetItem("K_LanguageType"), c.column);
        EXPECT_EQ(LANG::strCurCode, c.column);
        EXPECT_EQ(StartScene::LoadingCaption(), c.caption);
        // The constant is split at its semicolons, in order. The language table above lacks the
        // last two keys, and they are still listed: a missing text matters when a tip is shown,
        // not here.
        EXPECT_EQ(StartScene::LoadTipKeys(), (std::vector<std::string>{"80013500", "80013501", "80013502"}));
    }
    platform::Singleton<CSVHelper>::Instance().C_LanguageConfig.clear();
    EXPECT_EQ(StartScene::LoadingCaption(), "Loading  ");  // no language table: two spaces
}

TEST(StartSceneTips, TheFirstTipShowsOnlyWhenItIsTheOnlyOne) {
    // The draw is random, so it is repeated. The result is 0 for an empty list as well, so a
    // caller has to check for tips before using it as an index.
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(StartScene::PickLoadTip(0), 0);
        EXPECT_EQ(StartScene::PickLoadTip(1), 0);
    }
    // With three tips the indexes 1 and 2 are allowed and 0 is not. If both are equally likely,
    // 400 draws miss one of them with a chance of 2 to the power of -399, so the test does not
    // fail by luck.
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) seen.insert(StartScene::PickLoadTip(3));
    EXPECT_EQ(seen, (std::set<int>{1, 2}));
}

// Keeps the widgets made by Wire so that a test can read what the controller wrote to them. The
// field tip has no counterpart assigned on the controller; that label is reachable as the child
// "LoadTip" of the panel.
struct Widgets {
    platform::Text* version;
    platform::Text* loading;
    platform::Text* tip;
    platform::Text* percent;
    platform::Slider* bar;
    SceneObject* panel;
};

// Creates the widgets a scene would supply and hands them to the controller. Call it after Launch
// and before the first step, or the start runs without them. Object names and parents matter too,
// since not all labels are passed on as fields.
Widgets Wire(StartScene* controller) {
    const auto label = [](const char* name, platform::Transform* parent = nullptr) {
        SceneObject* object = SceneObject::Create(name);
        if (parent) object->transform()->SetParent(parent, false);
        return object->AddComponent<platform::Text>();
    };
    Widgets w{};
    w.version = label("Version");
    w.loading = label("LoadingText");
    w.panel = SceneObject::Create("Loading");
    w.panel->SetActive(false);
    w.tip = label("LoadTip", w.panel->transform());
    SceneObject* bar = SceneObject::Create("Bar");
    w.bar = bar->AddComponent<platform::Slider>();
    w.percent = label("Percent", bar->transform());
    controller->txtVersion = w.version;
    controller->txtLoading = w.loading;
    controller->goLoad = w.panel;
    controller->loadPro = w.bar;
    controller->sliderTip = w.percent;
    return w;
}

TEST_F(StartSceneTest, LoadingProgressStepsWithTheFallbackCaption) {
    primary.Answers().SetStartupAnswer(R"({"maintain":{"remain":30}})");
    LD::SetItem("CHK_UPDATE_CNT", 0);
    StartScene* controller = Launch();
    const Widgets w = Wire(controller);
    // A step of 0 seconds runs the start of the scene without letting time pass, so the first
    // caption with its two dots can be seen before the answer arrives.
    Engine::StepFrame(0.0);  // scene start
    EXPECT_EQ(w.loading->text(), "Loading ..");

    ASSERT_TRUE(RunUntil([&] { return Exists("TipMaintain(Clone)"); }));
    // The loading panel with platform login (the default settings): a start between 3 and 7 percent
    // was shown before the answer moved it to 9.
    EXPECT_TRUE(w.panel->activeSelf());
    EXPECT_EQ(w.loading->text(), "Loading ...");
    EXPECT_FLOAT_EQ(w.bar->value(), 0.09f);
    // The fallback caption ends in two spaces, and number and sign are put straight behind it:
    // "Loading  " and "9%".
    EXPECT_EQ(w.percent->text(), "Loading  9%");
    EXPECT_EQ(w.version->text(), "1.0.0.1");
    EXPECT_EQ(w.tip->text(), "");  // no tips in the constant table

    // One progress step adds one dot and one percent: the bar goes from 9 to 10 here, and the
    // manifest signal below takes it to 11 with a fifth dot.
    controller->showHotUpdateState(true);
    EXPECT_EQ(w.loading->text(), "Loading ....");
    EXPECT_FLOAT_EQ(w.bar->value(), 0.10f);
    EXPECT_EQ(w.percent->text(), "Loading  10%");

    NoticeMsg::Emit2(NoticeMsg::kManifestReceived);
    EXPECT_EQ(w.loading->text(), "Loading .....");
    EXPECT_FLOAT_EQ(w.bar->value(), 0.11f);
    EXPECT_EQ(w.percent->text(), "Loading  11%");

    // Once the dotted label is gone, the manifest event changes nothing.
    controller->txtLoading = nullptr;
    // Moved well away from 11 percent, so that a further step would show up as a change of this
    // value.
    w.bar->SetValue(0.5f);
    NoticeMsg::Emit2(NoticeMsg::kManifestReceived);
    EXPECT_FLOAT_EQ(w.bar->value(), 0.5f);
}

TEST_F(StartSceneTest, LoadingTipsAndTheLanguageCaption) {
    // The third case is certain despite the random draw: with two entries the first is left out,
    // and index 1 is the one choice remaining. In the second case the fallback text is shown and
    // no key is stored.
    struct Case {
        const char* tips;  // constant "LoadingTextNumber"
        const char* shown;
        const char* storedKey;
    } cases[] = {
        {"80013500", "Tip one", "80013500"},
        {"80013599", "Please wait ...", ""},           // a key the language table lacks
        {"80013599;80013500", "Tip one", "80013500"},  // two entries: never the first
    };
    for (const auto& c : cases) {
        Engine::ResetForTests();
        platform::Application::SetPersistentDataPath(world.PersistentPath());
        platform::Application::SetStreamingAssetsPath(world.PackagedPath());
        // The key of the shown tip is stored beyond the engine reset, so the second case, which
        // expects none, would otherwise find the key of the first.
        platform::PlayerPrefs::DeleteKey("LoadTip_Id");
        // The caption in this table ends in a colon and one space, which gives "Loading: 9%"
        // below; no further space is added between caption and number.
        const std::string language =
            "Id,CNText,TCText,ENText\nstring,string,string,string\n"
            "80013487,加载中,載入中,Loading: \n80013500,提示一,提示一繁,Tip one\n";
        const std::string constants = std::string(
                                          "Id,ConstantFunction,ConstantEffect,ConstantIcon\n"
                                          "string,int,string,string\nLoadingTextNumber,0,") +
                                      c.tips + ",\n";
        world.PackagedBundle("csv", {{"LanguageConfig.csv", test::ToBytes(language)},
                                     {"ConstantConfig.csv", test::ToBytes(constants)}});
        // The rewritten bundle is read afresh.
        AB::UnloadAll();
        platform::Singleton<AssetBundleHelper>::Reset();
        platform::AssetBundle::UnloadAllAssetBundles(true);
        primary.Answers().SetStartupAnswer(R"({"maintain":{"remain":30}})");
        LD::SetItem("CHK_UPDATE_CNT", 0);
        StartScene* controller = Launch();
        const Widgets w = Wire(controller);
        ASSERT_TRUE(RunUntil([&] { return Exists("TipMaintain(Clone)"); })) << c.tips;
        EXPECT_EQ(w.tip->text(), c.shown) << c.tips;
        EXPECT_EQ(LD::GetItem("LoadTip_Id"), c.storedKey) << c.tips;
        EXPECT_EQ(w.percent->text(), "Loading: 9%") << c.tips;
    }
}

TEST_F(StartSceneTest, MaintenanceCountdownStartsAndARefreshRestartsIt) {
    // The dialog from SetUp has no components. This one carries TipMaintain, so there is a
    // countdown whose time can be read.
    world.PackagedBundle(
        "pf", {{"TipMaintain.prefab",
                test::ToBytes(R"({"name":"TipMaintain","components":[{"type":"TipMaintain"}]})")}});
    primary.Answers().SetStartupAnswer(R"({"maintain":{"remain":120}})");
    LD::SetItem("CHK_UPDATE_CNT", 0);
    StartScene* controller = Launch();
    ASSERT_TRUE(RunUntil([&] { return Exists("TipMaintain(Clone)"); }));
    auto* tip = SceneObject::Find("TipMaintain(Clone)")->GetComponent<TipMaintain>();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->time, 119);  // 120 shown, the next second counted down

    // The dialog's refresh asks again; the new answer only restarts the countdown.
    primary.Answers().SetStartupAnswer(R"({"maintain":{"remain":50}})");
    // Set in place of the dialog's own refresh, and before the request, so that the answer is
    // treated as a refresh of the dialog that is already up.
    HUD::isMaintainRefresh = true;
    controller->GetURLInfo();
    ASSERT_TRUE(RunUntil([&] { return controller->maintainTime == 50; }));
    // This is read through the pointer taken before the refresh: 50 is shown and the next second
    // counted down. Without a restart the old countdown would still be far above 49.
    EXPECT_EQ(tip->time, 49);
    EXPECT_EQ(world.CountContaining("服务器维护中"), 1);  // the same dialog, not a second one
}

TEST_F(StartSceneTest, ClientSettingsDecideTheLoadingPanelAndTheFrameRateCounter) {
    // The panel follows LoginSDK, which is true by default and so opens it in the third case,
    // where the field is left out. The frame-rate counter follows OutLog: 3 and "DEBUG" turn it
    // on, 0 turns it off.
    struct Case {
        const char* fields;
        bool panel;
        bool showLog;
    } cases[] = {
        {R"({"LoginSDK":false,"OutLog":3})", false, true},
        {R"({"LoginSDK":true,"OutLog":0})", true, false},
        {R"({"OutLog":"DEBUG"})", true, true},
    };
    for (const auto& c : cases) {
        Engine::ResetForTests();
        platform::Application::SetPersistentDataPath(world.PersistentPath());
        platform::Application::SetStreamingAssetsPath(world.PackagedPath());
        // The data bundle is rewritten for each case, so loaded copies are dropped first. SDKData
        // needs a reset of its own, because once initialised it keeps its settings and a second
        // Init changes nothing.
        AB::UnloadAll();
        platform::Singleton<AssetBundleHelper>::Reset();
        platform::AssetBundle::UnloadAllAssetBundles(true);
        SDKData::ResetForTests();
        world.PackagedBundle(
            "data", {{"SDKConfig.asset",
                      test::ToBytes(std::string(R"({"type":"SDKConfig","fields":)") + c.fields + "}")}});
        primary.Answers().SetStartupAnswer(R"({"maintain":{"remain":30}})");
        LD::SetItem("CHK_UPDATE_CNT", 0);
        SceneObject* panel = SceneObject::Create("Loading");
        panel->SetActive(false);
        StartScene* controller = Launch();
        controller->goLoad = panel;
        ASSERT_TRUE(RunUntil([&] { return Exists("TipMaintain(Clone)"); })) << c.fields;
        EXPECT_EQ(panel->activeSelf(), c.panel) << c.fields;
        ASSERT_NE(PersistentLayer::Registered(), nullptr);
        EXPECT_EQ(PersistentLayer::Registered()->bShowLog, c.showLog) << c.fields;
    }
}

}  // namespace
}  // namespace slg
