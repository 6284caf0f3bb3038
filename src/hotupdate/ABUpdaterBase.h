// ABUpdaterBase: the hot-update engine: the installed, offered and downloaded manifests, the version
// rule, the progress list of a staging folder and the download plan built from them (ABUpdaterBase.cpp),
// and the download itself: version check, manifest fetch, bundle downloads with resumption, the
// per-frame stall watch, verification, progress and the apply (ABUpdaterBaseDownload.cpp). One bundle's
// request and staged file are a BundleTransfer.
#pragma once

#include "hotupdate/ManifestMap.h"
#include "hotupdate/UpdateFolders.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace slg {

namespace platform {
class HttpRequest;
class HttpResponse;
}  // namespace platform

class BundleTransfer;

class ABUpdaterBase {
  public:
    // fraction 0..1, info text, percentage text.
    using ProgressCallback = std::function<void(float, const std::string&, const std::string&)>;
    using Callback = std::function<void()>;
    // The server's version text, or none when the server has no version file.
    using VersionCallback = std::function<void(const std::optional<std::string>&)>;

    ABUpdaterBase();
    virtual ~ABUpdaterBase();
    ABUpdaterBase(const ABUpdaterBase&) = delete;
    ABUpdaterBase& operator=(const ABUpdaterBase&) = delete;

    // --- manifests (enumerated in first-insertion order; loads add and replace; the installed and
    // offered maps start afresh with each server manifest taken in) ---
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

    // The pause before a version or manifest file is asked for again after a failed final fetch.
    static constexpr int64_t kFileRetryPauseMillis = 1000;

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
    // fields are ignored; a name that is not a plain file name, a name of the updater's own files and a
    // negative size are skipped and logged. A size that is not a 32-bit decimal throws
    // std::invalid_argument (std::out_of_range beyond 32 bits).
    static void LoadMd5List(ManifestMap& map, std::string_view text);
    // Takes in the server manifest: loads the installed and the offered manifest and the progress
    // list; with actDownLoadInfo set, computes the plan and calls it, otherwise goes on to CheckDownLoad.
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

    // ================================================================ the download engine

    // --- servers (set by the drivers' SwithUpdateUrl) ---
    int UpdateUrlIdx = 0;       // 1 the primary base URL, 0 the backup
    std::string strUpdteUrl;    // base URL in use
    std::string strServerUrl;   // base URL plus the platform folder; a bundle's URL is this plus its name
    std::string strVersionUrl;  // strServerUrl + "version.txt"
    std::string strMd5Url;      // strServerUrl + "md5List.txt"
    std::string PreUrlA;        // background check: primary base URL
    std::optional<std::string> PreUrlB;  // background check: backup base URL, none until set

    // --- one download ---
    int64_t downSize = 0;      // bytes received in this download
    int iIndex = 0;            // position in toUpdateKeys of the bundle being fetched
    int iRetryCount = 0;       // extra passes made so far
    int64_t timeStart = 0;     // local ms at which the download started
    int64_t timeNow = 0;       // local ms of the last per-frame check
    int FailedFiles = 0;       // bundles failed in a row (a verified bundle resets it)
    bool isFirstFile = false;  // the first bundle of this download has been verified
    ProgressCallback onprogressBack;
    Callback onfinish;           // after the apply; none sends event 1000 instead
    Callback actDownLoadFailed;  // on failure instead of the failure dialog
    VersionCallback versionCallBack;
    std::string strInfo;         // info text shown with the progress
    bool isDownloading = false;  // a bundle download runs; clearing it stops the engine
    bool goNext = false;         // the current bundle is done; the next per-frame check moves on
    int64_t httpCheckTime = 0;   // local ms of the last fragment; 0 while no bundle request runs
    int64_t downFileSize = 0;    // bytes received for the current bundle
    std::string strErrorUrl;     // error code of the last failure, shown by the dialogs
    std::shared_ptr<platform::HttpRequest> http;  // the current bundle request

    const std::string& ErrorUrl() const { return strErrorUrl; }
    void SetErrorUrl(std::string code) { strErrorUrl = std::move(code); }

