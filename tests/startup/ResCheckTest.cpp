// The resource package check panel against the local services, on Android without packaged
// resources: the button asks for the start-up parameters, downloads the whole served set into an
// emptied update folder, writes the marker and loads the start scene again; presses while it works
// are ignored; both endpoints failing asks for a retry; a failed download turns the button into quit.
#include "startup/ResCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "LoopbackServices.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/SceneObject.h"
#include "shell/PersistentLayer.h"
#include "startup/GUtils.h"
#include "startup/Para.h"
#include "startup/StartupSettings.h"
#include "support/AssetFiles.h"
#include "support/StartupWorld.h"

namespace slg {
namespace {

using platform::Engine;
using platform::SceneObject;
using std::chrono::milliseconds;

// Presses the button of a ResCheck panel by calling GotoDownLoad, then steps engine frames until a
// scene object, a message or a Para value shows that the awaited stage was reached. SetUp installs
// the endpoints, serves the bundles with their manifest and makes the PersistentLayer before the
// panel is built, because a press relies on all of them. One loopback server plays both the
// start-up endpoints and the resource server, so its request record tells how often each stage
// asked.
constexpr const char* kCheckPath = "/g/slg/chk.jsp";

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ResCheckTest : public ::testing::Test {
  protected:
    void SetUp() override {
        StartupSettings settings = StartupSettings::Defaults();
        // The primary and the backup are the same server here, so trying both endpoints shows up
        // as two requests on one path.
        settings.production_primary = settings.production_backup = services.BaseUrl();
        settings.test_a = settings.test_b = services.BaseUrl();
        StartupSettings::Install(settings);
        // The served resource set: two bundles, their manifest and the version.
        std::string manifest;
        for (const auto& [name, bytes] : bundles) {
            services.ServeFile("Android/" + name, bytes);
            // A manifest line is name, MD5 and byte count joined by "="; the line for script ends
            // in "=5000". Digest and size are taken from the very bytes served, so a changed
            // bundle stays in step with its manifest.
            manifest += name + "=" + GUtils::Md5Str(bytes) + "=" + std::to_string(bytes.size()) + "\n";
        }
        services.ServeFile("Android/md5List.txt", manifest);
        services.ServeFile("Android/version.txt", "1.0.0.5");
        services.Answers().SetStartupAnswer(
            R"({"url":"${BASE_URL}/","UptFaildCount":"1","UptRetryCount":"1"})");
        // The start scene loaded again at the end; its marker object shows the load.
        test::WriteFile(world.PackagedPath() + "/Scenes/StartScene.scene",
                        std::string(R"({"objects":[{"name":"StartedAgain"}]})"));
        // Its per-frame step drives the download engine, as in the start scene.
        PersistentLayer::Instance();
        panel = MakePanel();
    }

    // Builds by hand what the scene would supply. The message box starts inactive, so a later
    // activeSelf() of true means that the panel opened it. No frame is stepped in here, so both
    // fields are set before the component first runs.
    static ResCheck* MakePanel() {
        SceneObject* object = SceneObject::Create("ResFileCheck");
        SceneObject* box = SceneObject::Create("TipDownLoad");
        box->transform()->SetParent(object->transform(), false);
        box->SetActive(false);
        auto* check = object->AddComponent<ResCheck>();
        check->tipDownLoad = box;
        check->txtMessage = box->AddComponent<platform::Text>();
        return check;
    }

    // Ten seconds is the limit given to the pump; callers assert the result, so a start that hangs
    // fails the test instead of blocking it.
    bool RunUntil(const std::function<bool()>& done) {
        return test::PumpUntil(done, std::chrono::seconds(10), [] { Engine::StepFrame(0.02); });
    }
    std::string Message() const { return panel->txtMessage->text(); }
    std::filesystem::path Update() const { return std::filesystem::path(world.PersistentPath()) / "update"; }

    test::StartupWorld world{platform::RuntimePlatform::Android};
    test::LoopbackServices services;
    // A std::map iterates in key order, so the manifest lists Android before script on each run.
    const std::map<std::string, std::string> bundles = {{"Android", std::string(300, 'm')},
                                                        {"script", std::string(5000, 's')}};
    ResCheck* panel = nullptr;
};

// Loading the start scene again is the last step of the download, so once StartedAgain exists the
// bundles and the marker can be read without further waiting.
TEST_F(ResCheckTest, TheButtonDownloadsTheWholeSetWritesTheMarkerAndStartsAgain) {
    test::WriteFile((Update() / "stale.bundle").string(), std::string("old"));
    panel->GotoDownLoad();
    panel->GotoDownLoad();  // a second press while it works changes nothing
    EXPECT_EQ(panel->BtnStatus, ResCheck::kBusy);
    ASSERT_TRUE(RunUntil([] { return SceneObject::Find("StartedAgain") != nullptr; }));

    // The marker is the served version plus CR LF. ReadFile opens in binary mode so that the two
    // characters are compared as they were written.
    EXPECT_EQ(ReadFile(Update() / "obb.txt"), "1.0.0.5\r\n");
    for (const auto& [name, bytes] : bundles) EXPECT_EQ(ReadFile(Update() / name), bytes) << name;
    EXPECT_FALSE(std::filesystem::exists(Update() / "stale.bundle")) << "the update folder starts empty";
    EXPECT_EQ(services.Paths(kCheckPath).size(), 1u);
    EXPECT_EQ(services.Paths("/Android/script").size(), 1u) << "every bundle fetched once";
    EXPECT_TRUE(world.Logged("开始下载 =================== "));
    EXPECT_TRUE(world.Logged("更新完成， 登录游戏"));
}

TEST_F(ResCheckTest, AnEmptyBackupUrlCountsAsAbsent) {
    struct Case {
        const char* answer;
        const char* backupPath;  // after the base URL
    } cases[] = {
        {R"({"url":"${BASE_URL}/a/","urlb":""})", "/a/"},
        {R"({"url":"${BASE_URL}/a/"})", "/a/"},
        {R"({"url":"${BASE_URL}/a/","urlb":"${BASE_URL}/b/"})", "/b/"},
    };
    for (const auto& c : cases) {
        services.Answers().SetStartupAnswer(c.answer);
        // The placeholder tells an applied answer from one still under way. The first two cases
        // expect the same URL, so without it the second would pass on the value left by the first.
        Para::UpdateUrl_B = "unset";
        // The panel of the previous case may still be downloading, and a busy panel ignores
        // presses, so each case gets its own.
        ResCheck* check = MakePanel();
        check->GotoDownLoad();
        ASSERT_TRUE(RunUntil([] { return Para::UpdateUrl_B != "unset"; })) << c.answer;
        EXPECT_EQ(Para::UpdateUrl_B, services.BaseUrl() + c.backupPath) << c.answer;
    }
}

TEST_F(ResCheckTest, BothEndpointsFailingAsksForARetryThatStartsOver) {
    services.Faults().Add(std::string(kCheckPath) + ":status=503");
    panel->GotoDownLoad();
    ASSERT_TRUE(RunUntil([&] { return Message() == "Connect Failed!"; }));
    EXPECT_TRUE(panel->tipDownLoad->activeSelf());
    EXPECT_EQ(services.Paths(kCheckPath).size(), 2u) << "one request to each endpoint";
    // Being idle again is what lets the next press start over; a panel left busy would ignore it.
    EXPECT_EQ(panel->BtnStatus, ResCheck::kIdle);

    services.Faults().Clear();
    panel->GotoDownLoad();
    EXPECT_FALSE(panel->tipDownLoad->activeSelf()) << "the message box closes for the new try";
    ASSERT_TRUE(RunUntil([] { return SceneObject::Find("StartedAgain") != nullptr; }));
    // Two failed requests plus one: the new try is answered by the first endpoint it asks and
    // needs no second.
    EXPECT_EQ(services.Paths(kCheckPath).size(), 3u);
}

TEST_F(ResCheckTest, AFailedDownloadTurnsTheButtonIntoQuit) {
    // The start-up check still succeeds and one of the two bundles is refused, so the failure
    // falls in the download stage.
    services.Faults().Add("/Android/script:status=404");
    panel->GotoDownLoad();
    ASSERT_TRUE(RunUntil([&] { return Message() == "Download Failed!"; }));
    EXPECT_EQ(panel->BtnStatus, ResCheck::kQuit);
    // StartScene on Android takes this file as the sign of a downloaded package, so it must not
    // exist after an incomplete download.
    EXPECT_FALSE(std::filesystem::exists(Update() / "obb.txt"));
    EXPECT_FALSE(platform::Application::IsQuitting());
    panel->GotoDownLoad();
    EXPECT_TRUE(platform::Application::IsQuitting());
}

}  // namespace
}  // namespace slg
