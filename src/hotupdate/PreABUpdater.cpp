// PreABUpdater: the background check, the report to the scripts and the background download.
#include "hotupdate/PreABUpdater.h"

#include "hotupdate/DurableFile.h"
#include "hotupdate/UpdaterScriptMembers.h"
#include "luahost/LuaBehaviour.h"
#include "luahost/LuaHelp.h"
#include "luahost/LuaInitGlobal.h"
#include "platform/base/Log.h"
#include "platform/lua/LuaError.h"
#include "platform/lua/LuaState.h"
#include "startup/HOTDefine.h"

#include <exception>
#include <system_error>

namespace slg {

using platform::Log;

PreABUpdater& PreABUpdater::Instance() {
    static PreABUpdater instance;
    return instance;
}

PreABUpdater::PreABUpdater() {
    curTemp = std::string(UpdateFolders::Temp2);
    // The hook captures this, so it must not outlive the object; the destructor removes it by the
    // number kept here.
    clearHook_ = LuaInitGlobal::AddClearHook([this] { DropScriptCallbacks(); });
}

PreABUpdater::~PreABUpdater() {
    LuaInitGlobal::RemoveClearHook(clearHook_);
}

// Run as the clear hook. Each callback holds a copy of a Lua function, and emptying them releases
// those copies when the environment clears its references.
void PreABUpdater::DropScriptCallbacks() {
    onprogressBack = nullptr;
    onfinish = nullptr;
    actDownLoadFailed = nullptr;
}

void PreABUpdater::Init() {
    // The foreground update is about to take "/temp2/" over: a background download still appending
    // to it, or its final manifest still on the way, would write into the folder being emptied.
    StopAllRequests();
    // Starting from 0 makes the SwithUpdateUrl call below land on index 1, which is PreUrlA.
    UpdateUrlIdx = 0;
    curTemp = std::string(UpdateFolders::Temp2);
    actDownLoadInfo = nullptr;
    SwithUpdateUrl();
    strCurVersion = GetCurrentVersion();
}

void PreABUpdater::SwithUpdateUrl() {
    // The index alternates: from 0 it becomes 1 and picks PreUrlA, from 1 it becomes 0 and picks
    // PreUrlB. A backup that was never set counts as an empty base.
    UpdateUrlIdx = (UpdateUrlIdx + 1) % 2;
    UseServerBase(UpdateUrlIdx == 1 ? PreUrlA : PreUrlB.value_or(""));
}

void PreABUpdater::PreloadAddUrlB(const std::string& strUrl) {
    PreUrlB = strUrl;
}

void PreABUpdater::PreloadCheckVersion(const std::string& strUrl) {
    LuaHelp::Upload(HOTDefine::TP_PL_CHECK_START, "");
    PreUrlA = strUrl;
    curTemp = std::string(UpdateFolders::Temp2);
    // A backup that is unset or empty becomes strUrl itself, so a switch to index 0 asks the same
    // server again instead of an empty address. This has to be settled before the switch below.
    if (!PreUrlB) {
        PreUrlB = strUrl;
    } else if (PreUrlB->empty()) {
        PreUrlB = PreUrlA;
    }
    UpdateUrlIdx = 0;
    SwithUpdateUrl();
    // Without an update URL there is nothing to ask, so the scripts get the failure answer at once
    // and no request starts.
    if (strUpdteUrl.empty()) {
        SendVerionCheck();
        return;
    }
    // Both counters are cleared before the request, so tries spent by an earlier check do not
    // count against this one.
    iGetVersionRetry = 0;
    iGetVersion404 = 0;
    GetNewVersion([this](const std::optional<std::string>& value) { OnHttpGetPreVerBack(value); });
}

// Ends in one of three ways. No value reports a failed check, a version that is not newer reports
// true, and a newer one goes on to fetch the manifest, whose plan SendDownloadInfo reports.
void PreABUpdater::OnHttpGetPreVerBack(const std::optional<std::string>& strValue) {
    if (!strValue) {
        // Both servers said there is no version file.
        SendVerionCheck();
        return;
    }
    // Stays false when either version text cannot be parsed and VerionNumber throws. The scripts
    // then hear the same "VersionCheckCBK(true)" as for an installation that is up to date.
    bool newer = false;
    try {
        newer = VerionNumber(*strValue) > VerionNumber(strCurVersion);
    } catch (const std::exception& error) {
        Log::Error(std::string("Hotupdate unreadable server version: ") + error.what());
    }
    if (!newer) {
        LuaHelp::Upload(HOTDefine::TP_PL_NEW_VERSION, "FALSE");
        RunScriptChunk("VersionCheckCBK(true)");
        return;
    }
    LuaHelp::Upload(HOTDefine::TP_PL_NEW_VERSION, "TRUE," + strCurVersion + "," + *strValue);
    Log::Info("发现新版本" + Printable(*strValue));
    strNewVersion = *strValue;
    // The hook is set before GetUpdateInfo starts the fetch, so it is in place by the time a plan
    // exists. Init clears it again.
    actDownLoadInfo = [this] { SendDownloadInfo(); };
    GetUpdateInfo();
}

void PreABUpdater::SendVerionCheck() {
    RunScriptChunk("VersionCheckCBK(false)");
}

void PreABUpdater::SendDownloadInfo() {
    // A newer version with no bundle to fetch gives the scripts the same answer as no newer
    // version, so they are not offered an empty download.
    if (toUpdateKeys.empty()) {
        RunScriptChunk("VersionCheckCBK(true)");
        return;
    }
    // Four fields split by "|". Going from version 1 to 2 with 12 bundles gives "1|2|<size
    // text>|12". The count is taken from the plan as it stands now, before checkToUpdateList
    // shortens it.
    const std::string info = strCurVersion + "|" + strNewVersion + "|" + GetSizeString(totalSize) + "|" +
                             std::to_string(toUpdateKeys.size());
    RunScriptChunk("VersionCheckOKCBK('" + QuoteForLua(info) + "')");
}

std::string PreABUpdater::QuoteForLua(const std::string& text) {
    std::string quoted;
    quoted.reserve(text.size());
    for (char c : text) {
        // Where char is signed, the bytes of a UTF-8 sequence are negative and would pass the test
        // for control characters below. As unsigned values they are 0x80 or more and are copied
        // unchanged.
        auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\\':
                // The backslash needs escaping as much as the quote does: a text ending in one
                // would otherwise escape the closing quote of the Lua literal.
                quoted += "\\\\";
                break;
            case '\'':
                quoted += "\\'";
                break;
            case '\n':
                quoted += "\\n";
                break;
            case '\r':
                quoted += "\\r";
                break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    quoted += "\\" + std::to_string(byte);
                } else {
                    quoted += c;
                }
        }
    }
    return quoted;
}

