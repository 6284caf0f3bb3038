// ABUpdaterBase: the hot-update engine's files: installed, offered and downloaded manifests, the
// version rule, the progress list of a staging folder and the download plan built from them.
#pragma once

#include "hotupdate/ManifestMap.h"
#include "hotupdate/UpdateFolders.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace slg {

class ABUpdaterBase {
public:
    ABUpdaterBase() = default;
    virtual ~ABUpdaterBase() = default;
    ABUpdaterBase(const ABUpdaterBase&) = delete;
    ABUpdaterBase& operator=(const ABUpdaterBase&) = delete;

    // --- manifests (enumerated in first-insertion order; loads add and replace, never empty) ---
    ManifestMap dicLocalList;       // installed: "/update/md5List.txt", else the packaged one
    ManifestMap dicServerList;      // offered by the resource server
    ManifestMap dicDownLoadedList;  // verified bundles of the staging folder's progress list

    // --- download state kept with the files ---
    std::string curTemp{UpdateFolders::Temp};  // the staging folder, "/temp/" or "/temp2/"
    std::string strCurVersion;                 // installed version
    std::string strNewVersion;                 // server version, trimmed
    std::vector<std::string> toUpdateKeys;     // names still to download, in manifest order
    int64_t totalSize = 0;                     // bytes still to download
    int64_t subSize = 0;                       // bytes already staged of a partly downloaded bundle
    int64_t PreTotalSize = 0;                  // first totalSize computed: the progress denominator

    // When set, the server manifest's arrival computes the plan and calls this instead of the
    // normal decision step (the background updater reports the plan to the scripts this way).
    std::function<void()> actDownLoadInfo;

    // The packaged-resources presence check of the bundle loader, wired in at start-up. Unset, the
    // packaged platform manifest bundle file "Android" is looked for in the packaged folder.
    static inline std::function<bool()> localResCheck;

    // --- installed and packaged files ---

    // The text of "/update/" + fileName when that file exists, else GetFileInfoStream. UTF-8, a
    // byte-order mark dropped. fileName must be a plain file name (std::invalid_argument otherwise).
    static std::string GetFileInfo(const std::string& fileName, const std::string& defauleValue);
    // The text of the packaged copy of fileName, defauleValue when it cannot be read.
    static std::string GetFileInfoStream(const std::string& fileName, const std::string& defauleValue);
    static std::string GetCurrentVersion();

    // --- versions ---

    // 0 for an absent text; four "."-separated parts (after every "_" is removed) are each left-padded
    // to two digits and read as one decimal; any other part count logs and gives 0. A wider part
    // shifts everything after it, so parts are not compared one by one. Non-digits throw
    // std::invalid_argument, a number beyond 64 bits std::out_of_range.
    static int64_t VerionNumber(const std::optional<std::string>& v);
    static bool isNewVersion(const std::optional<std::string>& oldV, const std::optional<std::string>& newV);

    // --- manifests ---

    // Parses "name=md5=size" lines (LF or CR LF) into map. Empty lines and lines without exactly three
    // fields are ignored; a name that is not a plain file name is skipped and logged. A size that is
    // not a 32-bit decimal throws std::invalid_argument (std::out_of_range beyond 32 bits).
    static void LoadMd5List(ManifestMap& map, std::string_view text);
    // Takes in the server manifest: loads the installed and the offered manifest and the progress
    // list; with actDownLoadInfo set, computes the plan and calls it.
    void LoadServerMd5List(const std::string& text);

    // --- the progress list ("downloadList.txt" in curTemp) ---

    void CreateDownloadedList();
    void AppendDownloadedList(const std::string& name);
    void LoadDownloadedList();
    void RefreshDownloadList();

    // The download plan: toUpdateKeys, totalSize, subSize, PreTotalSize; drops staged files that
    // belong to no plan.
    void dealHotResInfo();

    // Deletes every file (not folder) in "/temp2/".
    void CleanRreDownloadFiles();

    // True on Android when the packaged resources are missing: the update folder is then the only copy.
    static bool CheckIsMissObb();

protected:
    // A file of the staging folder; throws std::invalid_argument for a curTemp other than the two
    // staging folders or for a name that is not a plain file name.
    std::string StagedPath(std::string_view name) const;
    std::string StagingFolderPath() const;
    std::string DownloadListPath() const { return StagedPath(UpdateFolders::DownloadListFile); }

    // The progress list's reading rule: split at CR LF, empty pieces dropped.
    static std::vector<std::string> SplitListLines(std::string_view text);

    // A text fit for a log line: control characters shown as '?', so a hostile name cannot forge lines.
    static std::string Printable(std::string_view text);

private:
    void EnsureStagingFolder() const;
    bool ListedVersionDiffers(const std::string& listedVersion) const;
    void DeleteUnplannedStagedFiles() const;
};

}  // namespace slg
