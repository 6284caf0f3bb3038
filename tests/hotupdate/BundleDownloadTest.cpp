// Bundle downloads against the local resource server with injected faults: resumption, 416, stalls,
// corrupted bytes, failures in a row, extra passes, and a retry that keeps what was recorded.
#include "HotUpdateFixture.h"

#include "startup/HOTDefine.h"
#include "startup/Para.h"

namespace slg::testing {
namespace {

using BundleDownloadTest = HotUpdateFixture;

std::optional<std::string> RangeOf(const devserver::RequestRecord& record) {
    return record.headers.Get("Range");
}

TEST_F(BundleDownloadTest, AStagedPartialFileIsResumedAndAppended) {
    const auto bundles = MakeBundles("x", 1, 10000);
    Publish("a", "1.0.0.2", bundles);
    Install("1.0.0.1", {});
    Write("temp/downloadList.txt", "1.0.0.2\r\n");
    Write("temp/x0", bundles[0].bytes.substr(0, 4000));

    ABUpdater updater;
    ASSERT_TRUE(RunToPrompt(updater));
    EXPECT_EQ(updater.subSize, 4000);
    EXPECT_EQ(updater.totalSize, 6000);
    ASSERT_TRUE(DownloadToEnd(updater));
    ASSERT_TRUE(finished_);

    const auto requests = RequestsFor(ServedPath("a", "x0"));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(RangeOf(requests[0]), "bytes=4000-");
    EXPECT_EQ(requests[0].status, 206u);
    EXPECT_EQ(requests[0].bodyBytesSent, 6000u);
    EXPECT_EQ(Read("update/x0"), bundles[0].bytes);
    EXPECT_EQ(updater.downSize, 6000);
}

TEST_F(BundleDownloadTest, AnAnswer416GoesStraightToVerification) {
    const auto bundles = MakeBundles("x", 2, 5000);
    Publish("a", "1.0.0.2", bundles);
    Install("1.0.0.1", {});
    Write("temp/downloadList.txt", "1.0.0.2\r\n");
    Write("temp/x0", bundles[0].bytes);        // complete but never recorded (a crash before the record)
    Write("temp/x1", std::string(5000, 'z'));  // complete length, wrong bytes

    ABUpdater updater;
    ASSERT_TRUE(RunToPrompt(updater));
    ASSERT_TRUE(DownloadToEnd(updater));
    ASSERT_TRUE(finished_);

    auto x0 = RequestsFor(ServedPath("a", "x0"));
    ASSERT_EQ(x0.size(), 1u);
    EXPECT_EQ(RangeOf(x0[0]), "bytes=5000-");
    EXPECT_EQ(x0[0].status, 416u);
    // The wrong file failed its digest after the 416, was deleted and fetched whole in the next pass
    // (a failed digest does not switch servers).
    const auto x1 = RequestsFor(ServedPath("a", "x1"));
    ASSERT_EQ(x1.size(), 2u);
    EXPECT_EQ(x1[0].status, 416u);
    EXPECT_EQ(RangeOf(x1[1]), std::nullopt);
    EXPECT_EQ(Read("update/x0"), bundles[0].bytes);
    EXPECT_EQ(Read("update/x1"), bundles[1].bytes);
}

TEST_F(BundleDownloadTest, AStallIsReportedAndTheBundleIsFetchedAgainResuming) {
    Para::UptFragTimeout = 20;
    Para::UptFragSize = 1000;  // the stall falls on a fragment boundary: the engine sees every byte sent
    const auto bundles = MakeBundles("x", 1, 20000);
    Publish("a", "1.0.0.2", bundles);
    Publish("b", "1.0.0.2", bundles);
    Install("1.0.0.1", {});
    Faults().Add(ServedPath("a", "x0") + ":stall=7000,times=1");

    ABUpdater updater;
    ASSERT_TRUE(RunToPrompt(updater));
    updater.actDownLoadFailed = [this] { failed_ = true; };
    updater.StartDownload({}, [this] { finished_ = true; });
    ASSERT_TRUE(Pump(updater, [&] { return updater.downFileSize == 7000; }));
    Settle(updater);
    EXPECT_FALSE(WasTracked(HOTDefine::TP_CDN_AB, "FAIL_FRAG_OUTTIME"));  // 20 s have not passed
    clock_->Advance(21.0);
    ASSERT_TRUE(Pump(updater, [this] { return finished_ || failed_; }));
    ASSERT_TRUE(finished_);

    EXPECT_EQ(CountTracked(HOTDefine::TP_CDN_AB, "FAIL_FRAG_OUTTIME"), 1u);
    EXPECT_TRUE(WasTracked(HOTDefine::TP_CDN_AB, MirrorUrl("a") + "StandaloneWindows/x0:Aborted,200"));
    // The failed server was switched; the next request resumes from the staged bytes.
    const auto resumed = RequestsFor(ServedPath("b", "x0"));
    ASSERT_EQ(resumed.size(), 1u);
    EXPECT_EQ(RangeOf(resumed[0]), "bytes=7000-");
    EXPECT_EQ(Read("update/x0"), bundles[0].bytes);
}

TEST_F(BundleDownloadTest, ABrokenConnectionIsTrackedWithItsStateAndResumedFromTheOtherServer) {
    Para::UptFragSize = 1000;
    const auto bundles = MakeBundles("x", 1, 9000);
    Publish("a", "1.0.0.2", bundles);
    Publish("b", "1.0.0.2", bundles);
    Install("1.0.0.1", {});
    Faults().Add(ServedPath("a", "x0") + ":close=3000,times=1");

    ABUpdater updater;
    ASSERT_TRUE(RunToPrompt(updater));
    ASSERT_TRUE(DownloadToEnd(updater));
    ASSERT_TRUE(finished_);
    EXPECT_TRUE(WasTracked(HOTDefine::TP_CDN_AB, MirrorUrl("a") + "StandaloneWindows/x0:Error,200"));
    // Fragments still on their way when the connection broke are dropped; the next request resumes
    // from whatever reached the staged file.
    const auto resumed = RequestsFor(ServedPath("b", "x0"));
    ASSERT_EQ(resumed.size(), 1u);
    const std::string range = RangeOf(resumed[0]).value_or("bytes=0-");
    EXPECT_TRUE(range == "bytes=0-" || range == "bytes=1000-" || range == "bytes=2000-" ||
                range == "bytes=3000-")
        << range;
    EXPECT_EQ(Read("update/x0"), bundles[0].bytes);
}

TEST_F(BundleDownloadTest, AStagedFileThatCannotBeWrittenFailsTheBundleNotTheFrame) {
    Para::UptFaildCount = 2;
    const auto bundles = MakeBundles("x", 2, 3000);
    Publish("a", "1.0.0.2", bundles);
    Publish("b", "1.0.0.2", bundles);
    Install("1.0.0.1", {});
    // A folder where the staged file should go: every write to it fails, as on a full disk.
    std::filesystem::create_directories(persistent_ / "temp" / "x0");

    ABUpdater updater;
    ASSERT_TRUE(RunToPrompt(updater));
    ASSERT_TRUE(DownloadToEnd(updater));
    EXPECT_TRUE(failed_);
    EXPECT_TRUE(WasTracked(HOTDefine::TP_CDN_AB, MirrorUrl("a") + "StandaloneWindows/x0:Error,200"));
    EXPECT_TRUE(Logged("Hotupdate cannot write the staged bundle"));
    EXPECT_EQ(updater.strErrorUrl.substr(0, 6), "1003, ");
}

TEST_F(BundleDownloadTest, ACorruptedBundleIsDeletedCountedAgainAndFetchedAgain) {
    const auto bundles = MakeBundles("x", 3, 3000);
    Publish("a", "1.0.0.2", bundles);
    Install("1.0.0.1", {});
    Faults().Add(ServedPath("a", "x1") + ":corrupt=5,times=1");

    ABUpdater updater;
    ASSERT_TRUE(RunToPrompt(updater));
    EXPECT_EQ(updater.PreTotalSize, 9000);
    ASSERT_TRUE(DownloadToEnd(updater));
    ASSERT_TRUE(finished_);
    EXPECT_EQ(RequestsFor(ServedPath("a", "x1")).size(), 2u);
    EXPECT_EQ(updater.PreTotalSize, 12000);  // the wrong file's bytes count again
    EXPECT_EQ(updater.downSize, 12000);
    EXPECT_EQ(percents_.back(), "100%");
    for (const auto& bundle : bundles) EXPECT_EQ(Read("update/" + bundle.name), bundle.bytes) << bundle.name;
}

struct FailureCase {
    const char* name;
    int faildCount;  // Para.UptFaildCount
    int retryCount;  // Para.UptRetryCount
    std::vector<std::string> failing;
    const char* code;
    const char* tracked;
    std::vector<std::string> neverAsked;
    std::map<std::string, size_t> asked;  // requests per bundle over both mirrors
};

TEST_F(BundleDownloadTest, FailuresInARowAndMissingBundlesAfterTheExtraPasses) {
    const FailureCase cases[] = {
        // x0 succeeds, x1..x3 fail in a row: the fourth request is never sent. An error status does not
        // switch servers, so the index stays at the primary.
        {"three in a row",
         3,
         3,
         {"x1", "x2", "x3"},
         "1003, 1",
         "FAIL_TIMES",
         {"x4"},
         {{"x0", 1}, {"x1", 1}, {"x2", 1}, {"x3", 1}}},
        // A verified bundle in between resets the count.
        {"interrupted by a success",
         3,
         0,
         {"x1", "x2", "x4"},
         "1004, 1",
         "FAIL_RETRY",
         {},
         {{"x1", 1}, {"x3", 1}, {"x4", 1}}},
        // No limit on failures in a row: every pass runs, then the passes run out.
        {"no limit, passes run out",
         0,
         2,
         {"x1", "x2", "x3"},
         "1004, 1",
         "FAIL_RETRY",
         {},
         {{"x0", 1}, {"x1", 3}, {"x4", 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetFolders();
        server_->Requests().Clear();
        Faults().Clear();
        Para::UptFaildCount = c.faildCount;
        Para::UptRetryCount = c.retryCount;
        const auto bundles = MakeBundles("x", 5, 1000);
        Publish("a", "1.0.0.2", bundles);
        Publish("b", "1.0.0.2", bundles);
        Install("1.0.0.1", {});
        for (const auto& name : c.failing) {
            Faults().Add(ServedPath("a", name) + ":status=500");
            Faults().Add(ServedPath("b", name) + ":status=500");
        }
        ABUpdater updater;
        ASSERT_TRUE(RunToPrompt(updater));
        ASSERT_TRUE(DownloadToEnd(updater));
        EXPECT_TRUE(failed_);
        EXPECT_FALSE(finished_);
        EXPECT_EQ(updater.strErrorUrl, c.code);
        EXPECT_TRUE(WasTracked(HOTDefine::TP_CDN_AB, c.tracked));
        EXPECT_TRUE(WasTracked("T7_UPT_Download_Failed", ""));
        EXPECT_FALSE(updater.isDownloading);
        for (const auto& name : c.neverAsked) {
            EXPECT_TRUE(RequestsFor(ServedPath("a", name)).empty() &&
                        RequestsFor(ServedPath("b", name)).empty())
                << name;
        }
        for (const auto& [name, count] : c.asked) {
            EXPECT_EQ(RequestsFor(ServedPath("a", name)).size() + RequestsFor(ServedPath("b", name)).size(),
                      count)
                << name;
        }
        // Nothing was applied.
        EXPECT_EQ(Read("update/version.txt"),
                  "\xEF\xBB\xBF"
                  "1.0.0.1");
    }
}

TEST_F(BundleDownloadTest, StartRetryKeepsTheRecordedBundles) {
    Para::UptFaildCount = 2;
    const auto bundles = MakeBundles("x", 4, 1000);
    Publish("a", "1.0.0.2", bundles);
    Publish("b", "1.0.0.2", bundles);
    Install("1.0.0.1", {});
    for (const char* mirror : {"a", "b"}) {
        Faults().Add(ServedPath(mirror, "x2") + ":status=500");
        Faults().Add(ServedPath(mirror, "x3") + ":status=500");
    }

    ABUpdater updater;
    ASSERT_TRUE(RunToPrompt(updater));
    ASSERT_TRUE(DownloadToEnd(updater));
    ASSERT_TRUE(failed_);
    EXPECT_EQ(updater.strErrorUrl.substr(0, 6), "1003, ");
    EXPECT_EQ(Read("temp/downloadList.txt").value_or("").find("x0="), 9u);

    Faults().Clear();
    server_->Requests().Clear();
    failed_ = false;
    updater.StartRetry();
    ASSERT_TRUE(Pump(updater, [this] { return finished_ || failed_; }));
    ASSERT_TRUE(finished_);  // the callbacks of the first start are still in place
    std::vector<std::string> bundlePaths;
    for (const auto& path : RequestedPaths()) {
        if (path.find("/x") != std::string::npos) bundlePaths.push_back(path.substr(path.rfind('/') + 1));
    }
    EXPECT_EQ(bundlePaths, (std::vector<std::string>{"x2", "x3"}));
    for (const auto& bundle : bundles) EXPECT_EQ(Read("update/" + bundle.name), bundle.bytes) << bundle.name;
}

TEST_F(BundleDownloadTest, TheOverallTimeLimitAndTheLongDownloadReportFireOncePerProcess) {
    Para::UptForceEnter = true;
    Para::UptTimeOut = 60;
    Para::FullLogTime = 30;
    Para::UptFragSize = 100;
    const auto bundles = MakeBundles("x", 2, 20000);
    Publish("a", "1.0.0.2", bundles);
    Install("1.0.0.1", {});
    Faults().Add(ServedPath("a", "x0") + ":stall=100");

    ABUpdater updater;
    ASSERT_TRUE(RunToPrompt(updater));
    updater.actDownLoadFailed = [this] { failed_ = true; };
    updater.StartDownload({}, [this] { finished_ = true; });
    ASSERT_TRUE(Pump(updater, [&] { return updater.downFileSize == 100; }));
    clock_->Advance(10.0);
    Settle(updater);
    EXPECT_FALSE(WasTracked("T12_UPT_LogFull", "DownSize:100 Total:40000 Time:31 toDownLoad:2"));
    clock_->Advance(21.0);
    ASSERT_TRUE(Pump(updater, [&] {
        return !Tracked().empty() && WasTracked(HOTDefine::TP_CDN_AB, "FAIL_FRAG_OUTTIME");
    }));
    EXPECT_TRUE(WasTracked("T12_UPT_LogFull", "DownSize:100 Total:40000 Time:31 toDownLoad:2"));
    EXPECT_FALSE(failed_);
    clock_->Advance(30.0);
    ASSERT_TRUE(Pump(updater, [this] { return failed_; }));
    EXPECT_TRUE(WasTracked(HOTDefine::TP_CDN_AB, "FAIL_OUTTIME"));
    EXPECT_TRUE(Para::UptTimeOut_Check);
    EXPECT_TRUE(Para::FullLogTime_Check);
    EXPECT_FALSE(updater.isDownloading);

    // Process-wide: a second download never reports either again.
    failed_ = false;
    updater.StartRetry();
    clock_->Advance(500.0);
    Settle(updater);
    EXPECT_EQ(CountTracked(HOTDefine::TP_CDN_AB, "FAIL_OUTTIME"), 1u);
    EXPECT_EQ(CountTracked("T12_UPT_LogFull", "DownSize:100 Total:40000 Time:31 toDownLoad:2"), 1u);
}

}  // namespace
}  // namespace slg::testing
