// A resource server that lies: bodies far longer than the manifest size or than any version or
// manifest file, and answers without a length. None of it may fill the disk or the memory.
#include "HotUpdateFixture.h"

#include "ScriptedHttpServer.h"

#include "hotupdate/DurableFile.h"
#include "startup/HOTDefine.h"
#include "startup/Para.h"
#include "startup/StartupSettings.h"

#include <algorithm>

namespace slg::testing {
namespace {

class HostileServerTest : public HotUpdateFixture {
  protected:
    // The installed settings outlive a single test, so the defaults go back in before the next one
    // runs.
    void TearDown() override {
        StartupSettings::InstallDefaults();
        HotUpdateFixture::TearDown();
    }
    // Both mirrors get the same address, so falling back to the backup meets the same oversized
    // answer.
    void UseServer(const ScriptedHttpServer& scripted) {
        Para::UpdateUrl = scripted.BaseUrl();
        Para::UpdateUrl_B = scripted.BaseUrl();
    }
};

TEST_F(HostileServerTest, ABundleAnswerLongerThanItsManifestSizeIsCutOffAndNeverKeptOnDisk) {
    const std::vector<TestBundle> bundles = {{"b0", std::string(875, 'b')}};
    const std::string flood(4 << 20, 'x');
    for (bool withoutLength : {false, true}) {
        SCOPED_TRACE(withoutLength ? "without Content-Length" : "with Content-Length");
        ResetFolders();
        finished_ = failed_ = false;
        ScriptedHttpServer scripted([&](const ScriptedHttpServer::Request& request) {
            ScriptedHttpServer::Reply reply;
            if (request.path.ends_with("/version.txt")) {
                reply.body = "1.0.0.2";
            } else if (request.path.ends_with("/md5List.txt")) {
                // The manifest announces 875 bytes for b0, while the bundle answer below carries 4
                // MiB (4194304 bytes).
                reply.body = ManifestOf(bundles);
            } else {
                reply.body = flood;
                reply.withoutLength = withoutLength;
            }
            return reply;
        });
        UseServer(scripted);
        Install("1.0.0.1", {});
        ABUpdater updater;
        ASSERT_TRUE(RunToPrompt(updater));
        int64_t largestStaged = 0;
        const std::string staged = (persistent_ / "temp" / "b0").string();
        // The callbacks are set here instead of through DownloadToEnd because the staged file has
        // to be measured on every frame, not just at the end.
        updater.actDownLoadFailed = [this] { failed_ = true; };
        updater.StartDownload({}, [this] { finished_ = true; });
        ASSERT_TRUE(Pump(updater, [&] {
            // A staged file that does not exist counts as 0, so the maximum covers the frames
            // before the download starts and after the file is removed.
            largestStaged = std::max<int64_t>(largestStaged, DurableFile::Length(staged).value_or(0));
            return finished_ || failed_;
        }));
        EXPECT_TRUE(failed_);
        EXPECT_LE(largestStaged, 875);
        EXPECT_EQ(updater.strErrorUrl.substr(0, 4), "1003");
        // The status is 200 although the fetch failed, because the server answered normally and
        // only the length was wrong. Both mirrors share one base URL, so reports for either add to
        // this count of three.
        EXPECT_EQ(CountTracked(HOTDefine::TP_CDN_AB, scripted.BaseUrl() + "StandaloneWindows/b0:Error,200"),
                  3u);
    }
}

TEST_F(HostileServerTest, VersionAndManifestAnswersOverTheirCapsAreFailedFetches) {
    struct Case {
        const char* file;
        std::string errorCode;
    };
    for (const Case& c : {Case{"version.txt", "1001, "}, Case{"md5List.txt", "1002, "}}) {
        SCOPED_TRACE(c.file);
        ResetFolders();
        StartupSettings settings = StartupSettings::Defaults();
        // The honest version text is 7 bytes and fits well under 64. The oversized answers add 1
        // MiB and exceed either cap.
        settings.max_version_bytes = 64;
        settings.max_manifest_bytes = 4096;
        StartupSettings::Install(settings);
        const std::string endless(1 << 20, '1');
        for (bool withoutLength : {false, true}) {
            ScriptedHttpServer scripted([&](const ScriptedHttpServer::Request& request) {
                ScriptedHttpServer::Reply reply;
                reply.withoutLength = withoutLength;
                const bool hostile = request.path.ends_with(std::string("/") + c.file);
                if (request.path.ends_with("/version.txt")) {
                    reply.body = hostile ? "1.0.0.2" + endless : "1.0.0.2";
                } else {
                    // Changes the first character of a copy to a, so the oversized manifest begins
                    // like a bundle name. The honest manifest is empty.
                    reply.body = hostile ? std::string(endless).replace(0, 1, "a") : "";
                }
                return reply;
            });
            UseServer(scripted);
            Install("1.0.0.1", {});
            ABUpdater updater;
            updater.Init();
            updater.StartHotUpdate([](bool) {});
            // The wait below searches the log, so a retry message left by the previous round would
            // end it on the first frame.
            ClearLog();
            ASSERT_TRUE(Pump(updater, [this] { return Logged("Show  HotUpdateRetry Window"); }));
            EXPECT_EQ(updater.strErrorUrl.substr(0, 6), c.errorCode);
            // None of the oversized version text may end up in the version string, not even a
            // cut-off piece as long as the cap.
            EXPECT_LT(updater.strNewVersion.size(), 64u);
        }
    }
}

}  // namespace
}  // namespace slg::testing
