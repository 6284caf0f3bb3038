// ABUpdaterBase, the download engine: version check, manifest fetch, the decision step, bundle
// downloads with resumption, the per-frame checks, verification, progress, finishing and giving up.
// Everything here runs on the main thread: HTTP completions arrive through the main-thread queue and
// UpdateInfo is called once per frame.
#include "hotupdate/ABUpdaterBase.h"
#include "platform/base/TextUtil.h"

#include "hotupdate/BundleTransfer.h"
#include "hotupdate/DurableFile.h"
#include "hotupdate/StagedFilesMover.h"
#include "luahost/LuaHelp.h"
#include "luahost/NoticeMsg.h"
#include "platform/base/Application.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/base/MainThreadQueue.h"
#include "platform/codec/Md5.h"
#include "platform/net/HttpRequest.h"
#include "shell/config/LANG.h"
#include "startup/HOTDefine.h"
#include "startup/Para.h"
#include "startup/StartupSettings.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <optional>
#include <system_error>

namespace slg {

using platform::Application;
using platform::HttpMethod;
using platform::HttpRequest;
using platform::HttpRequestState;
using platform::HttpResponse;
using platform::Log;
using platform::RuntimePlatform;

namespace {

// Fragment size used when the start-up answer gives none that makes sense.
constexpr int kDefaultFragmentSize = 10240;

std::chrono::milliseconds Seconds(int seconds) {
    return std::chrono::milliseconds(int64_t{std::max(seconds, 0)} * 1000);
}

bool Succeeded(const HttpRequest* request, const HttpResponse* response) {
    return request != nullptr && response != nullptr && request->State() == HttpRequestState::Finished &&
           response->IsSuccess();
}

// ",<status>" when there is a response, as the tracking messages append it.
std::string StatusSuffix(const HttpResponse* response) {
    return response != nullptr ? "," + std::to_string(response->StatusCode()) : std::string();
}

void Track(const std::string& tag, const std::string& message) {
    LuaHelp::Upload(tag, message);
}

}  // namespace

// ---------------------------------------------------------------- life

ABUpdaterBase::ABUpdaterBase() : alive_(std::make_shared<int>(0)) {}

ABUpdaterBase::~ABUpdaterBase() {
    // Completions of requests still in flight hold this updater weakly and find it gone.
    if (http && !http->IsDone()) http->Abort();
    if (fileRequest_ && !fileRequest_->IsDone()) fileRequest_->Abort();
}

template <typename... Args>
std::function<void(Args...)> ABUpdaterBase::WhileAlive(
    std::type_identity_t<std::function<void(Args...)>> body) const {
    std::weak_ptr<int> token = alive_;
    return [token, body = std::move(body)](Args... args) {
        if (!token.expired()) body(std::forward<Args>(args)...);
    };
}

int64_t ABUpdaterBase::LocalTimeMillis() {
    return platform::Clock::Current().LocalWallMillis();
}

std::string ABUpdaterBase::PlatformFolder() {
    switch (Application::platform()) {
        case RuntimePlatform::Android:
            return "Android/";
        case RuntimePlatform::IPhonePlayer:
            return "IOS/";
        default:
            return "StandaloneWindows/";
    }
}

void ABUpdaterBase::UseServerBase(const std::string& baseUrl) {
    strUpdteUrl = baseUrl;
    strServerUrl = baseUrl + PlatformFolder();
    strVersionUrl = strServerUrl + std::string(UpdateFolders::VersionFile);
    strMd5Url = strServerUrl + std::string(UpdateFolders::Md5ListFile);
}

std::shared_ptr<HttpRequest> ABUpdaterBase::SendFileRequest(const std::string& url, int64_t maxBytes,
                                                            FileAnswer answer, ProgressReport onProgress) {
    // One file request counts at a time: the answer of one that a newer request replaced (a start
    // scene run again while the old one was on its way) is dropped instead of steering this update.
    const uint64_t generation = ++fileGeneration_;
    if (fileRequest_ && !fileRequest_->IsDone()) fileRequest_->Abort();
    FileAnswer onDone = [this, generation, answer = std::move(answer)](
                            const std::string& doneUrl, HttpRequest* request, HttpResponse* response) {
        if (generation == fileGeneration_) answer(doneUrl, request, response);
    };
    std::shared_ptr<HttpRequest> request;
    try {
        request = HttpRequest::Create(url, HttpMethod::Get);
    } catch (const std::invalid_argument& error) {
        // A base URL from the start-up answer that is no http(s) URL: the request fails like one that
        // found no server, later, so the retry rules apply and no retry loop runs inside this call.
        Log::Error("Hotupdate request refused for " + Printable(url) + ": " + error.what());
        std::weak_ptr<int> token = alive_;
        platform::MainThreadQueue::Main().Post([token, onDone, url] {
            if (!token.expired()) onDone(url, nullptr, nullptr);
        });
        return nullptr;
    }
    request->SetKeepAlive(true);
    request->SetDisableCache(true);
    request->SetAutoRetry(true);
    request->SetMaxBodySize(maxBytes);
    request->SetTimeout(Seconds(Para::UptDownTimeOut));
    request->SetConnectTimeout(Seconds(Para::UptConTimeOut));
    request->SetOnFinished(WhileAlive<HttpRequest&, HttpResponse*>(
        [onDone](HttpRequest& done, HttpResponse* response) { onDone(done.Url(), &done, response); }));
    if (onProgress) {
        request->SetOnProgress(
            WhileAlive<HttpRequest&, int64_t, int64_t>([this, generation, onProgress = std::move(onProgress)](
                                                           HttpRequest& r, int64_t received, int64_t length) {
                if (generation == fileGeneration_) onProgress(r, received, length);
            }));
    }
    request->Send();
    return request;
}

// ---------------------------------------------------------------- 1. version check

void ABUpdaterBase::GetNewVersion(VersionCallback callBack) {
    ++iGetVersionRetry;
    versionCallBack = std::move(callBack);
    fileRequest_ =
        SendFileRequest(strVersionUrl, StartupSettings::Current().max_version_bytes,
                        [this](const std::string& url, HttpRequest* request, HttpResponse* response) {
                            VersionAnswered(url, request, response);
                        });
}

void ABUpdaterBase::OnHttpGetVerCallBack(HttpRequest& request, HttpResponse* response) {
    VersionAnswered(request.Url(), &request, response);
}

void ABUpdaterBase::VersionAnswered(const std::string& url, HttpRequest* request, HttpResponse* response) {
    if (Succeeded(request, response)) {
        Track(HOTDefine::TP_CDN_VERSION_RESP, "SUC," + url);
        // The receivers get the trimmed text too: a version file ending in a line break would
        // otherwise compare as another number (the last part's padding counts the break).
        strNewVersion = std::string(platform::Trim(response->Body()));
        if (auto callback = versionCallBack) callback(strNewVersion);
        return;
    }
    if (response != nullptr && (response->StatusCode() == 403 || response->StatusCode() == 404)) {
        if (iGetVersion404 > 0) {
            // The other server said the same: there is no update to fetch.
            iGetVersion404 = 0;
            Track(HOTDefine::TP_CDN_VERSION_RESP, "404," + url);
            if (auto callback = versionCallBack) callback(std::nullopt);
            return;
        }
        ++iGetVersion404;
        RetryGetNewVersion(url, response);
        return;
    }
    if (iGetVersionRetry < 3) {
        RetryGetNewVersion(url, response);
        return;
    }
    iGetVersionRetry = 0;
    if (CheckIsMissObb()) {
        // Without packaged resources the game cannot start at all: keep asking.
        GetNewVersion(versionCallBack);
        return;
    }
    strErrorUrl = "1001, " + std::to_string(UpdateUrlIdx);
    showHotUpdateRetry();
}

void ABUpdaterBase::RetryGetNewVersion(const std::string& url, HttpResponse* response) {
    Track(HOTDefine::TP_CDN_VERSION_RESP, "FAIL," + url + StatusSuffix(response));
    SwithUpdateUrl();
    GetNewVersion(versionCallBack);
}

// ---------------------------------------------------------------- 2. manifest fetch

void ABUpdaterBase::DownloadMd5() {
    Track(HOTDefine::TP_CDN_MD5LIST_REQ, strMd5Url);
    fileRequest_ =
        SendFileRequest(strMd5Url, StartupSettings::Current().max_manifest_bytes,
                        [this](const std::string& url, HttpRequest* request, HttpResponse* response) {
                            Md5ListAnswered(url, request, response);
                        });
}

bool ABUpdaterBase::IsReadableManifest(const std::string& text) {
    try {
        ManifestMap probe;
        LoadMd5List(probe, text);
        return true;
    } catch (const std::exception& error) {
        Log::Error(std::string("Hotupdate server manifest unreadable: ") + error.what());
        return false;
    }
}

void ABUpdaterBase::Md5ListAnswered(const std::string& url, HttpRequest* request, HttpResponse* response) {
    // A manifest that does not parse counts as one that did not arrive: the retry rules then lead to
    // the retry dialog instead of an error that would leave the player on the loading screen.
    if (Succeeded(request, response) && IsReadableManifest(response->Body())) {
        Track(HOTDefine::TP_CDN_MD5LIST_RESP, "SUC");
        try {
            LoadServerMd5List(response->Body());
        } catch (const std::system_error& error) {
            LocalWriteFailed(error);
            return;
        }
        NoticeMsg::Emit2(NoticeMsg::kManifestReceived);
        return;
    }
    ++iGetMd5Retry;
    Track(HOTDefine::TP_CDN_MD5LIST_RESP, "FAIL," + url + StatusSuffix(response));
    if (iGetMd5Retry > 1) {
        iGetMd5Retry = 0;
        if (!CheckIsMissObb()) {
            strErrorUrl = "1002, " + std::to_string(UpdateUrlIdx);
            showHotUpdateRetry();
            return;
        }
        DownloadMd5();
        return;
    }
    SwithUpdateUrl();
    DownloadMd5();
}

// ---------------------------------------------------------------- 3. decision

void ABUpdaterBase::CheckDownLoad() {
    dealHotResInfo();
    if (toUpdateKeys.empty()) {
        Track(HOTDefine::TP_HOT_LIST_CHECK, "FALSE");
        // The new version still has to be recorded and applied.
        UpdateFinish();
        return;
    }
    Track(HOTDefine::TP_HOT_LIST_CHECK, "TRUE");
    ShowUpdatePrompt(strNewVersion, static_cast<int>(toUpdateKeys.size()), totalSize);
    Track("T3_UPT_ShowUpdate", "");
}

// ---------------------------------------------------------------- 4. one bundle

void ABUpdaterBase::ResetDownloadCounters() {
    FailedFiles = 0;
    downSize = 0;
    iIndex = 0;
    iRetryCount = 0;
    timeStart = LocalTimeMillis();
    isFirstFile = false;
}

void ABUpdaterBase::GoDownLoad() {
    strInfo = LANG::LT("60020016") + std::to_string(toUpdateKeys.size());
    isDownloading = true;
    if (iIndex >= static_cast<int>(toUpdateKeys.size())) {
        UpdateFinish();
        return;
    }
    const std::string name = toUpdateKeys[iIndex];
    Log::Info("Hotupdate 开始下载文件  " + std::to_string(iIndex) + "/" +
              std::to_string(toUpdateKeys.size()) + "=" + name);
    DownLoadAB(strServerUrl + name, name);
}

void ABUpdaterBase::DownLoadAB(const std::string& strUrl, const std::string& strName) {
    Log::Info("DownLoadAB:" + Printable(strUrl));
    strInfo = LANG::LT("60020017");
    subSize = 0;
    if (!isDownloading) return;
    ReleaseBundleRequest(true);
    goNext = false;
    if (Para::UptFaildCount > 0 && FailedFiles >= Para::UptFaildCount) {
        strErrorUrl = "1003, " + std::to_string(UpdateUrlIdx);
        Track(HOTDefine::TP_CDN_AB, "FAIL_TIMES");
        UpdateFailed();
        return;
    }
    transfer_ = std::make_shared<BundleTransfer>(strName, strUrl, StagedPath(strName));
    const int fragmentSize = Para::UptFragSize > 0 ? Para::UptFragSize : kDefaultFragmentSize;
    try {
        http = transfer_->MakeRequest(OfferedSize(strName), fragmentSize, Seconds(Para::UptConTimeOut));
    } catch (const std::invalid_argument& error) {
        Log::Error("Hotupdate request refused for " + Printable(strUrl) + ": " + error.what());
        // Failed like a request that found no server, on a later drain, so no pass runs inside this call.
        std::weak_ptr<int> token = alive_;
        platform::MainThreadQueue::Main().Post([this, token, strUrl] {
            if (!token.expired() && isDownloading && transfer_ && transfer_->Url() == strUrl && !http) {
                BundleRequestFailed(strUrl, "Error", nullptr);
            }
        });
        return;
    }
    UpdateProgress();
    http->SetOnFragments(WhileAlive<HttpRequest&, HttpResponse&, std::vector<std::string>&>(
        [this](HttpRequest& request, HttpResponse& response, std::vector<std::string>& fragments) {
            OnBundleFragments(request, response, fragments);
        }));
    http->SetOnFinished(WhileAlive<HttpRequest&, HttpResponse*>(
        [this](HttpRequest& request, HttpResponse* response) { OnBundleFinished(request, response); }));
    httpCheckTime = LocalTimeMillis();
    downFileSize = 0;
    http->Send();
}

std::optional<int64_t> ABUpdaterBase::OfferedSize(const std::string& name) const {
    const FileInfo* offered = dicServerList.Find(name);
    return offered != nullptr ? std::optional<int64_t>(offered->size) : std::nullopt;
}

bool ABUpdaterBase::IsCurrentBundleRequest(const HttpRequest& request) const {
    return http.get() == &request;
}

void ABUpdaterBase::ReleaseBundleRequest(bool abort) {
    if (http) {
        if (abort && !http->IsDone()) http->Abort();
        http.reset();
    }
    transfer_.reset();
}

bool ABUpdaterBase::PlaceAnswer(const HttpResponse& response) {
    switch (transfer_->Accept(response)) {
        case BundleTransfer::Acceptance::Unusable:
            RejectMismatchedRange(response);
            return false;
        case BundleTransfer::Acceptance::Restarts:
            // The whole file comes again; the staged bytes it replaces are to be fetched once more.
            Log::Info("Hotupdate range not honoured, restarting " + Printable(transfer_->Name()) +
                      " from byte 0");
            totalSize += transfer_->DiscardedBytes();
            PreTotalSize += transfer_->DiscardedBytes();
            return true;
        case BundleTransfer::Acceptance::Continues:
            return true;
    }
    return true;
}

void ABUpdaterBase::RejectMismatchedRange(const HttpResponse& response) {
    // A part that does not start where the staged bytes end cannot be appended: the staged file goes
    // and the bundle fails its verification, to be fetched whole in the next pass.
    const std::string path = transfer_->Path();
    const std::string name = transfer_->Name();
    Log::Warning("Hotupdate range answer \"" + Printable(response.Header("Content-Range").value_or("")) +
                 "\" does not continue the staged " + Printable(name) + "; dropping it");
    if (auto length = DurableFile::Length(path)) {
        totalSize += *length;
        PreTotalSize += *length;
    }
    ReleaseBundleRequest(true);
    DurableFile::Remove(path);
    checkResAfterDownload(path, name);
}

void ABUpdaterBase::OnBundleFragments(HttpRequest& request, HttpResponse& response,
                                      std::vector<std::string>& fragments) {
    if (!IsCurrentBundleRequest(request)) {
        fragments.clear();
        return;
    }
    if (!isDownloading) {
        Log::Info("dz stop download" + Printable(request.Url()));
        fragments.clear();
        ReleaseBundleRequest(true);
        return;
    }
    // Only a successful answer's body is the bundle; an error page never reaches the staged file.
    if (!response.IsSuccess() || !PlaceAnswer(response)) {
        fragments.clear();
        return;
    }
    httpCheckTime = LocalTimeMillis();
    // The progress report after each fragment may stop the download or release this transfer; the
    // transfer is kept alive to the end of the batch either way.
    const std::shared_ptr<BundleTransfer> transfer = transfer_;
    const BundleTransfer::Outcome outcome = transfer->Write(
        fragments, OfferedSize(transfer->Name()),
        [this, &transfer] { return isDownloading && transfer_ == transfer; },
        [this](int64_t bytes) {
            downSize += bytes;
            downFileSize += bytes;
            UpdateProgress();
        });
    fragments.clear();
    switch (outcome) {
        case BundleTransfer::Outcome::OverSize:
            Log::Error("Hotupdate answer for " + Printable(transfer->Name()) +
                       " passes its manifest size; aborted");
            BundleWriteFailed(request, response);
            return;
        case BundleTransfer::Outcome::DiskFailed:
            // A full or failing disk fails this bundle like a broken transfer, so the failure count
            // and the passes bring the update to its failure dialog instead of an escaped error.
            Log::Error("Hotupdate cannot write the staged bundle: " + transfer->WriteError());
            BundleWriteFailed(request, response);
            return;
        case BundleTransfer::Outcome::Written:
        case BundleTransfer::Outcome::Stopped:
            if (!isDownloading && transfer_ == transfer) transfer->Close();
            return;
    }
}

void ABUpdaterBase::BundleWriteFailed(HttpRequest& request, const HttpResponse& response) {
    ReleaseBundleRequest(true);
    BundleRequestFailed(request.Url(), "Error", &response);
}

void ABUpdaterBase::OnBundleFinished(HttpRequest& request, HttpResponse* response) {
    if (!IsCurrentBundleRequest(request)) {
        // Released before it ended: stopped, or superseded by a later request.
        if (!isDownloading) Log::Info("dz stop download" + Printable(request.Url()));
        return;
    }
    if (!isDownloading) {
        Log::Info("dz stop download" + Printable(request.Url()));
        ReleaseBundleRequest(true);
        return;
    }
    const bool finished = response != nullptr && request.State() == HttpRequestState::Finished;
    if (finished && response->IsSuccess() && !PlaceAnswer(*response)) return;
    if (finished || (response != nullptr && response->StatusCode() == 416)) {
        // A whole answer, or 416 (the staged file is already complete): the digest decides.
        const std::string path = transfer_->Path();
        const std::string name = transfer_->Name();
        const std::optional<std::string> streamedMd5 = transfer_->Complete();
        ReleaseBundleRequest(false);
        checkResAfterDownload(path, name, streamedMd5);
        return;
    }
    BundleRequestFailed(request.Url(), request.StateName(), response);
}

void ABUpdaterBase::BundleRequestFailed(const std::string& url, const std::string& stateName,
                                        const HttpResponse* response) {
    Track(HOTDefine::TP_CDN_AB, url + ":" + stateName + StatusSuffix(response));
    ReleaseBundleRequest(false);
    ++iIndex;
    goNext = true;
    SwithUpdateUrl();
    ++FailedFiles;
}

// ---------------------------------------------------------------- verification

void ABUpdaterBase::checkResAfterDownload(const std::string& strPath, const std::string& strName,
                                          const std::optional<std::string>& streamedMd5) {
    if (CheckMd5(strPath, strName, streamedMd5)) {
        try {
            AppendDownloadedList(strName);
        } catch (const std::system_error& error) {
            LocalWriteFailed(error);
            return;
        }
        Log::Info("Hotupdate 写入临时文件完成  " + strName);
        if (!isFirstFile) {
            isFirstFile = true;
            Track("T11_UPT_DOWNOK", strName);
        }
        subSize = 0;
        FailedFiles = 0;
        UpdateProgress();
    } else {
        ++FailedFiles;
    }
    goNext = true;
    ++iIndex;
}

bool ABUpdaterBase::CheckMd5(const std::string& strPath, const std::string& strName,
                             const std::optional<std::string>& streamedMd5) {
    const FileInfo* offered = dicServerList.Find(strName);
    if (offered != nullptr && (streamedMd5 ? *streamedMd5 : GetFileHash(strPath)) == offered->md5)
        return true;
    if (auto length = DurableFile::Length(strPath)) {
        try {
            // Fetched again from byte 0: its bytes count as still to download.
            totalSize += *length;
            PreTotalSize += *length;
            DurableFile::Remove(strPath);
        } catch (const std::exception&) {
            Log::Error("Delete dif md5 file error " + strPath);
        }
    }
    return false;
}

std::string ABUpdaterBase::GetFileHash(const std::string& filePath) {
    if (!DurableFile::IsFile(filePath)) return "";
    try {
        return platform::Md5::HexOfFile(filePath);
    } catch (const std::exception& error) {
        Log::Error("Hotupdate cannot read " + filePath + ": " + error.what());
        return "";
    }
}

// ---------------------------------------------------------------- 5. moving on, 6. per-frame check

void ABUpdaterBase::UpdateDownLoad() {
    if (!isDownloading) return;
    // A request the stall watch aborted still owes its completion, which decides how to move on; until
    // it arrives nothing else starts, so the outcome never depends on which comes first.
    if (http && !http->IsDone()) return;
    httpCheckTime = 0;
    if (iIndex >= static_cast<int>(toUpdateKeys.size())) {
        if (!ReplanFromProgressList()) return;
        if (toUpdateKeys.empty()) {
            UpdateFinish();
            return;
        }
        Log::Info("Hotupdate 重新下载没下载成功的文件");
        if (!BeginExtraPass()) return;
    }
    GoDownLoad();
}

bool ABUpdaterBase::ReplanFromProgressList() {
    try {
        LoadDownloadedList();
    } catch (const std::system_error& error) {
        LocalWriteFailed(error);
        return false;
    }
    dealHotResInfo();
    return true;
}

bool ABUpdaterBase::BeginExtraPass() {
    iIndex = 0;
    ++iRetryCount;
    if (iRetryCount > Para::UptRetryCount) {
        strErrorUrl = "1004, " + std::to_string(UpdateUrlIdx);
        Track(HOTDefine::TP_CDN_AB, "FAIL_RETRY");
        UpdateFailed();
        return false;
    }
    return true;
}

void ABUpdaterBase::UpdateInfo() {
    RunDueFileRetry();
    if (!isDownloading) return;
    if (goNext) UpdateDownLoad();
    timeNow = LocalTimeMillis();
    // Finishing or giving up in the step above ends the watch for this download.
    if (isDownloading) StallWatch();
    TimeLimits();
}

void ABUpdaterBase::StallWatch() {
    if (httpCheckTime <= 0 || timeNow - httpCheckTime <= int64_t{Para::UptFragTimeout} * 1000) return;
    Track(HOTDefine::TP_CDN_AB, "FAIL_FRAG_OUTTIME");
    // One report per stalled request; its completion (Aborted) then counts the failure and moves on.
    httpCheckTime = 0;
    if (http && !http->IsDone()) http->Abort();
    goNext = true;
}

void ABUpdaterBase::TimeLimits() {
    const int64_t seconds = (timeNow - timeStart) / 1000;
    if (isDownloading && Para::UptForceEnter && Para::UptTimeOut > 0 && seconds > Para::UptTimeOut &&
        !Para::UptTimeOut_Check) {
        Track(HOTDefine::TP_CDN_AB, "FAIL_OUTTIME");
        Para::UptTimeOut_Check = true;
        StopDownload();
        UpdateFailed();
    }
    if (seconds > Para::FullLogTime && !Para::FullLogTime_Check) {
        Para::FullLogTime_Check = true;
        LogFull(seconds);
    }
}

void ABUpdaterBase::LogFull(int64_t time) {
    Track("T12_UPT_LogFull", "DownSize:" + std::to_string(downSize) +
                                 " Total:" + std::to_string(PreTotalSize) + " Time:" + std::to_string(time) +
                                 " toDownLoad:" + std::to_string(toUpdateKeys.size()));
}

// ---------------------------------------------------------------- 7. finishing, 8. giving up

void ABUpdaterBase::UpdateFinish() {
    Log::Info("Hotupdate 处理下载完成");
    Track(HOTDefine::TP_CDN_AB, "FINISH");
    // The version is recorded only for a staged set that is whole: a lost staged file would otherwise
    // become an installed version with a bundle missing, for good.
    if (!MissingFromStagedSet().empty()) {
        FetchWhatIsMissing();
        return;
    }
    try {
        EnsureStagingFolder();
        DurableFile::WriteText(StagedPath(UpdateFolders::VersionFile), strNewVersion, true);
    } catch (const std::system_error& error) {
        LocalWriteFailed(error);
        return;
    }
    DownLoadMd5AndSave(strServerUrl + std::string(UpdateFolders::Md5ListFile),
                       std::string(UpdateFolders::Md5ListFile));
}

std::vector<std::string> ABUpdaterBase::MissingFromStagedSet() const {
    std::vector<std::string> missing;
    for (const auto& [name, offered] : dicServerList) {
        const FileInfo* installed = dicLocalList.Find(name);
        if (installed != nullptr && installed->md5 == offered.md5) continue;
        if (dicDownLoadedList.Contains(name) &&
            DurableFile::Length(StagedPath(name)) == std::optional<long long>(offered.size)) {
            continue;
        }
        Log::Warning("Hotupdate " + Printable(name) + " is neither installed nor staged whole");
        missing.push_back(name);
    }
    return missing;
}

void ABUpdaterBase::FetchWhatIsMissing() {
    if (ReplanFromProgressList() && BeginExtraPass()) GoDownLoad();
}

bool ABUpdaterBase::SameManifest(const ManifestMap& a, const ManifestMap& b) {
    if (a.size() != b.size()) return false;
    for (const auto& [name, info] : a) {
        const FileInfo* other = b.Find(name);
        if (other == nullptr || !(*other == info)) return false;
    }
    return true;
}

bool ABUpdaterBase::ReadyToApply(const std::string& finalManifest) {
    ManifestMap published;
    LoadMd5List(published, finalManifest);
    if (!SameManifest(published, dicServerList)) {
        // The server published while this download ran: installing this manifest would name bundles
        // that were never fetched. What differs is fetched first, the rest stays.
        Log::Warning("Hotupdate the final manifest differs from the planned one; fetching what changed");
        dicServerList = std::move(published);
        try {
            RefreshDownloadList();
        } catch (const std::system_error& error) {
            LocalWriteFailed(error);
            return false;
        }
        FetchWhatIsMissing();
        return false;
    }
    if (!MissingFromStagedSet().empty()) {
        FetchWhatIsMissing();
        return false;
    }
    return true;
}

void ABUpdaterBase::LocalWriteFailed(const std::exception& error) {
    Log::Error(std::string("Hotupdate cannot write the update files: ") + error.what());
    strErrorUrl = "1005, " + std::to_string(UpdateUrlIdx);
    Track(HOTDefine::TP_CDN_AB, "FAIL_WRITE");
    UpdateFailed();
}

void ABUpdaterBase::RetryFileRequestLater(std::function<void()> retry) {
    pendingFileRetry_ = std::move(retry);
    fileRetryDue_ = LocalTimeMillis() + kFileRetryPauseMillis;
}

void ABUpdaterBase::RunDueFileRetry() {
    if (!pendingFileRetry_ || LocalTimeMillis() < fileRetryDue_) return;
    auto retry = std::move(pendingFileRetry_);
    pendingFileRetry_ = nullptr;
    retry();
}

void ABUpdaterBase::StopAllRequests() {
    StopDownload();
    pendingFileRetry_ = nullptr;
    ++fileGeneration_;
    if (fileRequest_ && !fileRequest_->IsDone()) fileRequest_->Abort();
    fileRequest_.reset();
}

void ABUpdaterBase::DownLoadMd5AndSave(const std::string&, const std::string&) {}

void ABUpdaterBase::FetchFinalManifest(const std::string& strUrl, const std::string& strName,
                                       const std::string& failTag,
                                       std::function<void(const std::string&)> arrived) {
    strInfo = LANG::LT("60020017");
    subSize = 0;
    isDownloading = false;
    fileRequest_ = SendFileRequest(
        strUrl, StartupSettings::Current().max_manifest_bytes,
        [this, strName, failTag, arrived = std::move(arrived)](const std::string& url, HttpRequest* request,
                                                               HttpResponse* response) {
            Log::Info("Hotupdate 下载Md5文件完成  " + strName);
            if (Succeeded(request, response) && IsReadableManifest(response->Body())) {
                arrived(response->Body());
                return;
            }
            // Unbounded, alternating servers: the staged version is complete and only this file is
            // missing. A pause between the tries keeps a failing server from being asked every frame.
            SwithUpdateUrl();
            Track(failTag, "FAIL," + url + StatusSuffix(response));
            RetryFileRequestLater([this, strName] {
                DownLoadMd5AndSave(strServerUrl + std::string(UpdateFolders::Md5ListFile), strName);
            });
        },
        [this](HttpRequest& request, int64_t downloaded, int64_t length) {
            OnDownloadProgressDelegate(request, downloaded, length);
        });
}

void ABUpdaterBase::CopyToUpdate() {
    Log::Info("复制临时文件到Update目录");
    try {
        StagedFilesMover::MoveIntoUpdate(curTemp);
    } catch (const std::system_error& error) {
        // The files not moved stay staged as a started apply: the failure dialog's retry (or the next
        // start) moves them in.
        LocalWriteFailed(error);
        return;
    }
    Log::Info("复制临时文件到Update目录完成");
    Track(HOTDefine::TP_HOT_FINISHED, "");
    if (auto finish = onfinish) {
        finish();
    } else {
        NoticeMsg::Emit2(NoticeMsg::kHotUpdateApplied);
    }
}

void ABUpdaterBase::UpdateFailed() {
    Log::Info("热更新失败");
    Track("T7_UPT_Download_Failed", "");
    StopDownload();
    if (auto failed = actDownLoadFailed) {
        failed();
    } else {
        ShowDownloadFailed();
    }
}

void ABUpdaterBase::StopDownload() {
    if (!isDownloading) return;
    isDownloading = false;
    ReleaseBundleRequest(true);
}

// ---------------------------------------------------------------- 9. progress

void ABUpdaterBase::UpdateProgress() {
    auto report = onprogressBack;
    if (!report) return;
    if (totalSize == 0) {
        report(1.0f, LANG::LT("60020018"), "100%");
        return;
    }
    const int64_t done = downSize + subSize;
    const float fraction =
        PreTotalSize > 0 ? static_cast<float>(done) / static_cast<float>(PreTotalSize) : 0.0f;
    const int percent = static_cast<int>(std::ceil(fraction * 100.0f));
    report(fraction, strInfo + " (" + GetSizeString(done) + "/" + GetSizeString(PreTotalSize) + ")",
           std::to_string(percent) + "%");
}

std::string ABUpdaterBase::GetSizeString(int64_t size) {
    if (size < 1000001) return fmt::format("{:.2f}KB", static_cast<double>(size) / 1000.0);
    return fmt::format("{:.2f}MB", static_cast<double>(size) / 1000000.0);
}

void ABUpdaterBase::OnDownloadProgressDelegate(HttpRequest&, int64_t downloaded, int64_t) {
    subSize = downloaded;
    UpdateProgress();
}

// ---------------------------------------------------------------- 10. taking over a pre-download

void ABUpdaterBase::CheckAndApplyPreDownload() {
    auto staged =
        DurableFile::ReadText(UpdateFolders::FilePath(UpdateFolders::Temp2, UpdateFolders::VersionFile));
    if (!staged) return;
    int64_t preVersion = 0;
    try {
        preVersion = VerionNumber(*staged);
    } catch (const std::exception& error) {
        // A pre-download nobody can date is of no use: it goes like a stale one.
        Log::Error(std::string("Hotupdate unreadable pre-download version: ") + error.what());
        UpdateFolders::DeleteFilesIn(UpdateFolders::Temp2);
        return;
    }
    if (VerionNumber(strCurVersion) >= preVersion) {
        UpdateFolders::DeleteFilesIn(UpdateFolders::Temp2);
        return;
    }
    if (VerionNumber(strNewVersion) < preVersion) return;
    CopyToTemp();
    auto list = DurableFile::ReadText(DownloadListPath());
    if (list && SplitListLines(*list).size() > 4) {
        LoadDownloadedList();
    } else {
        RefreshDownloadList();
    }
}

void ABUpdaterBase::CopyToTemp() {
    Log::Info("移动预下载文件到临时目录");
    StagedFilesMover::MoveIntoStaging(UpdateFolders::Temp2, UpdateFolders::Temp);
    Log::Info("移动预下载文件到临时目录完成");
    Track("T9_UPT_CopyTempFinish", "");
}

}  // namespace slg
