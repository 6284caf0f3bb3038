// Whole foreground updates against the local resource server: the tracking trail, the apply, an offer
// with nothing to fetch, the final manifest fetched without limit, range answers that cannot be
// appended, and taking over a background download.
#include "HotUpdateFixture.h"

#include "ScriptedHttpServer.h"

#include <filesystem>
#include <fstream>
#include "luahost/NoticeMsg.h"
#include "platform/base/Log.h"
#include "startup/HOTDefine.h"
#include "startup/Para.h"

namespace slg::testing {
namespace {

using UpdateFlowTest = HotUpdateFixture;

// Covers the ordinary path from prompt to installed files: one bundle differs from the installed
// set, one is new, and the unchanged ones must not be fetched.
TEST_F(UpdateFlowTest, AnUpdateFetchesTheChangedBundlesAndAppliesThem) {
    const auto installed = MakeBundles("b", 4, 2000, 1);
    auto offered = installed;
    offered[1] = {"b1", std::string(2500, 'n')};  // changed
    offered.push_back({"new", std::string(700, 'w')});
    Install("1.0.0.1", installed);
    Publish("a", "1.0.0.2", offered);
    Write("update/obsolete", "kept: an apply only adds and replaces");

    ABUpdater updater;
    ASSERT_TRUE(RunToPrompt(updater));
    EXPECT_EQ(updater.toUpdateKeys, (std::vector<std::string>{"b1", "new"}));
    // 2500 bytes for the changed b1 plus 700 for the new bundle; the unchanged bundles add
    // nothing.
    EXPECT_EQ(updater.totalSize, 3200);
    int applied = 0;
    // Subscribed before the download starts, so an event sent at any point of it would be counted.
    NoticeMsg::On2(NoticeMsg::kHotUpdateApplied, NoticeMsg::SignalListener::Of([&] { ++applied; }));
    ASSERT_TRUE(DownloadToEnd(updater));
    ASSERT_TRUE(finished_);
    EXPECT_EQ(applied, 0);  // the finish callback takes the place of the event

    ExpectInstalled("1.0.0.2", offered);
    EXPECT_TRUE(Exists("update/obsolete"));
    EXPECT_EQ(Entries("temp"), std::vector<std::string>{});
    EXPECT_EQ(percents_.back(), "100%");

    const std::string server = MirrorUrl("a") + "StandaloneWindows/";
    // The trail is compared as a whole and in order, so an extra, missing or swapped event fails
    // the test. Two bundles are fetched, yet a single T11_UPT_DOWNOK entry is expected, the one
    // for b1.
    const std::vector<std::pair<std::string, std::string>> trail = {
        {HOTDefine::TP_CDN_VERSION_RESP, "SUC," + server + "version.txt"},
        {HOTDefine::TP_HOT_VER_CHECK, "TRUE,Old:1.0.0.1 New:1.0.0.2"},
        {HOTDefine::TP_CDN_MD5LIST_REQ, server + "md5List.txt"},
        {HOTDefine::TP_CDN_MD5LIST_RESP, "SUC"},
        {HOTDefine::TP_HOT_LIST_CHECK, "TRUE"},
        {"T3_UPT_ShowUpdate", ""},
        {"T11_UPT_DOWNOK", "b1"},
        {HOTDefine::TP_CDN_AB, "FINISH"},
        {HOTDefine::TP_SAVE_MD5LIST, "SUC"},
        {HOTDefine::TP_HOT_FINISHED, ""},
    };
    EXPECT_EQ(Tracked(), trail);
    // Logged looks for a fragment inside each message, so these texts may have more around them.
    // They are matched literally: rewording a log line in the updater breaks this loop. In
    // "0/2=b1" the index counts from 0, as b1 is the first of the two keys.
    for (const char* text : {"Hotupdate 开始下载文件  0/2=b1", "Hotupdate 写入临时文件完成  new",
                             "Hotupdate 处理下载完成", "Hotupdate 下载Md5文件完成  md5List.txt",
                             "Hotupdate 下载清理完成", "复制临时文件到Update目录完成"}) {
        EXPECT_TRUE(Logged(text)) << text;
    }
}

// One updater object runs both passes, so keys or manifest entries left over from the first would
// show up in the second.
TEST_F(UpdateFlowTest, ASecondUpdateInOneProcessFollowsOnlyItsOwnManifest) {
    // The start scene runs again in the same process (a retry) and the server has moved on: its new
    // manifest drops a bundle the first one listed.
    const auto first = MakeBundles("b", 3, 800, 1);
    Install("1.0.0.1", {});
    Publish("a", "1.0.0.2", first);
    ABUpdater updater;
    ASSERT_TRUE(RunToPrompt(updater));
    ASSERT_TRUE(DownloadToEnd(updater));
    ASSERT_TRUE(finished_);

    // Both the size and the last argument differ from the first set, so b0 and b1 count as changed
    // and must be fetched again.
    auto second = MakeBundles("b", 2, 900, 2);
    // Publishing alone would leave the old b2 in the served folder. With the folder removed, b2 is
    // gone from the server as well as from the manifest.
    std::filesystem::remove_all(serverRoot_ / "a");
    Publish("a", "1.0.0.3", second);
    // Forgets the first pass, which did ask for b2; otherwise the check that b2 was not requested
    // would see those records.
    server_->Requests().Clear();
    ASSERT_TRUE(RunToPrompt(updater));
    EXPECT_EQ(updater.toUpdateKeys, (std::vector<std::string>{"b0", "b1"}));
    ASSERT_TRUE(DownloadToEnd(updater));
    EXPECT_TRUE(finished_);
    EXPECT_FALSE(failed_);
    EXPECT_TRUE(RequestsFor(ServedPath("a", "b2")).empty());
    ExpectInstalled("1.0.0.3", second);
}

// The version rises while the bundles stay the same. There is no download prompt to answer, so the
// test starts the update directly and waits for the applied event, which stands in for the finish
// callback here.
TEST_F(UpdateFlowTest, AnOfferWithNothingToFetchIsStillRecordedAndApplied) {
    const auto bundles = MakeBundles("b", 3, 500);
    Install("1.0.0.1", bundles);
    Publish("a", "1.0.0.3", bundles);
    int applied = 0;
    NoticeMsg::On2(NoticeMsg::kHotUpdateApplied, NoticeMsg::SignalListener::Of([&] { ++applied; }));

    ABUpdater updater;
    updater.Init();
    updater.StartHotUpdate([](bool) {});
    ASSERT_TRUE(Pump(updater, [&] { return applied > 0; }));
    EXPECT_EQ(applied, 1);
    EXPECT_TRUE(WasTracked(HOTDefine::TP_HOT_LIST_CHECK, "FALSE"));
    EXPECT_FALSE(WasTracked("T3_UPT_ShowUpdate", ""));
    ExpectInstalled("1.0.0.3", bundles);
    for (const auto& record : server_->Requests().Snapshot()) {
        EXPECT_TRUE(record.path.ends_with(".txt")) << record.path;  // no bundle was asked for
    }
}

// The tries go a, b, a, b, a, b. The primary uses up its three faults on tries 1, 3 and 5 and the
// backup its two on tries 2 and 4, so the sixth try, on the backup, succeeds.
TEST_F(UpdateFlowTest, TheFinalManifestIsAskedForUntilItArrivesAlternatingServers) {
    const auto bundles = MakeBundles("b", 1, 500);
    Install("1.0.0.1", {});
    Publish("a", "1.0.0.2", bundles);
    Publish("b", "1.0.0.2", bundles);
    ABUpdater updater;
    // The faults are added after this step because planning reads the same md5List.txt; added
    // earlier, they would be spent on the planning request.
    ASSERT_TRUE(RunToPrompt(updater));
    // From now on the manifest fails five times, three on the primary and two on the backup.
    Faults().Add(ServedPath("a", "md5List.txt") + ":status=502,times=3");
    Faults().Add(ServedPath("b", "md5List.txt") + ":status=502,times=2");
    server_->Requests().Clear();
    // Each failed try waits a pause before the next: without the clock moving, one request only.
    DownloadToEnd(updater, 0.5);
    ASSERT_FALSE(finished_);
    // Just the first failure has been tracked so far, which shows that the second try is still
    // waiting for its pause.
    EXPECT_EQ(CountTracked(HOTDefine::TP_SAVE_MD5LIST,
                           "FAIL," + MirrorUrl("a") + "StandaloneWindows/md5List.txt,502"),
              1u);
    // The condition also drives time: each check moves the test clock 0.25 forward, so the pauses
    // between tries pass without real waiting.
    ASSERT_TRUE(Pump(updater, [this] {
        clock_->Advance(0.25);
        return finished_;
    }));
    std::vector<std::string> mirrors;
    for (const auto& path : RequestedPaths()) {
        // A served path starts with the mirror's folder, as in "/a/StandaloneWindows/md5List.txt",
        // so the character at index 1 names the mirror.
        if (path.ends_with("md5List.txt")) mirrors.push_back(path.substr(1, 1));
    }
    EXPECT_EQ(mirrors, (std::vector<std::string>{"a", "b", "a", "b", "a", "b"}));
    // Three failures in total on the primary, the one counted before the clock moved included.
    EXPECT_EQ(CountTracked(HOTDefine::TP_SAVE_MD5LIST,
                           "FAIL," + MirrorUrl("a") + "StandaloneWindows/md5List.txt,502"),
              3u);
    EXPECT_EQ(CountTracked(HOTDefine::TP_SAVE_MD5LIST, "SUC"), 1u);
    ExpectInstalled("1.0.0.2", bundles);
}

TEST_F(UpdateFlowTest, ALaterPassWithNothingToFetchSendsEvent1000InsteadOfTheEarlierCallback) {
    const auto bundles = MakeBundles("b", 2, 600);
    Install("1.0.0.1", {});
    Publish("a", "1.0.0.2", bundles);
    ABUpdater updater;
    ASSERT_TRUE(RunToPrompt(updater));
    ASSERT_TRUE(DownloadToEnd(updater));
    ASSERT_TRUE(finished_);

    // The start scene runs again; the server offers a newer version whose bundles are all installed.
    finished_ = false;
    // Same bundles under a higher version: the second pass has a version to record but no file to
    // fetch.
    Publish("a", "1.0.0.3", bundles);
    int applied = 0;
    NoticeMsg::On2(NoticeMsg::kHotUpdateApplied, NoticeMsg::SignalListener::Of([&] { ++applied; }));
    ASSERT_TRUE(RunToPrompt(updater));
    ASSERT_TRUE(Pump(updater, [&] { return applied > 0; }));
    // The flag was cleared before this pass, so it would be true again if the callback kept from
    // the first pass had been called.
    EXPECT_FALSE(finished_);  // the first pass's dialog is gone
    EXPECT_EQ(ABUpdaterBase::GetCurrentVersion(), "1.0.0.3");
}

TEST_F(UpdateFlowTest, AManifestPublishedDuringTheDownloadIsFetchedBeforeItIsInstalled) {
    const auto planned = MakeBundles("b", 3, 700, 1);
    auto published = planned;
    published[1] = {"b1", std::string(900, 'p')};
    Install("1.0.0.1", {});
    Publish("a", "1.0.0.2", planned);
    ABUpdater updater;
    ASSERT_TRUE(RunToPrompt(updater));
    // Every bundle is staged; the server publishes before the final manifest is asked for.
    const auto handler =
        platform::Log::Subscribe([&](const std::string& message, const std::string&, platform::LogType) {
            // A log line serves as the hook: it is written after the bundles are staged and before
            // the final manifest is requested. Changing that text would stop the second publish
            // from happening.
            if (message == "Hotupdate 处理下载完成") Publish("a", "1.0.0.2", published);
        });
    // The result is kept and asserted after Unsubscribe. A failing ASSERT returns from the test at
    // once and would leave a handler registered that refers to dead locals.
    const bool ended = DownloadToEnd(updater);
    platform::Log::Unsubscribe(handler);
    ASSERT_TRUE(ended);
    ASSERT_TRUE(finished_);
    EXPECT_TRUE(Logged("Hotupdate the final manifest differs from the planned one; fetching what changed"));
    EXPECT_EQ(RequestsFor(ServedPath("a", "b0")).size(), 1u);
    // b1 is fetched once for the planned manifest and once for the published one, while b0 is the
    // same in both and is fetched once.
    EXPECT_EQ(RequestsFor(ServedPath("a", "b1")).size(), 2u);
    ExpectInstalled("1.0.0.2", published);
}

// A record of a finished bundle is not proof that its file still exists. The file is removed at
// three different moments, and each time the update must notice before it records the new version.
TEST_F(UpdateFlowTest, AStagedBundleLostAfterItWasRecordedIsFetchedAgainBeforeTheVersionIsRecorded) {
    const auto bundles = MakeBundles("b", 3, 500);
    struct Case {
        const char* name;
        std::string lostAt;  // log text at which "/temp/b0" vanishes; empty: before the update starts
    };
    for (const Case& c :
         {Case{"before the plan", ""}, Case{"after its pass", "Hotupdate 写入临时文件完成  b2"},
          Case{"before the version is staged", "Hotupdate 处理下载完成"}}) {
        SCOPED_TRACE(c.name);
        // Each case starts from empty folders, an empty log and no recorded requests, because the
        // request counts below are per case.
        ResetFolders();
        server_->Requests().Clear();
        finished_ = failed_ = false;
        Install("1.0.0.1", {});
        Publish("a", "1.0.0.2", bundles);
        if (c.lostAt.empty()) {
            // Recorded in the progress list, but the staged file is gone.
            Write("temp/downloadList.txt", "1.0.0.2\r\nb0=" + Md5Of(bundles[0].bytes) + "=500\r\n");
        }
        ABUpdater updater;
        ASSERT_TRUE(RunToPrompt(updater));
        if (c.lostAt.empty()) {
            // b0 stays in the plan although the progress list calls it finished with the right
            // digest and size, because its staged file is missing.
            EXPECT_EQ(updater.toUpdateKeys, (std::vector<std::string>{"b0", "b1", "b2"}));
        }
        bool lost = false;
        const auto handler =
            platform::Log::Subscribe([&](const std::string& message, const std::string&, platform::LogType) {
                // The file is removed once per case. If the repair pass logs the same text again,
                // the newly fetched b0 must survive, or the update could not end.
                if (!lost && !c.lostAt.empty() && message == c.lostAt) {
                    lost = true;
                    std::filesystem::remove(persistent_ / "temp" / "b0");
                }
            });
        const bool ended = DownloadToEnd(updater);
        platform::Log::Unsubscribe(handler);
        ASSERT_TRUE(ended);
        ASSERT_TRUE(finished_);
        // Lost before the plan, b0 has not been requested yet, so one request is enough. In the
        // other two cases it was downloaded, removed and downloaded again, which makes two.
        EXPECT_EQ(RequestsFor(ServedPath("a", "b0")).size(), c.lostAt.empty() ? 1u : 2u);
        ExpectInstalled("1.0.0.2", bundles);
    }
}

TEST_F(UpdateFlowTest, TheSecondPlanOfAProcessMeasuresItsProgressAgainstItsOwnTotal) {
    Install("1.0.0.1", {});
    Publish("a", "1.0.0.2", MakeBundles("b", 3, 1000, 1));
    ABUpdater updater;
    ASSERT_TRUE(RunToPrompt(updater));
    ASSERT_TRUE(DownloadToEnd(updater));
    ASSERT_TRUE(finished_);
    // Three bundles of 1000 bytes each.
    EXPECT_EQ(updater.PreTotalSize, 3000);

    std::filesystem::remove_all(serverRoot_ / "a");
    // The new prefix gives a name the first pass did not install, so the second plan holds exactly
    // one bundle of 4000 bytes. A total carried over from the first plan would give 7000.
    Publish("a", "1.0.0.3", MakeBundles("c", 1, 4000, 3));
    ASSERT_TRUE(RunToPrompt(updater));
    EXPECT_EQ(updater.PreTotalSize, 4000);
    // The first pass also ended at "100%", so its values are dropped before the last one is
    // checked again.
    percents_.clear();
    ASSERT_TRUE(DownloadToEnd(updater));
    ASSERT_TRUE(finished_);
    EXPECT_EQ(percents_.back(), "100%");
}

// The manifest arrives with a good HTTP status but its size field is not a number. Both mirrors
// serve the same bad text, so changing servers cannot help and the flow must end in the retry
// window.
TEST_F(UpdateFlowTest, AManifestThatDoesNotParseIsRetriedAndThenGivesTheRetryWindow) {
    Install("1.0.0.1", {});
    Publish("a", "1.0.0.2", {});
    Publish("b", "1.0.0.2", {});
    for (const char* mirror : {"a", "b"}) {
        // Publish runs first so that version.txt is valid and an update is offered; just the
        // manifest is then overwritten.
        std::ofstream(serverRoot_ / mirror / "StandaloneWindows" / "md5List.txt") << "x=0123=not a size\r\n";
    }
    ABUpdater updater;
    updater.Init();
    updater.StartHotUpdate([](bool) {});
    ASSERT_TRUE(Pump(updater, [this] { return Logged("Show  HotUpdateRetry Window"); }));
    EXPECT_EQ(updater.strErrorUrl, "1002, 0");
    // One request to each mirror: the manifest used for planning is given up after both have
    // failed, unlike the final manifest, which is asked for until it arrives.
    EXPECT_EQ(CountTracked(HOTDefine::TP_CDN_MD5LIST_REQ, MirrorUrl("a") + "StandaloneWindows/md5List.txt"),
              1u);
    EXPECT_EQ(CountTracked(HOTDefine::TP_CDN_MD5LIST_REQ, MirrorUrl("b") + "StandaloneWindows/md5List.txt"),
              1u);
    // Success is tracked after parsing, not on arrival, so a manifest that cannot be read must
    // leave no "SUC" entry.
    EXPECT_FALSE(WasTracked(HOTDefine::TP_CDN_MD5LIST_RESP, "SUC"));
}

// Answers to a range request that the staged bytes cannot be continued with.
struct RangeAnswerCase {
    const char* name;
    int status;
    std::string contentRange;  // empty: none
    bool wholeBody;            // the whole file, else the bytes from 4000
    // Requests expected for the bundle over the whole update; 2 means the first answer was thrown
    // away.
    size_t bundleRequests;
    // The second request must carry no Range header. False means there is no second request to
    // check.
    bool secondAskedFromZero;
};

// 4000 of 10000 bytes are already staged, so the first request asks for the rest. Whatever the
// scripted answer is, the installed file must equal the original byte for byte.
TEST_F(UpdateFlowTest, RangeAnswersThatDoNotContinueTheStagedBytesNeverCorruptTheFile) {
    const auto bundles = MakeBundles("x", 1, 10000);
    const std::string& bytes = bundles[0].bytes;
    const RangeAnswerCase cases[] = {
        // The server ignores the range: the file restarts from byte 0 and is complete at once.
        {"200 to a range request", 200, "", true, 1, false},
        // A part starting elsewhere: dropped, and fetched whole in the next pass.
        {"206 from another offset", 206, "bytes 0-9999/10000", true, 2, true},
        {"206 without a usable range", 206, "bytes */10000", false, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetFolders();
        // The handler runs on the server's thread and reads the case and the bundles by reference.
        // That works because nothing changes them during a case and the server is destroyed,
        // joining its thread, before the loop moves on.
        ScriptedHttpServer scripted([&](const ScriptedHttpServer::Request& request) {
            ScriptedHttpServer::Reply reply;
            if (request.path.ends_with("/version.txt")) {
                reply.body = "1.0.0.2";
            } else if (request.path.ends_with("/md5List.txt")) {
                reply.body = ManifestOf(bundles);
            } else if (request.headers.count("range") != 0) {
                reply.status = c.status;
                if (!c.contentRange.empty()) reply.headers.emplace_back("Content-Range", c.contentRange);
                reply.body = c.wholeBody ? bytes : bytes.substr(4000);
            } else {
                reply.body = bytes;
            }
            return reply;
        });
        // Both addresses lead to the scripted server, so a second try on the backup gets scripted
        // answers too.
        Para::UpdateUrl = scripted.BaseUrl();
        Para::UpdateUrl_B = scripted.BaseUrl();
        Install("1.0.0.1", {});
        // Imitates an interrupted download of the offered version: the progress list names no
        // finished bundle, and the first 4000 bytes of x0 lie beside it.
        Write("temp/downloadList.txt", "1.0.0.2\r\n");
        Write("temp/x0", bytes.substr(0, 4000));

        ABUpdater updater;
        ASSERT_TRUE(RunToPrompt(updater));
        ASSERT_TRUE(DownloadToEnd(updater));
        ASSERT_TRUE(finished_);
        std::vector<ScriptedHttpServer::Request> asked;
        for (const auto& request : scripted.Requests()) {
            if (request.path.ends_with("/x0")) asked.push_back(request);
        }
        // An assertion that stops the test, because asked[0] and asked[1] are read next. Cases
        // that look at asked[1] expect two requests.
        ASSERT_EQ(asked.size(), c.bundleRequests);
        EXPECT_EQ(asked[0].headers["range"], "bytes=4000-");
        if (c.secondAskedFromZero) {
            EXPECT_EQ(asked[1].headers.count("range"), 0u);
        }
        EXPECT_EQ(Read("update/x0"), bytes);
        EXPECT_EQ(updater.PreTotalSize, 10000);  // the 4000 dropped bytes were counted back in
    }
}

struct TakeOverCase {
    const char* name;
    // The installed version, the version found in "/temp2/", and the version the server offers.
    std::string current, preDownloaded, offered;
    int listedBundles;
    // Whether the background files end up in "/temp/".
    bool moved;
    bool preKept;  // "/temp2/" untouched
};

TEST_F(UpdateFlowTest, ABackgroundDownloadIsTakenOverOnlyForTheVersionBeingInstalled) {
    const TakeOverCase cases[] = {
        {"stale: installed is as new", "1.0.0.5", "1.0.0.5", "1.0.0.6", 5, false, false},
        {"stale: installed is newer", "1.0.0.6", "1.0.0.5", "1.0.0.6", 5, false, false},
        {"for a later version than offered", "1.0.0.4", "1.0.0.6", "1.0.0.5", 5, false, true},
        {"for the offered version", "1.0.0.4", "1.0.0.5", "1.0.0.5", 5, true, false},
        {"for an earlier offer", "1.0.0.4", "1.0.0.5", "1.0.0.6", 5, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetFolders();
        std::string list = c.preDownloaded + "\r\n";
        for (int i = 0; i < c.listedBundles; ++i) {
            const std::string name = "p" + std::to_string(i);
            Write("temp2/" + name, "bytes of " + name);
            // A progress line is name=digest=size. "bytes of p0" has 11 bytes, so its line ends in
            // "=11".
            list += name + "=" + Md5Of("bytes of " + name) + "=" +
                    std::to_string(("bytes of " + name).size()) + "\r\n";
        }
        Write("temp2/downloadList.txt", list);
        Write("temp2/md5List.txt", "pre manifest");
        Write("temp2/version.txt", c.preDownloaded);
        Write("temp/stale", "from an older foreground download");

        ABUpdater updater;
        // The versions are set by hand and the one step is called directly, so this test needs no
        // server and no prompt.
        updater.strCurVersion = c.current;
        updater.strNewVersion = c.offered;
        updater.CheckAndApplyPreDownload();

        EXPECT_EQ(WasTracked("T9_UPT_CopyTempFinish", ""), c.moved);
        if (c.moved) {
            EXPECT_EQ(Entries("temp2"), std::vector<std::string>{});
            EXPECT_EQ(Read("temp/version.txt"), c.preDownloaded);
            EXPECT_TRUE(Logged("移动预下载文件到临时目录完成"));
        } else {
            // Without a move, "/temp2/" is empty after a stale download was discarded and still
            // filled when it belongs to a later version.
            EXPECT_EQ(Entries("temp2").empty(), !c.preKept);
            EXPECT_FALSE(Exists("temp/version.txt"));
        }
        if (c.moved && c.offered == c.preDownloaded) {
            // More than four lines: the progress list is loaded as it stands.
            EXPECT_EQ(updater.dicDownLoadedList.size(), 5u);
            EXPECT_TRUE(Exists("temp/p4"));
        }
    }
}

TEST_F(UpdateFlowTest, AFinishedBackgroundDownloadMakesTheForegroundUpdateFetchNothing) {
    const auto bundles = MakeBundles("p", 5, 800);
    Install("1.0.0.1", {});
    Publish("a", "1.0.0.2", bundles);
    // The progress list is the version line followed by lines in the manifest's own format, so a
    // finished download lists the full manifest text.
    std::string list = "1.0.0.2\r\n" + ManifestOf(bundles);
    for (const auto& bundle : bundles) Write("temp2/" + bundle.name, bundle.bytes);
    Write("temp2/downloadList.txt", list);
    Write("temp2/md5List.txt", ManifestOf(bundles));
    Write("temp2/version.txt", "1.0.0.2");
    int applied = 0;
    NoticeMsg::On2(NoticeMsg::kHotUpdateApplied, NoticeMsg::SignalListener::Of([&] { ++applied; }));

    ABUpdater updater;
    updater.Init();
    updater.StartHotUpdate([](bool) {});
    // Waits for the applied event, since an update with nothing left to fetch shows no prompt and
    // has no finish callback.
    ASSERT_TRUE(Pump(updater, [&] { return applied > 0; }));
    EXPECT_TRUE(WasTracked(HOTDefine::TP_HOT_LIST_CHECK, "FALSE"));
    ExpectInstalled("1.0.0.2", bundles);
    // The background folder is emptied on the way: its files pass through "/temp/" before they are
    // installed.
    EXPECT_EQ(Entries("temp2"), std::vector<std::string>{});
    for (const auto& record : server_->Requests().Snapshot())
        EXPECT_TRUE(record.path.ends_with(".txt")) << record.path;
}

}  // namespace
}  // namespace slg::testing
