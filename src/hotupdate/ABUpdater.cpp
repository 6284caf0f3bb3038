// ABUpdater: the foreground driver and the folder upkeep of the start-up.
#include "hotupdate/ABUpdater.h"

#include "hotupdate/DurableFile.h"
#include "hotupdate/StagedFilesMover.h"
#include "hotupdate/UpdaterScriptMembers.h"
#include "hotupdate/dialogs/TipUpdate.h"
#include "hotupdate/dialogs/UpdateDialogBase.h"
#include "luahost/LuaHelp.h"
#include "platform/base/Log.h"
#include "startup/HOTDefine.h"
#include "startup/Para.h"

#include <exception>
#include <system_error>

namespace slg {

using platform::Log;

namespace {
// The version assumed when a version file cannot be read during the start-up cleaning.
constexpr const char* kCleaningDefaultVersion = "1.0.0.0000_0000";
}  // namespace

ABUpdater& ABUpdater::Instance() {
    static ABUpdater instance;
    return instance;
}

ABUpdater::ABUpdater() {
    curTemp = std::string(UpdateFolders::Temp);
}

// ---------------------------------------------------------------- the foreground driver

void ABUpdater::Init() {
    UpdateUrlIdx = 0;
    curTemp = std::string(UpdateFolders::Temp);
    actDownLoadInfo = nullptr;
    // The callbacks of an earlier pass belong to dialogs that are gone: a pass that ends without a
    // download (nothing to fetch) must send event 1000 instead of calling them.
    onfinish = nullptr;
    onprogressBack = nullptr;
    SwithUpdateUrl();
    createNeedsDir();
    strCurVersion = GetCurrentVersion();
}

void ABUpdater::SwithUpdateUrl() {
    UpdateUrlIdx = (UpdateUrlIdx + 1) % 2;
    UseServerBase(UpdateUrlIdx == 1 ? Para::UpdateUrl : Para::UpdateUrl_B);
}

void ABUpdater::StartHotUpdate(std::function<void(bool)> showHotUpdateState) {
    actShowState = std::move(showHotUpdateState);
    iGetVersionRetry = 0;
    iGetVersion404 = 0;
    GetNewVersion([this](const std::optional<std::string>& value) { GetNewVersionSucBack(value); });
}

void ABUpdater::GetNewVersionSucBack(const std::optional<std::string>& strValue) {
    bool newer = false;
    if (strValue) {
        try {
            newer = VerionNumber(*strValue) > VerionNumber(strCurVersion);
        } catch (const std::exception& error) {
            // A version text nobody can compute offers nothing newer: the game starts as installed.
            Log::Error(std::string("Hotupdate unreadable server version: ") + error.what());
        }
    }
    auto show = actShowState;
    if (!newer) {
        if (show) show(false);
        return;
    }
    Log::Info("发现新版本" + Printable(strNewVersion));
    LuaHelp::Upload(HOTDefine::TP_HOT_VER_CHECK, "TRUE,Old:" + strCurVersion + " New:" + strNewVersion);
    GetUpdateInfo();
    if (show) show(true);
}

void ABUpdater::GetUpdateInfo() {
    CheckAndApplyPreDownload();
    iGetMd5Retry = 0;
    DownloadMd5();
}

void ABUpdater::ResetGetVersionRetry() {
    iGetVersionRetry = 0;
    iGetVersion404 = 0;
}

void ABUpdater::StartDownload(ProgressCallback act, Callback actFinish) {
    ResetDownloadCounters();
    onprogressBack = std::move(act);
    onfinish = std::move(actFinish);
    GoDownLoad();
}

void ABUpdater::StartRetry() {
    iIndex = 0;
    iRetryCount = 0;
    FailedFiles = 0;
    if (StagedFilesMover::HasStartedApply(curTemp)) {
        // Everything was fetched and the final manifest stored; only moving it in failed.
        CopyToUpdate();
        return;
    }
    if (ReplanFromProgressList()) GoDownLoad();
}

void ABUpdater::DownLoadMd5AndSave(const std::string& strUrl, const std::string& strName) {
    FetchFinalManifest(strUrl, strName, HOTDefine::TP_SAVE_MD5LIST, [this, strName](const std::string& body) {
        SaveFinalManifestAndApply(strName, body);
    });
}

void ABUpdater::SaveFinalManifestAndApply(const std::string& strName, const std::string& body) {
    if (!ReadyToApply(body)) return;
    try {
        DurableFile::Write(StagedPath(strName), body);
    } catch (const std::system_error& error) {
        LocalWriteFailed(error);
        return;
    }
    LuaHelp::Upload(HOTDefine::TP_SAVE_MD5LIST, "SUC");
    Log::Info("Hotupdate 写入文件完成  " + strName);
    // From here the staging folder is a started apply (its version without a progress list): a crash
    // from now on is finished by the next start.
    try {
        DurableFile::Remove(DownloadListPath());
    } catch (const std::system_error& error) {
        LocalWriteFailed(error);
        return;
    }
    Log::Info("Hotupdate 下载清理完成");
    CopyToUpdate();
}

void ABUpdater::showHotUpdateRetry() {
    Log::Info("Show  HotUpdateRetry Window");
    UpdateDialogBase::Open("HotUpdateRetry");
    StopDownload();
}

void ABUpdater::ShowUpdatePrompt(const std::string& version, int count, int64_t size) {
    if (auto* prompt = UpdateDialogBase::OpenDialog<TipUpdate>("TipUpdate"))
        prompt->SetUpdateInfo(version, count, size);
}

void ABUpdater::ShowDownloadFailed() {
    UpdateDialogBase::Open("TipUpdateFailed");
}

void ABUpdater::DelectOldVersion() {
    // First of all, before any version is compared or any bundle loaded: an apply cut short by a crash
    // is completed, so the installed version is whole again.
    FinishStartedApply();
    // Without packaged resources the update folder holds the only copy of them: keep everything.
    if (CheckIsMissObb()) return;
    DiscardStaleStagedDownload();
    DiscardStaleInstalledUpdate();
}

void ABUpdater::FinishStartedApply() {
    if (!StagedFilesMover::HasStartedApply(UpdateFolders::Temp)) return;
    auto version =
        DurableFile::ReadText(UpdateFolders::FilePath(UpdateFolders::Temp, UpdateFolders::VersionFile));
    Log::Info("Hotupdate finishing the interrupted apply of version " + Printable(version.value_or("")));
    StagedFilesMover::MoveIntoUpdate(UpdateFolders::Temp);
}

void ABUpdater::DiscardStaleStagedDownload() {
    auto list =
        DurableFile::ReadText(UpdateFolders::FilePath(UpdateFolders::Temp, UpdateFolders::DownloadListFile));
    if (!list) return;
    auto pieces = SplitListLines(*list);
    if (pieces.empty()) {
        UpdateFolders::DeleteFilesIn(UpdateFolders::Temp);
        return;
    }
    std::string installed = GetFileInfo("version.txt", kCleaningDefaultVersion);
    if (IsNotNewer(installed, pieces.front())) {
        Log::Info("删除太老的临时文件2:" + installed + "," + pieces.front());
        UpdateFolders::DeleteFilesIn(UpdateFolders::Temp);
    }
}

void ABUpdater::DiscardStaleInstalledUpdate() {
    auto downloaded =
        DurableFile::ReadText(UpdateFolders::FilePath(UpdateFolders::Update, UpdateFolders::VersionFile));
    if (!downloaded) return;
    std::string packaged = GetFileInfoStream("version.txt", kCleaningDefaultVersion);
    if (IsNotNewer(packaged, *downloaded)) {
        Log::Info("删除太老的热更新文件:" + packaged + "," + *downloaded);
        UpdateFolders::DeleteFilesIn(UpdateFolders::Update);
    }
}

bool ABUpdater::IsNotNewer(const std::string& kept, const std::string& candidate) {
    try {
        return !isNewVersion(kept, candidate);
    } catch (const std::exception& error) {
        // Failing here would fail every start; a version nobody can read is treated as outdated.
        Log::Error(std::string("Hotupdate unreadable version, discarding the files it describes: ") +
                   error.what());
        return true;
    }
}

void ABUpdater::CleanTempFiles() {
    Log::Info("清理临时文件");
    StagingFolderPath();  // refuses a curTemp that is no staging folder
    UpdateFolders::DeleteFilesIn(curTemp);
}

void ABUpdater::CleanFiles() {
    Log::Info("清理缓存文件");
    UpdateFolders::DeleteFilesIn(UpdateFolders::Update);
}

void ABUpdater::createNeedsDir() {
    UpdateFolders::CreateAll();
}

void RegisterABUpdater() {
    auto builder = platform::Reflect::Class<ABUpdater>("ABUpdater");
    hotupdate_detail::RegisterBaseMembers(builder);
    builder
        .StaticProperty(
            "iPoptype", [] { return ABUpdater::Instance().iPoptype; },
            [](int value) { ABUpdater::Instance().iPoptype = value; })
        .StaticProperty(
            "loginServList", [] { return ABUpdater::Instance().loginServList; },
            [](const std::string& value) { ABUpdater::Instance().loginServList = value; })
        .StaticMethod("GetLoginServList", [] { return ABUpdater::Instance().GetLoginServList(); })
        .StaticMethod("Init", [] { ABUpdater::Instance().Init(); })
        .StaticMethod("ResetGetVersionRetry", [] { ABUpdater::Instance().ResetGetVersionRetry(); })
        .StaticMethod("StartRetry", [] { ABUpdater::Instance().StartRetry(); })
        .StaticMethod("DelectOldVersion", [] { ABUpdater::Instance().DelectOldVersion(); })
        .StaticMethod("CleanTempFiles", [] { ABUpdater::Instance().CleanTempFiles(); })
        .StaticMethod("CleanFiles", [] { ABUpdater::Instance().CleanFiles(); })
        .StaticMethod("createNeedsDir", [] { ABUpdater::Instance().createNeedsDir(); });
}

}  // namespace slg
