// A full or failing disk late in the foreground update: every failure ends in the failure path with
// error 1005 instead of an error escaping into the frame, and the failure dialog's retry finishes the
// update once the disk has room again. The full disk is the kernel's file size limit (FileSizeLimit),
// a failing rename a folder standing where a bundle is to go.
#include "HotUpdateFixture.h"

#include "support/FileSizeLimit.h"

#include "platform/base/Log.h"
#include "startup/HOTDefine.h"

#include <sys/resource.h>

#include <filesystem>

namespace slg::testing {
namespace {

class FullDiskTest : public HotUpdateFixture {
  protected:
    // From the moment the log says `text`, files cannot grow past `bytes`.
    void LimitFilesWhenLogged(const std::string& text, rlim_t bytes) {
        handler_ = platform::Log::Subscribe(
            [text, bytes](const std::string& message, const std::string&, platform::LogType) {
                if (message.find(text) != std::string::npos) FileSizeLimit::Apply(bytes);
            });
    }
    void TearDown() override {
        if (handler_ != 0) platform::Log::Unsubscribe(handler_);
        HotUpdateFixture::TearDown();
    }
    // The retry of the failure dialog, with the disk free again.
    bool RetryToEnd(ABUpdater& updater) {
        FileSizeLimit::Apply(RLIM_INFINITY);
        failed_ = false;
        updater.StartRetry();
        return Pump(updater, [this] { return finished_ || failed_; });
    }
    platform::Log::HandlerId handler_ = 0;
};

TEST_F(FullDiskTest, AProgressListThatCannotGrowFailsTheUpdateAndTheRetryFinishesIt) {
    const std::vector<TestBundle> bundles = {{"b0", "0123456789"}};
    Install("1.0.0.1", {});
    Publish("a", "1.0.0.2", bundles);
    ABUpdater updater;
    ASSERT_TRUE(RunToPrompt(updater));
    ASSERT_EQ(Read("temp/downloadList.txt"), "1.0.0.2\r\n");
    {
        // The 10-byte bundle fits, its line in the 9-byte list does not: a few bytes land, then EFBIG.
        FileSizeLimit limit(12);
        ASSERT_TRUE(DownloadToEnd(updater));
        EXPECT_TRUE(failed_);
        EXPECT_EQ(updater.strErrorUrl, "1005, 1");
        EXPECT_TRUE(WasTracked(HOTDefine::TP_CDN_AB, "FAIL_WRITE"));
        EXPECT_EQ(RequestsFor(ServedPath("a", "b0")).size(), 1u);
        EXPECT_FALSE(updater.isDownloading);
        ASSERT_TRUE(RetryToEnd(updater));
    }
    EXPECT_TRUE(finished_);
    EXPECT_TRUE(Logged("Hotupdate dropping the torn last line of the progress list"));
    ExpectInstalled("1.0.0.2", bundles);
}

TEST_F(FullDiskTest, TheStagedVersionOrTheFinalManifestThatCannotBeWrittenFailsTheUpdate) {
    struct Case {
        const char* what;
        rlim_t bytes;  // the staged version.txt takes 10 bytes, the final manifest more than 100
    };
    for (const Case& c : {Case{"version.txt", 0}, Case{"md5List.txt", 50}}) {
        SCOPED_TRACE(c.what);
        ResetFolders();
        finished_ = failed_ = false;
        const auto bundles = MakeBundles("b", 3, 300);
        Install("1.0.0.1", {});
        Publish("a", "1.0.0.2", bundles);
        ABUpdater updater;
        ASSERT_TRUE(RunToPrompt(updater));
        {
            FileSizeLimit limit(RLIM_INFINITY);
            LimitFilesWhenLogged("Hotupdate 处理下载完成", c.bytes);
            ASSERT_TRUE(DownloadToEnd(updater));
            platform::Log::Unsubscribe(handler_);
            handler_ = 0;
            EXPECT_TRUE(failed_);
            EXPECT_EQ(updater.strErrorUrl.substr(0, 6), "1005, ");
            EXPECT_EQ(ABUpdaterBase::GetCurrentVersion(), "1.0.0.1");
            ASSERT_TRUE(RetryToEnd(updater));
        }
        EXPECT_TRUE(finished_);
        ExpectInstalled("1.0.0.2", bundles);
    }
}

TEST_F(FullDiskTest, AnApplyThatCannotMoveABundleInFailsAndTheRetryMovesTheRest) {
    const auto bundles = MakeBundles("b", 2, 400);
    Install("1.0.0.1", {});
    Publish("a", "1.0.0.2", bundles);
    // A folder where the bundle is to go: its rename fails.
    std::filesystem::create_directories(persistent_ / "update" / "b1");
    ABUpdater updater;
    ASSERT_TRUE(RunToPrompt(updater));
    ASSERT_TRUE(DownloadToEnd(updater));
    EXPECT_TRUE(failed_);
    EXPECT_EQ(updater.strErrorUrl.substr(0, 6), "1005, ");
    EXPECT_EQ(ABUpdaterBase::GetCurrentVersion(), "1.0.0.1");

    std::filesystem::remove(persistent_ / "update" / "b1");
    server_->Requests().Clear();
    ASSERT_TRUE(RetryToEnd(updater));
    EXPECT_TRUE(finished_);
    EXPECT_EQ(RequestedPaths(), std::vector<std::string>{});  // nothing fetched again
    ExpectInstalled("1.0.0.2", bundles);
}

}  // namespace
}  // namespace slg::testing
