// ABUpdater: the foreground updater of the start scene: checks the start-up answer's resource servers,
// takes over a finished background download, downloads into "/temp/" and applies the result to
// "/update/" before the game starts; and the folder upkeep of the start-up.
#pragma once

#include "hotupdate/ABUpdaterBase.h"

#include <functional>
#include <optional>
#include <string>

namespace slg {

class ABUpdater : public ABUpdaterBase {
  public:
    // The single instance, made on first use; it lives for the whole process.
    static ABUpdater& Instance();

    ABUpdater();

    // Receives the outcome of the version check: true when a newer version is being fetched.
    std::function<void(bool)> actShowState;
    // The update prompt's kind from the start-up answer: 1 its cancel quits, 2 it is accepted at once.
    int iPoptype = 0;
    // Login servers from the start-up answer: "ip:port" entries joined by ",".
    std::string loginServList;

    // Index 0, staging "/temp/", no download-info hook, the primary server, the three folders, and
    // the installed version.
    void Init();
    // Starts the version check; the outcome goes to showHotUpdateState.
    void StartHotUpdate(std::function<void(bool)> showHotUpdateState);
    void GetNewVersionSucBack(const std::optional<std::string>& strValue);
    // Takes over a finished background download, then fetches the manifest.
    void GetUpdateInfo() override;
    void ResetGetVersionRetry();
    // Starts the download (the progress dialog calls it once the prompt is accepted).
    void StartDownload(ProgressCallback act, Callback actFinish);
    // Restarts a failed download with the bundles still missing; the callbacks of the first start stay.
    void StartRetry();
    const std::string& GetLoginServList() const { return loginServList; }

    // Index 0 ↔ 1; 1 is Para.UpdateUrl, 0 Para.UpdateUrl_B.
    void SwithUpdateUrl() override;
    // The final manifest: fetched again without limit, alternating servers, stored in "/temp/", the
    // progress list deleted, then everything staged is applied.
    void DownLoadMd5AndSave(const std::string& strUrl, const std::string& strName) override;
    // Shows the retry window (dialog "HotUpdateRetry") and stops the download.
    void showHotUpdateRetry() override;
    // The update prompt (dialog "TipUpdate") with the offer's size.
    void ShowUpdatePrompt(const std::string& version, int count, int64_t size) override;
    // The failure dialog ("TipUpdateFailed").
    void ShowDownloadFailed() override;

    // Start-up cleaning, before anything is loaded: drops a staged download that is not newer than
    // the installed version, and a downloaded version that the packaged one has caught up with.
    void DelectOldVersion();

    // Every file directly in the staging folder (curTemp).
    void CleanTempFiles();
    // Every file directly in "/update/".
    void CleanFiles();
    // "/update/", "/temp/" and "/temp2/" when missing.
    void createNeedsDir();

  private:
    void SaveFinalManifestAndApply(const std::string& strName, const std::string& body);
    // Completes an apply that a crash interrupted (StagedFilesMover::HasStartedApply).
    void FinishStartedApply();
    void DiscardStaleStagedDownload();
    void DiscardStaleInstalledUpdate();
    // !isNewVersion(kept, candidate); a version that cannot be computed makes the candidate stale.
    static bool IsNotNewer(const std::string& kept, const std::string& candidate);
};

}  // namespace slg