    // Retry counters shared by both updaters.
    static inline int iGetVersionRetry = 0;
    static inline int iGetVersion404 = 0;
    static inline int iGetMd5Retry = 0;
    static int GetVersionRetryTimes() { return iGetVersionRetry; }
    static int GetVersion404Times() { return iGetVersion404; }

    // --- overridable steps (nothing in the base) ---
    virtual void SwithUpdateUrl() {}
    virtual void DownLoadMd5AndSave(const std::string& strUrl, const std::string& strName);
    virtual void showHotUpdateRetry() {}
    virtual void GetUpdateInfo() {}
    // The update prompt of the decision step and the failure dialog of UpdateFailed. The foreground
    // updater opens its dialogs here; the background one never gets that far (its hooks are set).
    virtual void ShowUpdatePrompt(const std::string& version, int count, int64_t size) {
        (void)version, (void)count, (void)size;
    }
    virtual void ShowDownloadFailed() {}

    // --- operations ---
    void GetNewVersion(VersionCallback callBack);
    void OnHttpGetVerCallBack(platform::HttpRequest& request, platform::HttpResponse* response);
    void DownloadMd5();
    void CheckDownLoad();
    void GoDownLoad();
    void DownLoadAB(const std::string& strUrl, const std::string& strName);
    // `streamedMd5` is the digest kept while the bundle was written; without one the file is read.
    void checkResAfterDownload(const std::string& strPath, const std::string& strName,
                               const std::optional<std::string>& streamedMd5 = std::nullopt);
    bool CheckMd5(const std::string& strPath, const std::string& strName,
                  const std::optional<std::string>& streamedMd5 = std::nullopt);
    // 32 lower-case hex digits of the file's MD5; empty text when there is no such file.
    static std::string GetFileHash(const std::string& filePath);
    void UpdateDownLoad();
    // The per-frame check; the persistent layer calls it every frame for both updaters.
    void UpdateInfo();
    void UpdateFinish();
    void CopyToUpdate();
    void UpdateFailed();
    void StopDownload();
    void UpdateProgress();
    // Below 1000001 bytes "<kB with two decimals>KB", otherwise "<MB with two decimals>MB" (powers of 10).
    static std::string GetSizeString(int64_t size);
    void OnDownloadProgressDelegate(platform::HttpRequest& request, int64_t downloaded, int64_t length);
    void CheckAndApplyPreDownload();
    void CopyToTemp();
    void LogFull(int64_t time);
    // Stops everything this updater has running: the bundle download, a version or manifest request
    // in flight and a pending retry of one.
    void StopAllRequests();

    // The local wall clock in ms (the same clock as DC.GetLocalTime).
    static int64_t LocalTimeMillis();
    // "Android/", "IOS/" or "StandaloneWindows/" for the running platform.
    static std::string PlatformFolder();

  protected:
    // A file request's completion: its URL, the request (none when the URL was refused) and the
    // response (none when no answer arrived).
    using FileAnswer = std::function<void(const std::string& url, platform::HttpRequest* request,
                                          platform::HttpResponse* response)>;
    using ProgressReport = std::function<void(platform::HttpRequest&, int64_t, int64_t)>;

    // Points the server URLs at a base URL (the drivers' server switch ends here).
    void UseServerBase(const std::string& baseUrl);
    // A GET with keep-alive and caching off, for version and manifest files: total time-out
    // UptDownTimeOut, connect time-out UptConTimeOut, the client's own retry on. A URL the client
    // refuses completes as a failure without a response, on a later drain of the main-thread queue.
    // The answer's body is held in memory up to maxBytes (a longer one fails the request).
    std::shared_ptr<platform::HttpRequest> SendFileRequest(const std::string& url, int64_t maxBytes,
                                                           FileAnswer onDone, ProgressReport onProgress = {});
    // Runs a file request again after kFileRetryPauseMillis, from the per-frame check.
    void RetryFileRequestLater(std::function<void()> retry);
    // The drivers' DownLoadMd5AndSave: fetches the final manifest at strUrl; once it arrives readable,
    // `arrived(body)`. Otherwise the server is switched, the failure tracked under `failTag`, and
    // DownLoadMd5AndSave runs again after kFileRetryPauseMillis, as often as it takes.
    void FetchFinalManifest(const std::string& strUrl, const std::string& strName, const std::string& failTag,
                            std::function<void(const std::string& body)> arrived);
    // A download about to start: no bundle failed, fetched or verified yet, from the first bundle, no
    // extra pass made, started now.
    void ResetDownloadCounters();
    // A file of the update folders could not be written (a full or failing disk): error 1005 and the
    // failure path, instead of an error escaping into the frame.
    void LocalWriteFailed(const std::exception& error);
    // The final manifest fetched at the end, before anything is applied. True when it lists what the
    // plan's manifest listed and every bundle of it is installed or staged whole. Otherwise the
    // download goes on with what differs or is missing (or fails with 1004 once the passes are used up)
    // and the answer is false.
    bool ReadyToApply(const std::string& finalManifest);
    // The plan again from the progress list; false when the list could not be written (the update
    // then fails with 1005).
    bool ReplanFromProgressList();
    // False (logged) when a manifest text does not parse.
    static bool IsReadableManifest(const std::string& text);
    // Wraps a completion so it does nothing once this updater is gone.
    template <typename... Args>
    std::function<void(Args...)> WhileAlive(std::type_identity_t<std::function<void(Args...)>> body) const;

