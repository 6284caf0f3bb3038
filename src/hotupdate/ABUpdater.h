// ABUpdater: the foreground updater of the start scene, staging in "/temp/"; here its folder upkeep.
#pragma once

#include "hotupdate/ABUpdaterBase.h"

#include <optional>
#include <string>

namespace slg {

class ABUpdater : public ABUpdaterBase {
public:
    // The single instance, made on first use; it lives for the whole process.
    static ABUpdater& Instance();

    ABUpdater();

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
    // Completes an apply that a crash interrupted (StagedFilesMover::HasStartedApply).
    void FinishStartedApply();
    void DiscardStaleStagedDownload();
    void DiscardStaleInstalledUpdate();
    // !isNewVersion(kept, candidate); a version that cannot be computed makes the candidate stale.
    static bool IsNotNewer(const std::string& kept, const std::string& candidate);
};

}  // namespace slg