void PreABUpdater::StartPreDownload() {
    LuaHelp::Upload(HOTDefine::TP_PL_DL, "");
    ResetDownloadCounters();
    // Taken before the first disk step, so this run's callbacks are already in place if creating
    // the folder or writing the version fails.
    TakeScriptCallbacks();
    try {
        DurableFile::CreateFolder(StagingFolderPath());
        DurableFile::WriteText(StagedPath(UpdateFolders::VersionFile), strNewVersion, true);
        // Runs after the plan is known and before GoDownLoad, so bundles finished in an earlier
        // run are not fetched again.
        checkToUpdateList();
    } catch (const std::system_error& error) {
        LocalWriteFailed(error);
        return;
    }
    GoDownLoad();
}

void PreABUpdater::checkToUpdateList() {
    LoadDownloadedList();
    const size_t listed = dicDownLoadedList.size();
    size_t removed = 0;
    // Going from the end, an erase moves only entries already visited. With a, b, c, d planned and
    // b, d listed, d goes at i = 4 and b at i = 2, and the loop stops because removed equals
    // listed. That early stop relies on a name standing only once in the plan. Testing i > 0 and
    // reading i - 1 keeps the unsigned index from wrapping.
    for (size_t i = toUpdateKeys.size(); i > 0 && removed < listed; --i) {
        if (dicDownLoadedList.Contains(toUpdateKeys[i - 1])) {
            toUpdateKeys.erase(toUpdateKeys.begin() + static_cast<std::ptrdiff_t>(i - 1));
            ++removed;
        }
    }
}

void PreABUpdater::GetUpdateInfo() {
    iGetMd5Retry = 0;
    DownloadMd5();
}

// In the background a failure is passed to the scripts as "VersionCheckCBK(false)", and then the
// download is stopped.
void PreABUpdater::showHotUpdateRetry() {
    SendVerionCheck();
    StopDownload();
}