    std::shared_ptr<platform::HttpRequest> fileRequest_;  // the version or manifest request in flight
    uint64_t fileGeneration_ = 0;  // counts file requests; only the last one's answer counts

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
    // Names of the server manifest that are neither installed with that digest nor staged whole.
    std::vector<std::string> MissingFromStagedSet() const;
    // Another pass for what the staged set lacks; 1004 when the passes are used up.
    void FetchWhatIsMissing();
    // Back to the first bundle for one more pass; false when the passes are used up (the update then
    // fails with 1004).
    bool BeginExtraPass();
    // The size of the bundle in the server manifest; none when the manifest does not list it. The
    // staged file is never let grow past it.
    std::optional<int64_t> OfferedSize(const std::string& name) const;
    void RunDueFileRetry();
    static bool SameManifest(const ManifestMap& a, const ManifestMap& b);
    // The progress list's text up to its last complete line: a crash while appending leaves a torn
    // tail, which is dropped (and cut from the file).
    std::string ReadCompleteProgressList(const std::string& path) const;
    // The progress list's entries whose bundle is still staged whole; a lost staged file is fetched again.
    void KeepListedBundlesStillStaged();

    void VersionAnswered(const std::string& url, platform::HttpRequest* request,
                         platform::HttpResponse* response);
    void RetryGetNewVersion(const std::string& url, platform::HttpResponse* response);
    void Md5ListAnswered(const std::string& url, platform::HttpRequest* request,
                         platform::HttpResponse* response);

    // Bundle request reports. Only the current request's reports count; one released before it
    // ended (stopped, or superseded) is ignored.
    void OnBundleFragments(platform::HttpRequest& request, platform::HttpResponse& response,
                           std::vector<std::string>& fragments);
    void OnBundleFinished(platform::HttpRequest& request, platform::HttpResponse* response);
    bool IsCurrentBundleRequest(const platform::HttpRequest& request) const;
    // Decides where a successful answer's bytes go; false when they fit nowhere (the bundle then
    // fails its verification and the request is released).
    bool PlaceAnswer(const platform::HttpResponse& response);
    void RejectMismatchedRange(const platform::HttpResponse& response);
    // A fragment that passed the manifest size or could not be written: the request goes, the bundle fails.
    void BundleWriteFailed(platform::HttpRequest& request, const platform::HttpResponse& response);
    void ReleaseBundleRequest(bool abort);
    void BundleRequestFailed(const std::string& url, const std::string& stateName,
                             const platform::HttpResponse* response);
    void StallWatch();
    void TimeLimits();

    std::shared_ptr<BundleTransfer> transfer_;  // the bundle of the current request and its staged file
    std::shared_ptr<int> alive_;                // completions hold it weakly
    std::function<void()> pendingFileRetry_;    // a file request to ask again, due at fileRetryDue_
    int64_t fileRetryDue_ = 0;

    void EnsureStagingFolder() const;
    bool ListedVersionDiffers(const std::string& listedVersion) const;
    void DeleteUnplannedStagedFiles() const;
};

}  // namespace slg
