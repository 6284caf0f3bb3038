// ResCheck: the button, the start-up request of the panel, the whole-package download and its end.
#include "startup/ResCheck.h"

#include <chrono>
#include <optional>
#include <stdexcept>

#include "assets/AssetBundleHelper.h"
#include "hotupdate/ABUpdater.h"
#include "hotupdate/DurableFile.h"
#include "hotupdate/UpdateFolders.h"
#include "platform/base/Application.h"
#include "platform/base/Log.h"
#include "platform/core/Singleton.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneManager.h"
#include "shell/AudioPoolManager.h"
#include "startup/HttpEnvelope.h"
#include "startup/LD.h"
#include "startup/Para.h"
#include "startup/SDKData.h"
#include "startup/StartScene.h"
#include "startup/StartupAnswer.h"
#include "startup/StartupSettings.h"

namespace slg {

using platform::HttpMethod;
using platform::HttpRequest;
using platform::HttpResponse;
using platform::Log;

// The pieces are joined without adding a separator, so each constant must bring its own slashes.
// OnFinish writes to this path.
std::string ResCheck::MarkerPath() {
    return platform::Application::persistentDataPath() + std::string(UpdateFolders::Update) +
           std::string(UpdateFolders::ObbMarkerFile);
}

// Shows the box and sets its text independently: a missing reference skips only its own step, so a
// panel without a box still updates the label.
void ResCheck::ShowMessage(const std::string& text) {
    if (platform::SceneObject* box = tipDownLoad.get()) box->SetActive(true);
    if (platform::Text* label = txtMessage.get()) label->SetText(text);
}

// ---------------------------------------------------------------- the button

void ResCheck::GotoDownLoad() {
    // Tested before the idle check, because kQuit would otherwise be dropped there like any other
    // non-idle state and the button could no longer close the game.
    if (BtnStatus == kQuit) {
        platform::Application::Quit();
        return;
    }
    if (BtnStatus != kIdle) return;
    // Taken before anything is started. URLFailed gives the button back as kIdle and
    // OnDownLoadFailed turns it into kQuit; a successful run leaves it busy until the scene is
    // replaced.
    BtnStatus = kBusy;
    if (platform::SceneObject* box = tipDownLoad.get()) box->SetActive(false);
    // Must precede GetURLInfo: the channel in these settings decides which pair of servers
    // Para::GetUpdateUrl picks from.
    SDKData::Instance().Init();
    // Both indexes start equal, so URLFailed can tell from urlIdx_init when the alternation has
    // come back to the endpoint asked first.
    urlIdx = urlIdx_init = StartScene::PreferredEndpoint();
    cycleFailures_ = 0;
    GetURLInfo();
}

// ---------------------------------------------------------------- the start-up request

void ResCheck::GetURLInfo() {
    // Kept as a member because the answer arrives later, when OnURLCallBack names this URL in its
    // warning.
    requestUrl_ = Para::GetUpdateUrl(urlIdx);
    auto request = StartScene::MakeStartupRequest(urlIdx, std::chrono::seconds(kRequestTimeoutSeconds));
    // The callback holds a Ref and resolves it on arrival, so an answer that comes after the panel
    // is gone is dropped.
    const platform::Ref<ResCheck> self(this);
    request->SetOnFinished([self](HttpRequest&, HttpResponse* response) {
        if (ResCheck* panel = self.get()) panel->OnURLCallBack(response);
    });
    request->Send();
}

void ResCheck::OnURLCallBack(HttpResponse* response) {
    if (response == nullptr || !response->IsSuccess()) {
        URLFailed();
        return;
    }
    // A successful HTTP status is enough to store this endpoint under CHK_UPDATE_CNT_KEY; the body
    // is read only afterwards. Moving urlIdx_init here also shifts the point URLFailed compares
    // with, which is why that method counts failures as well.
    if (urlIdx != urlIdx_init) {
        urlIdx_init = urlIdx;
        LD::SetItem(CHK_UPDATE_CNT_KEY, urlIdx);
    }
    std::string text;
    StartupAnswer answer;
    try {
        // ParseHttpData keeps the zero padding of the cipher blocks, so it is trimmed before the
        // JSON is parsed. A payload of padding alone becomes empty, skips Parse and is handled as
        // a failure below.
        text = HttpEnvelope::TrimNul(Para::ParseHttpData(response->Body()));
        if (!text.empty()) answer = StartupAnswer::Parse(text);
    } catch (const std::invalid_argument& error) {
        // An answer that cannot be read is a failed request: the other endpoint is asked.
        Log::Warning("ResCheck: start-up answer of " + requestUrl_ + " refused: " + error.what());
        URLFailed();
        return;
    }
    if (text.empty()) {
        URLFailed();
        return;
    }
    ApplyAnswer(answer);
}

// The tuning values are applied before GoStart so that the download runs with them. The login
// server list is replaced only when the answer carries one; otherwise the updater keeps its
// present list.
void ResCheck::ApplyAnswer(const StartupAnswer& answer) {
    cycleFailures_ = 0;
    answer.ApplyUpdateParams();
    if (answer.loginServers) ABUpdater::Instance().loginServList = answer.LoginServList();
    GoStart();
}

void ResCheck::URLFailed() {
    urlIdx = (urlIdx + 1) % 2;
    ++cycleFailures_;
    // Each press asks at most two endpoints. Starting at 0, the first failure gives urlIdx 1 and
    // count 1, so 1 is asked; a second failure returns to 0 and stops. If 1 answered with an
    // unreadable body, urlIdx_init is already 1 and the indexes differ again, but count 2 ends the
    // cycle.
    if (urlIdx != urlIdx_init && cycleFailures_ < 2) {
        GetURLInfo();
        return;
    }
    cycleFailures_ = 0;
    // Back to idle, not kQuit: nothing has been downloaded yet, so another press may start over.
    BtnStatus = kIdle;
    ShowMessage("Connect Failed!");
}

// ---------------------------------------------------------------- the download

void ResCheck::GoStart() {
    ABUpdater& updater = ABUpdater::Instance();
    updater.Init();
    updater.createNeedsDir();
    updater.CleanTempFiles();
    updater.CleanFiles();
    // The updater is a process-wide instance that can outlive this panel, so its hooks resolve a
    // Ref at each call. They are set before GetNewVersion, whose chain leads to them.
    const platform::Ref<ResCheck> self(this);
    updater.actDownLoadInfo = [self] {
        if (ResCheck* panel = self.get()) panel->OnDownLoadInfo();
    };
    updater.actDownLoadFailed = [self] {
        if (ResCheck* panel = self.get()) panel->OnDownLoadFailed();
    };
    // Nothing is compared (nothing is installed), but the offered version is read first: the marker
    // and the download's progress list name the version being fetched, where an empty one would
    // write a marker without a version and make every progress-list check log a version error.
    updater.iGetVersionRetry = 0;
    updater.iGetVersion404 = 0;
    // The version argument is ignored, so GetUpdateInfo runs even when the optional is empty.
    updater.GetNewVersion([](const std::optional<std::string>&) { ABUpdater::Instance().GetUpdateInfo(); });
}

// Runs as the updater's actDownLoadInfo hook, so the plan exists before StartDownload is called.
// BtnStatus stays kBusy throughout.
void ResCheck::OnDownLoadInfo() {
    Log::Info("开始下载 =================== ");
    const platform::Ref<ResCheck> self(this);
    ABUpdater::Instance().StartDownload(
        [self](float p, const std::string& info, const std::string& progressInfo) {
            if (ResCheck* panel = self.get()) panel->OnProgress(p, info, progressInfo);
        },
        [self] {
            if (ResCheck* panel = self.get()) panel->OnFinish();
        });
}

void ResCheck::OnDownLoadFailed() {
    Log::Info("开始下载 =================== ");
    // Unlike a failed request, this is final for the panel: the next press of the button quits the
    // game.
    BtnStatus = kQuit;
    ShowMessage("Download Failed!");
}

void ResCheck::OnProgress(float p, const std::string& /*strInfo*/, const std::string& ProgressInfo) {
    if (platform::Slider* bar = progress.get()) bar->SetValue(p);
    Log::Info("ProgressInfo = " + ProgressInfo);
    if (platform::Text* label = ProgressBar.get()) label->SetText(ProgressInfo);
}

void ResCheck::OnFinish() {
    Log::Info("更新完成， 登录游戏");
    DurableFile::WriteText(MarkerPath(), ABUpdater::Instance().strNewVersion + "\r\n", false);
    platform::Singleton<AssetBundleHelper>::Instance().CleanAB(true);
    Log::Info("Hotupdate AB清理完成");
    AudioPoolManager::ReloadWhenExists();
    platform::SceneManager::LoadScene("StartScene");
}

// The quoted names are what scenes and scripts use to find the members, so renaming a C++ member
// must leave its string alone.
void RegisterResCheck() {
    platform::Reflect::Class<ResCheck>("ResCheck")
        .Base<platform::MonoBehaviour>()
        .Field("tipDownLoad", &ResCheck::tipDownLoad)
        .Field("progress", &ResCheck::progress)
        .Field("ProgressBar", &ResCheck::ProgressBar)
        .Field("txtMessage", &ResCheck::txtMessage)
        .Field("urlIdx", &ResCheck::urlIdx, false)
        .Field("urlIdx_init", &ResCheck::urlIdx_init, false)
        .Field("BtnStatus", &ResCheck::BtnStatus, false)
        .StaticField("CHK_UPDATE_CNT_KEY", &ResCheck::CHK_UPDATE_CNT_KEY)
        .Method("GotoDownLoad", &ResCheck::GotoDownLoad)
        .Method("GetURLInfo", &ResCheck::GetURLInfo)
        .Method("GoStart", &ResCheck::GoStart)
        .Method("OnDownLoadInfo", &ResCheck::OnDownLoadInfo)
        .Method("OnDownLoadFailed", &ResCheck::OnDownLoadFailed)
        .Method("OnProgress", &ResCheck::OnProgress)
        .Method("OnFinish", &ResCheck::OnFinish)
        .Method("ShowMessage", &ResCheck::ShowMessage);
}

}  // namespace slg