// The handler captures strName by value, so it does not depend on the caller's string still
// existing when the body arrives.
void PreABUpdater::DownLoadMd5AndSave(const std::string& strUrl, const std::string& strName) {
    // Paused between tries: this runs during play, and a failing server is not asked every frame.
    FetchFinalManifest(strUrl, strName, HOTDefine::TP_PL_SAVEMD5,
                       [this, strName](const std::string& body) { SaveFinalManifest(strName, body); });
}

void PreABUpdater::RunScriptChunk(const std::string& chunk) {
    try {
        LuaBehaviour::luaEnv()->DoString(chunk, chunk);
    } catch (const platform::LuaError& error) {
        // The scripts' entry point failed: logged like any failing callback, the update goes on.
        Log::Exception(error.what(), error.traceback());
    }
}

namespace {

// Calls a script function held at the time of the call's creation; a failing call is logged.
template <typename... Args>
void CallScript(const platform::LuaFunction& function, Args&&... args) {
    // Only LuaError ends here; another kind of exception goes on to whoever invoked the callback.
    try {
        function.Call(std::forward<Args>(args)...);
    } catch (const platform::LuaError& error) {
        Log::Exception(error.what(), error.traceback());
    }
}

}  // namespace

void PreABUpdater::TakeScriptCallbacks() {
    // The functions the Lua environment holds now; a later change of the globals does not reach this
    // download. A function that is none leaves its callback none.
    onprogressBack = nullptr;
    if (platform::LuaFunction progress = LuaInitGlobal::luaOnprogressBack) {
        onprogressBack = [progress](float fraction, const std::string& info, const std::string& percent) {
            CallScript(progress, fraction, info, percent);
        };
    }
    onfinish = nullptr;
    if (platform::LuaFunction finish = LuaInitGlobal::luaOnfinish) {
        onfinish = [finish] { CallScript(finish); };
    }
    actDownLoadFailed = nullptr;
    if (platform::LuaFunction failed = LuaInitGlobal::luaOnUpdateFail) {
        actDownLoadFailed = [failed] { CallScript(failed); };
    }
}

void PreABUpdater::SaveFinalManifest(const std::string& strName, const std::string& body) {
    if (!ReadyToApply(body)) return;
    try {
        // The file is stored before its name is recorded. A crash between the two leaves a
        // manifest the progress list does not mention, never an entry without its file.
        DurableFile::Write(StagedPath(strName), body);
        AppendDownloadedList(strName);
    } catch (const std::system_error& error) {
        LocalWriteFailed(error);
        return;
    }
    Log::Info("Hotupdate 写入文件完成  " + strName);
    LuaHelp::Upload(HOTDefine::TP_PL_SAVEMD5, "SUC");
    LuaHelp::Upload(HOTDefine::TP_PL_FINISHED, "");
    // Calls a copy, because the script may start another download or clear the environment, and
    // either one reassigns onfinish while the call is still running.
    if (auto finish = onfinish) finish();
}

// Exposes the updater to the scripts as static members. Each lambda looks up Instance() when it is
// called, so scripts and C++ share one object and registering does not create it.
void RegisterPreABUpdater() {
    auto builder = platform::Reflect::Class<PreABUpdater>("PreABUpdater");
    hotupdate_detail::RegisterBaseMembers(builder);
    builder
        .StaticProperty(
            "isPreDownLoad", [] { return PreABUpdater::Instance().isPreDownLoad; },
            [](bool value) { PreABUpdater::Instance().isPreDownLoad = value; })
        .StaticMethod("Init", [] { PreABUpdater::Instance().Init(); })
        .StaticMethod("PreloadAddUrlB",
                      [](const std::string& url) { PreABUpdater::Instance().PreloadAddUrlB(url); })
        .StaticMethod("PreloadCheckVersion",
                      [](const std::string& url) { PreABUpdater::Instance().PreloadCheckVersion(url); })
        .StaticMethod("SendVerionCheck", [] { PreABUpdater::Instance().SendVerionCheck(); })
        .StaticMethod("SendDownloadInfo", [] { PreABUpdater::Instance().SendDownloadInfo(); })
        .StaticMethod("StartPreDownload", [] { PreABUpdater::Instance().StartPreDownload(); });
}

}  // namespace slg
