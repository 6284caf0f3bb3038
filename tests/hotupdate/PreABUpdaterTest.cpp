// The background updater against the local resource server, with a real Lua state holding the
// scripts' entry points: the check's outcomes as Lua calls, the background download with the
// scripts' callbacks, and the next foreground update taking the result over.
#include "HotUpdateFixture.h"

#include "hotupdate/PreABUpdater.h"
#include "luahost/LuaBehaviour.h"
#include "luahost/LuaInitGlobal.h"
#include "luahost/NoticeMsg.h"
#include "platform/lua/LuaState.h"
#include "startup/HOTDefine.h"
#include "startup/Para.h"

namespace slg::testing {
namespace {

class PreABUpdaterTest : public HotUpdateFixture {
  protected:
    // The state is handed to LuaBehaviour before the script runs, and the functions must be
    // defined before they can be fetched as globals below. The stubs only record: calls keeps the
    // order of the reports, and progress keeps just the percent text of each one.
    void SetUp() override {
        HotUpdateFixture::SetUp();
        lua_ = std::make_shared<platform::LuaState>();
        LuaBehaviour::SetLuaEnv(lua_);
        lua_->DoString(R"(
            calls = {}
            progress = {}
            function VersionCheckCBK(ok) calls[#calls + 1] = 'VersionCheckCBK(' .. tostring(ok) .. ')' end
            function VersionCheckOKCBK(info) calls[#calls + 1] = 'OK:' .. info end
            function luaOnprogressBack(p, info, percent) progress[#progress + 1] = percent end
            function luaOnfinish() calls[#calls + 1] = 'finished' end
            function luaOnUpdateFail() calls[#calls + 1] = 'failed' end
        )");
        LuaInitGlobal::luaOnprogressBack = lua_->GetGlobalFunction("luaOnprogressBack");
        LuaInitGlobal::luaOnfinish = lua_->GetGlobalFunction("luaOnfinish");
        LuaInitGlobal::luaOnUpdateFail = lua_->GetGlobalFunction("luaOnUpdateFail");
        WritePackaged("version.txt", "1.0.0.0");
    }
    // Undoes the set-up in reverse. The function references belong to the Lua state, so they are
    // released first, then the shared environment, and the test's own pointer last.
    void TearDown() override {
        LuaInitGlobal::luaOnprogressBack.reset();
        LuaInitGlobal::luaOnfinish.reset();
        LuaInitGlobal::luaOnUpdateFail.reset();
        LuaBehaviour::SetLuaEnv(nullptr);
        lua_.reset();
        HotUpdateFixture::TearDown();
    }

    // What the scripts were told, in order, joined by ";".
    std::string Calls() const { return lua_->DoString("return table.concat(calls, ';')").front().AsString(); }
    // With no progress yet, #progress is 0 and progress[0] is nil, so the "or" supplies an empty
    // string and AsString always gets a string.
    std::string LastPercent() const {
        return lua_->DoString("return progress[#progress] or ''").front().AsString();
    }
    // Serves as the wait condition for the end of a check, since each outcome of a check is
    // reported to the scripts through a recorded call.
    bool Told() const { return !Calls().empty(); }

    std::shared_ptr<platform::LuaState> lua_;
};

// One row of the check table: what each mirror offers, which faults apply, and the exact report
// and request count that must follow.
struct CheckCase {
    const char* name;
    std::string primary, backup;  // mirror names; "" for an empty URL, "-" for no PreloadAddUrlB
    // Without a value nothing is published for that mirror, so its folder does not exist during
    // the case.
    std::optional<std::string> versionA, versionB;
    std::vector<std::string> faults;
    bool sameBundles;  // the offer has the installed bundles
    std::string told;
    // Counts requests to both mirrors together, failed ones included.
    size_t requests;
};

TEST_F(PreABUpdaterTest, TheCheckTellsTheScriptsItsOutcome) {
    const auto installed = MakeBundles("b", 3, 1000, 1);
    const auto changed = MakeBundles("b", 3, 1500, 2);
    const std::string version = "StandaloneWindows/version.txt";
    // A normal offer costs two requests, version file then manifest. With a failing primary it is
    // three: a's version, b's version, b's manifest. Failing manifests also make three, one
    // version and two manifests. In the report, three changed bundles of 1500 bytes give 4500
    // bytes, shown as 4.50KB, followed by the bundle count.
    const CheckCase cases[] = {
        {"no server at all", "", "-", std::nullopt, std::nullopt, {}, true, "VersionCheckCBK(false)", 0},
        {"both servers without version file",
         "a",
         "b",
         std::nullopt,
         std::nullopt,
         {},
         true,
         "VersionCheckCBK(false)",
         2},
        {"nothing newer", "a", "b", "1.0.0.1", std::nullopt, {}, true, "VersionCheckCBK(true)", 1},
        {"newer, nothing to fetch", "a", "b", "1.0.0.2", std::nullopt, {}, true, "VersionCheckCBK(true)", 2},
        {"newer with bundles",
         "a",
         "b",
         "1.0.0.2",
         std::nullopt,
         {},
         false,
         "OK:1.0.0.1|1.0.0.2|4.50KB|3",
         2},
        {"the backup serves",
         "a",
         "b",
         std::nullopt,
         "1.0.0.2",
         {"/a/" + version + ":status=500"},
         false,
         "OK:1.0.0.1|1.0.0.2|4.50KB|3",
         3},
        {"without a backup the primary is asked again",
         "a",
         "-",
         "1.0.0.2",
         std::nullopt,
         {"/a/" + version + ":status=500,times=1"},
         false,
         "OK:1.0.0.1|1.0.0.2|4.50KB|3",
         3},
        {"version failures give up",
         "a",
         "b",
         "1.0.0.2",
         "1.0.0.2",
         {"*:status=500"},
         false,
         "VersionCheckCBK(false)",
         3},
        {"manifest failures give up",
         "a",
         "b",
         "1.0.0.2",
         "1.0.0.2",
         {"/a/StandaloneWindows/md5List.txt:status=500", "/b/StandaloneWindows/md5List.txt:status=500"},
         false,
         "VersionCheckCBK(false)",
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so folders, request log, faults, recorded calls and mirrors
        // are put back first. A leftover from the previous row would change the request count or
        // the report.
        ResetFolders();
        WritePackaged("version.txt", "1.0.0.0");
        server_->Requests().Clear();
        Faults().Clear();
        lua_->DoString("calls = {}");
        // Both mirrors are removed because Publish runs only for rows with a version; otherwise a
        // row without one would still be served the files of the row before.
        std::filesystem::remove_all(serverRoot_ / "a");
        std::filesystem::remove_all(serverRoot_ / "b");
        if (c.versionA) Publish("a", *c.versionA, c.sameBundles ? installed : changed);
        if (c.versionB) Publish("b", *c.versionB, c.sameBundles ? installed : changed);
        for (const auto& rule : c.faults) Faults().Add(rule);
        Install("1.0.0.1", installed);

        PreABUpdater updater;
        updater.Init();
        // A "-" skips the call altogether, which is a different case from passing an empty URL.
        // The backup is set before the check starts, so it is there when the primary fails.
        if (c.backup != "-") updater.PreloadAddUrlB(c.backup.empty() ? "" : MirrorUrl(c.backup));
        updater.PreloadCheckVersion(c.primary.empty() ? "" : MirrorUrl(c.primary));
        ASSERT_TRUE(Pump(updater, [this] { return Told(); }));
        // Pumping a little longer after the first report lets a second report or a late request
        // show up in the two exact comparisons below.
        Settle(updater, 0.1);
        EXPECT_EQ(Calls(), c.told);
        EXPECT_EQ(server_->Requests().Size(), c.requests);
        EXPECT_TRUE(WasTracked(HOTDefine::TP_PL_CHECK_START, ""));
        // A background check never touches the foreground staging or the installed version.
        EXPECT_EQ(Entries("temp"), std::vector<std::string>{});
        EXPECT_EQ(ABUpdaterBase::GetCurrentVersion(), "1.0.0.1");
    }
}

// Runs both halves of the hand-over on the same folders: the background updater fills its own
// staging folder, then a separate foreground updater installs from it.
TEST_F(PreABUpdaterTest, ABackgroundDownloadWaitsInTemp2AndTheNextStartTakesItOver) {
    const auto installed = MakeBundles("b", 6, 1000, 1);
    const auto offered = MakeBundles("b", 6, 1200, 2);
    Install("1.0.0.1", installed);
    Publish("a", "1.0.0.2", offered);

    PreABUpdater background;
    background.Init();
    background.PreloadCheckVersion(MirrorUrl("a"));
    ASSERT_TRUE(Pump(background, [this] { return Told(); }));
    // Six bundles of 1200 bytes make 7200 bytes, hence 7.20KB and 6.
    EXPECT_EQ(Calls(), "OK:1.0.0.1|1.0.0.2|7.20KB|6");
    EXPECT_TRUE(WasTracked(HOTDefine::TP_PL_NEW_VERSION, "TRUE,1.0.0.1,1.0.0.2"));

    // Started only after the check has reported.
    background.StartPreDownload();
    // The earlier OK report is still in the list, so the condition looks at the end of the joined
    // text.
    ASSERT_TRUE(Pump(background, [this] { return Calls().ends_with(";finished"); }));
    EXPECT_EQ(LastPercent(), "100%");
    for (const char* tag : {HOTDefine::TP_PL_DL.c_str(), HOTDefine::TP_PL_FINISHED.c_str()}) {
        EXPECT_TRUE(WasTracked(tag, "")) << tag;
    }
    EXPECT_TRUE(WasTracked(HOTDefine::TP_PL_SAVEMD5, "SUC"));
    // Everything waits in "/temp2/"; the installed version is untouched.
    EXPECT_EQ(Read("temp2/md5List.txt"), ManifestOf(offered));
    EXPECT_EQ(Read("temp2/version.txt"),
              "\xEF\xBB\xBF"
              "1.0.0.2");
    // The progress list names every offered bundle under the offered version, so the next start
    // can see that nothing is left to download.
    EXPECT_EQ(Read("temp2/downloadList.txt"), "1.0.0.2\r\n" + ManifestOf(offered));
    EXPECT_EQ(ABUpdaterBase::GetCurrentVersion(), "1.0.0.1");

    // The next start of the game, offered the same version: nothing is fetched again.
    server_->Requests().Clear();
    int applied = 0;
    NoticeMsg::On2(NoticeMsg::kHotUpdateApplied, NoticeMsg::SignalListener::Of([&] { ++applied; }));
    ABUpdater foreground;
    foreground.Init();
    // The callback's value is ignored; the applied notice registered above is what ends the wait.
    foreground.StartHotUpdate([](bool) {});
    ASSERT_TRUE(Pump(foreground, [&] { return applied > 0; }));
    EXPECT_TRUE(WasTracked("T9_UPT_CopyTempFinish", ""));
    ExpectInstalled("1.0.0.2", offered);
    // Version file and manifest end in .txt and bundles do not, so a single bundle fetched again
    // would fail here.
    for (const auto& record : server_->Requests().Snapshot())
        EXPECT_TRUE(record.path.ends_with(".txt")) << record.path;
}

TEST_F(PreABUpdaterTest, ABackgroundDownloadThatFailsTellsTheScriptsNoDialog) {
    Para::UptFaildCount = 1;
    const auto offered = MakeBundles("b", 2, 1000, 2);
    Install("1.0.0.1", {});
    Publish("a", "1.0.0.2", offered);
    // The rule matches only the bundle b0. Version file and manifest still arrive, so the check
    // succeeds and the failure belongs to the download.
    Faults().Add("/a/StandaloneWindows/b0:status=500");

    PreABUpdater background;
    background.Init();
    background.PreloadCheckVersion(MirrorUrl("a"));
    ASSERT_TRUE(Pump(background, [this] { return Told(); }));
    background.StartPreDownload();
    // The semicolon before "failed" also requires an earlier call in the list, here the successful
    // check.
    ASSERT_TRUE(Pump(background, [this] { return Calls().ends_with(";failed"); }));
    EXPECT_EQ(background.strErrorUrl, "1003, 1");
    EXPECT_FALSE(background.isDownloading);
}

TEST_F(PreABUpdaterTest, InitStopsABackgroundDownloadBeforeTheForegroundTakesTemp2Over) {
    const auto offered = MakeBundles("b", 2, 3000, 2);
    Install("1.0.0.1", {});
    Publish("a", "1.0.0.2", offered);
    // The first bundle hangs part-way, as a download still being appended to.
    Faults().Add("/a/StandaloneWindows/b0:stall=1000");
    // With fragments of 500 bytes, the 1000 bytes sent before the stall stop inside a bundle of
    // 3000.
    Para::UptFragSize = 500;
    PreABUpdater background;
    background.Init();
    background.PreloadCheckVersion(MirrorUrl("a"));
    ASSERT_TRUE(Pump(background, [this] { return Told(); }));
    background.StartPreDownload();
    // Waits until those 1000 bytes are on disk, so that Init meets a bundle that is partly written
    // and a request that is still open.
    ASSERT_TRUE(Pump(background, [this] { return Read("temp2/b0").value_or("").size() == 1000; }));

    // Init is called again on the same object, which has to drop the running download along with
    // its timers.
    background.Init();
    EXPECT_FALSE(background.isDownloading);
    // Nothing of it runs on: its stall watch does not ask again, and no fragment reaches a folder.
    clock_->Advance(Para::UptFragTimeout + 1.0);
    Settle(background);
    EXPECT_EQ(RequestsFor(ServedPath("a", "b0")).size(), 1u);
    // The queue must not move on to the second bundle either.
    EXPECT_EQ(RequestsFor(ServedPath("a", "b1")).size(), 0u);
}

// The native side holds references to Lua functions, and these have to go before the state is
// disposed. The order of the two calls at the end is what is tested, and the updater's own
// onfinish must be empty by then too.
TEST_F(PreABUpdaterTest, ClearingTheNativeReferencesLetsTheStateBeDisposedAfterABackgroundDownload) {
    const auto offered = MakeBundles("b", 2, 1000, 2);
    Install("1.0.0.1", {});
    Publish("a", "1.0.0.2", offered);
    PreABUpdater background;
    background.Init();
    background.PreloadCheckVersion(MirrorUrl("a"));
    ASSERT_TRUE(Pump(background, [this] { return Told(); }));
    background.StartPreDownload();
    ASSERT_TRUE(Pump(background, [this] { return Calls().ends_with(";finished"); }));

    LuaInitGlobal::ClearNativeRef();
    EXPECT_NO_THROW(lua_->Dispose());
    EXPECT_FALSE(background.onfinish);
}

TEST_F(PreABUpdaterTest, ScriptsReachBothUpdatersByClassName) {
    Install("1.0.0.7", {});
    // Init comes after Install, because the scripts read strCurVersion below and expect the
    // version just installed.
    ABUpdater::Instance().Init();
    ABUpdater::Instance().iPoptype = 0;
    lua_->DoString(R"(
        ABUpdater.iPoptype = 2
        PreABUpdater.PreloadAddUrlB('http://127.0.0.1:9/backup/')
        sizeText = ABUpdater.GetSizeString(1000001)
        current = ABUpdater.strCurVersion
        newer = PreABUpdater.isNewVersion('1.0.1.0', '1.0.0.100')
    )");
    EXPECT_EQ(ABUpdater::Instance().iPoptype, 2);
    EXPECT_EQ(PreABUpdater::Instance().PreUrlB, "http://127.0.0.1:9/backup/");
    EXPECT_EQ(lua_->GetGlobal("sizeText").AsString(), "1.00MB");
    EXPECT_EQ(lua_->GetGlobal("current").AsString(), "1.0.0.7");
    EXPECT_TRUE(lua_->GetGlobal("newer").AsBool());
    // The instances outlive this test, so both values are put back for the tests that follow.
    ABUpdater::Instance().iPoptype = 0;
    PreABUpdater::Instance().PreUrlB.reset();
}

TEST_F(PreABUpdaterTest, TheReportReachesTheScriptsVerbatimWhateverItHolds) {
    // Each text holds something a quoted Lua literal could break on, or plain or multi-byte text
    // that must pass unchanged. The one with a zero byte is given its length of 5, because
    // construction from a bare char pointer would stop at the zero.
    const std::string texts[] = {
        "1.0|2.0|1.00KB|3",        "it's", "back\\slash", "line\nbreak\r", std::string("nul\0x", 5),
        "\xE4\xB8\xAD\xE6\x96\x87"};
    for (const auto& text : texts) {
        lua_->DoString("calls = {}");
        // Without quoting, an apostrophe would end the literal, a backslash would start an escape
        // and a raw line break would be a syntax error.
        lua_->DoString("VersionCheckOKCBK('" + PreABUpdater::QuoteForLua(text) + "')");
        EXPECT_EQ(Calls(), "OK:" + text);
    }
}

}  // namespace
}  // namespace slg::testing
