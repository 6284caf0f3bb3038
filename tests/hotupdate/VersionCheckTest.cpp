// The version check against the local resource server: 403/404 from both servers means no update,
// a failure switches to the other server, three failures give "1001, " and the retry window.
#include "HotUpdateFixture.h"

#include "hotupdate/ABUpdater.h"
#include "startup/HOTDefine.h"

#include <fstream>
#include <optional>

namespace slg::testing {
namespace {

using VersionCheckTest = HotUpdateFixture;

// Runs the updater's version request against two local mirrors, "a" as primary and "b" as backup,
// and checks who was asked and how the check ended. A test publishes or withholds version files,
// adds faults, starts the check, and pumps the updater until its callback fires or the retry
// window is logged. The results are then read from the tracked events, the server's request list
// and the updater's fields. The retry and 404 counters and the packaged-resource hook are static
// members of ABUpdaterBase, so they outlive a single updater.
enum class Outcome { Newer, NotNewer, RetryWindow };

struct VersionCase {
    const char* name;
    std::vector<std::string> faults;
    std::optional<std::string> versionA, versionB;  // none: no version file on that mirror (404)
    Outcome outcome;
    std::vector<std::string> askedMirrors;  // in order
    const char* errorCode;                  // strErrorUrl afterwards
};

TEST_F(VersionCheckTest, OutcomeAndServerOrder) {
    const std::string version = "StandaloneWindows/version.txt";
    const VersionCase cases[] = {
        {"404 then 404: no update", {}, std::nullopt, std::nullopt, Outcome::NotNewer, {"a", "b"}, ""},
        {"404 then a version: the backup serves it",
         {},
         std::nullopt,
         "1.0.0.2",
         Outcome::Newer,
         {"a", "b"},
         ""},
        {"403 then 404: no update",
         {"/a/" + version + ":status=403"},
         "1.0.0.2",
         std::nullopt,
         Outcome::NotNewer,
         {"a", "b"},
         ""},
        {"a failure switches to the backup",
         {"/a/" + version + ":status=500"},
         "1.0.0.2",
         "1.0.0.2",
         Outcome::Newer,
         {"a", "b"},
         ""},
        // The third failure is not reported as such; the code names the primary it was sent to.
        {"three failures alternate and give up",
         {"*:status=503"},
         "1.0.0.2",
         "1.0.0.2",
         Outcome::RetryWindow,
         {"a", "b"},
         "1001, 1"},
        {"a hung-up connection counts as a failure",
         {"/a/" + version + ":hangup"},
         "1.0.0.2",
         "1.0.0.3",
         Outcome::Newer,
         {"a", "b"},
         ""},
        {"the installed version is not newer", {}, "1.0.0.1", "1.0.0.5", Outcome::NotNewer, {"a"}, ""},
        {"an older offer is no update", {}, "1.0.0.0", "1.0.0.5", Outcome::NotNewer, {"a"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetFolders();
        server_->Requests().Clear();
        Faults().Clear();
        for (const auto& rule : c.faults) Faults().Add(rule);
        // Without this the version file published for the previous case would still be served, and
        // a case with no version on a mirror would not get its 404.
        std::filesystem::remove_all(serverRoot_ / "a" / "StandaloneWindows");
        std::filesystem::remove_all(serverRoot_ / "b" / "StandaloneWindows");
        const auto bundles = MakeBundles("x", 1, 100);
        if (c.versionA) Publish("a", *c.versionA, bundles);
        if (c.versionB) Publish("b", *c.versionB, bundles);
        Install("1.0.0.1", {});
        WritePackaged("version.txt", "1.0.0.0");

        ABUpdater updater;
        updater.Init();
        // Left empty until the callback runs, which keeps "never called" (the retry window) apart
        // from "called with false" (no update).
        std::optional<bool> shown;
        updater.StartHotUpdate([&](bool newer) { shown = newer; });
        ASSERT_TRUE(
            Pump(updater, [&] { return shown.has_value() || Logged("Show  HotUpdateRetry Window"); }));

        // One answer per attempt (the client's own retry of a dropped connection is no attempt).
        std::vector<std::string> asked;
        for (const auto& [tag, message] : Tracked()) {
            if (tag != HOTDefine::TP_CDN_VERSION_RESP) continue;
            // The tracked URL continues after the base URL with "/a/..." or "/b/...". Adding 1
            // skips the slash, so the single character taken is the mirror's name.
            size_t mirror = message.find(server_->BaseUrl()) + server_->BaseUrl().size() + 1;
            asked.push_back(message.substr(mirror, 1));
        }
        EXPECT_EQ(asked, c.askedMirrors);
        switch (c.outcome) {
            case Outcome::Newer:
                EXPECT_EQ(shown, true);
                EXPECT_TRUE(WasTracked(
                    HOTDefine::TP_HOT_VER_CHECK,
                    "TRUE,Old:1.0.0.1 New:" + *(c.askedMirrors.back() == "a" ? c.versionA : c.versionB)));
                // The update goes on with the server that answered.
                EXPECT_EQ(updater.strServerUrl, MirrorUrl(c.askedMirrors.back()) + "StandaloneWindows/");
                break;
            case Outcome::NotNewer:
                EXPECT_EQ(shown, false);
                break;
            case Outcome::RetryWindow:
                EXPECT_FALSE(shown.has_value());
                break;
        }
        EXPECT_EQ(updater.strErrorUrl, c.errorCode);
        if (c.outcome == Outcome::RetryWindow) {
            // The three failing requests go a, b, a. The tracked answers show just a and b, so the
            // third request can be seen only in the server's own list.
            EXPECT_EQ(RequestsFor(ServedPath("a", "version.txt")).size(), 2u);
            EXPECT_EQ(RequestsFor(ServedPath("b", "version.txt")).size(), 1u);
        }
        // The counter ends at the number of mirrors asked, 1 when the primary answers and 2 after
        // a switch. Giving up sets it back to 0.
        EXPECT_EQ(ABUpdaterBase::iGetVersionRetry,
                  c.outcome == Outcome::RetryWindow ? 0 : int(c.askedMirrors.size()));
    }
}

TEST_F(VersionCheckTest, TrackingOfEachAnswer) {
    Publish("b", "1.0.0.2", {});
    ABUpdater updater;
    updater.Init();
    std::optional<bool> shown;
    updater.StartHotUpdate([&](bool newer) { shown = newer; });
    ASSERT_TRUE(Pump(updater, [&] { return shown.has_value(); }));
    const std::string urlA = MirrorUrl("a") + "StandaloneWindows/version.txt";
    const std::string urlB = MirrorUrl("b") + "StandaloneWindows/version.txt";
    EXPECT_TRUE(WasTracked(HOTDefine::TP_CDN_VERSION_RESP, "FAIL," + urlA + ",404"));
    EXPECT_TRUE(WasTracked(HOTDefine::TP_CDN_VERSION_RESP, "SUC," + urlB));
    EXPECT_EQ(updater.strNewVersion, "1.0.0.2");  // the served text ends in a line break

    // Both missing: the second 404 reports "404," and ends the check.
    ResetFolders();
    std::filesystem::remove_all(serverRoot_ / "b" / "StandaloneWindows");
    ABUpdater second;
    second.Init();
    shown.reset();
    second.StartHotUpdate([&](bool newer) { shown = newer; });
    ASSERT_TRUE(Pump(second, [&] { return shown.has_value(); }));
    EXPECT_EQ(shown, false);
    EXPECT_TRUE(WasTracked(HOTDefine::TP_CDN_VERSION_RESP, "404," + urlB));
    // The 404 count is static, so a value left over here would carry into the next check.
    EXPECT_EQ(ABUpdaterBase::iGetVersion404, 0);
}

TEST_F(VersionCheckTest, WithoutPackagedResourcesOnAndroidTheCheckNeverGivesUp) {
    platform::Application::SetPlatform(platform::RuntimePlatform::Android);
    // The hook reports that no packaged resources exist, the condition under which the check keeps
    // asking. It is static and must be cleared at the end of the test.
    ABUpdaterBase::localResCheck = [] { return false; };
    std::filesystem::create_directories(serverRoot_ / "a" / "Android");
    std::filesystem::create_directories(serverRoot_ / "b" / "Android");
    // Seven failures exceed the three that end the check elsewhere. The requests alternate, so a
    // gets the 1st, 3rd, 5th and 7th, and the 8th goes to b, the one mirror with a version file
    // here.
    Faults().Add("*:status=500,times=7");
    std::ofstream(serverRoot_ / "b" / "Android" / "version.txt") << "1.0.0.9";
    Install("1.0.0.1", {});
    ABUpdater updater;
    updater.Init();
    std::optional<bool> shown;
    updater.StartHotUpdate([&](bool newer) { shown = newer; });
    ASSERT_TRUE(Pump(updater, [&] { return shown.has_value(); }));
    EXPECT_EQ(shown, true);
    EXPECT_FALSE(Logged("Show  HotUpdateRetry Window"));
    size_t versionRequests = 0;
    for (const auto& path : RequestedPaths()) versionRequests += path.ends_with("/version.txt") ? 1 : 0;
    EXPECT_EQ(versionRequests, 8u);  // seven failures, then the answer
    ABUpdaterBase::localResCheck = nullptr;
}

}  // namespace
}  // namespace slg::testing
