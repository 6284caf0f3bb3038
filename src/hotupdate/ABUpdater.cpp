// ABUpdater: folder upkeep of the foreground updater.
#include "hotupdate/ABUpdater.h"

#include "hotupdate/DurableFile.h"
#include "hotupdate/StagedFilesMover.h"
#include "platform/runtime/Log.h"

#include <exception>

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

ABUpdater::ABUpdater() { curTemp = std::string(UpdateFolders::Temp); }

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
    auto version = DurableFile::ReadText(UpdateFolders::FilePath(UpdateFolders::Temp, UpdateFolders::VersionFile));
    Log::Info("Hotupdate finishing the interrupted apply of version " + Printable(version.value_or("")));
    StagedFilesMover::MoveIntoUpdate(UpdateFolders::Temp);
}

void ABUpdater::DiscardStaleStagedDownload() {
    auto list = DurableFile::ReadText(UpdateFolders::FilePath(UpdateFolders::Temp, UpdateFolders::DownloadListFile));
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
    auto downloaded = DurableFile::ReadText(UpdateFolders::FilePath(UpdateFolders::Update, UpdateFolders::VersionFile));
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
        Log::Error(std::string("Hotupdate unreadable version, discarding the files it describes: ") + error.what());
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

void ABUpdater::createNeedsDir() { UpdateFolders::CreateAll(); }

}  // namespace slg
