// StartScene: the controller of the first scene. It takes the client from a cold start to the hand-over
// to the scripts: process-wide services, the packaged-resource check, the language, the start-up
// parameter exchange with the start-up check endpoint (two endpoints, tried in turn), the hot update,
// the loading progress, and finally the Lua start and the login scene. Every step reports a tracking
// code. The scene is loaded again on every retry; the steps marked "once per process" run only on the
// first load.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/core/Ref.h"
#include "platform/net/HttpRequest.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace slg {

struct StartupAnswer;

class StartScene : public platform::MonoBehaviour {
  public:
    // The scene object that carries the controller; the update dialogs find the controller by it.
    static constexpr const char* kObjectName = "StartScene";

    // --- process-wide ---
    static inline std::string TAG = "StartScene";
    static inline std::string CHK_UPDATE_CNT_KEY = "CHK_UPDATE_CNT";
    // Set once the error forwarder is installed; errors forwarded so far (at most 10 per process).
    static inline bool LogErrorOpen = false;
    static inline int LogErrorCount = 0;

    // --- wired in the scene ---
    platform::Ref<platform::Text> txtVersion;             // the current resource version
    platform::Ref<platform::Text> txtLoading;             // the dotted "Loading" text
    platform::Ref<platform::SceneObject> goResFileCheck;  // the resource package check panel
    platform::Ref<platform::SceneObject> goLoad;          // the loading panel (child "LoadTip")
    platform::Ref<platform::Slider> loadPro;              // the loading bar, 0..1
    platform::Ref<platform::Text> sliderTip;              // the percentage beside the bar

    // --- run-time ---
    int urlIdx = 0;        // endpoint of the request in flight
    int urlIdx_init = 0;   // endpoint that answered last; a cycle ends when urlIdx comes back to it
    int maintainTime = 0;  // seconds of maintenance left, from the last answer
    int nWebOutTime = 15;  // seconds; 35 after a cycle in which both endpoints failed

    // The start-up parameter request to endpoint urlIdx.
    void GetURLInfo();
    // Completion of the start-up request.
    void OnURLCallBack(platform::HttpRequest* request, platform::HttpResponse* response);
    // Shows the maintenance dialog while maintainTime > 0; true when it is (or already was) up.
    bool ShowMaintainTip();
    // Event 1000: the hot update has been applied.
    void OnHotUpdateFinish();
    // Outcome of the version check: true when a newer version is being fetched.
    void showHotUpdateState(bool isSuc);

    void GoStart();
    bool CheckResFile();
    void SetLang();
    void SetSDKInit();
    void SetLoadPro();
    void StartLoad();
    void GetURLDataFailed();

    // Event 1001 (manifest received) and event 1003 (update prompt accepted).
    void OnLoadingChange();
    void OnLoadUIHide();

    // Debug buttons.
    void onBtnUpdate();
    void onBtnLogin();
    void onBtnWorld();
    void onBtnCity();
    void onBtnBag();
    void onBtnHello();
    void onBtnTestCase();
    void onBtnTestSkeleton();
    void TestD();
    void LoadBackGround();

    // Programs that only load the start scene by name call this once, so the controller and the
    // start-up classes that scripts and scenes reach only by name (with their registrations) are
    // linked in.
    static void EnsureRegistered();

    // The error forwarder on the engine's log: errors and exceptions become "CLI_Exception" tracking
    // points, at most 10 per process.
    static void OnLogMessage(const std::string& message, const std::string& stackTrace,
                             platform::LogType type);

    // A fresh process for tests: the forwarder unsubscribed, the process-wide values as at start.
    static void ResetForTests();

    // The caption before the loading percentage: language text 80013487, else "Loading  ".
    static std::string LoadingCaption();
    // The language keys of the loading tips (constant "LoadingTextNumber" split at ";"), and the
    // index of the tip to show among `count` of them.
    static std::vector<std::string> LoadTipKeys();
    static int PickLoadTip(int count);
    // The endpoint to ask first (0 or 1): the stored "CHK_UPDATE_CNT", or a random one then stored.
    static int PreferredEndpoint();
    // The encrypted start-up request to endpoint `urlIdx`, ready to send once its finish callback is set:
    // no keep-alive, cache or automatic retry, and an answer larger than any real one counts as failed.
    static std::shared_ptr<platform::HttpRequest> MakeStartupRequest(int urlIdx,
                                                                     std::chrono::seconds timeout);

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    // GoStart after its first steps: the start-up cleaning, the services, the endpoint preference and
    // the start-up request.
    void PrepareAndAskForTheAnswer();
    void ApplyAnswer(const StartupAnswer& answer);
    void parseHotUpdateParams(const StartupAnswer& answer);
    void parseLoginSerParams(const StartupAnswer& answer);
    // True when the answer orders a whole-package update: the start-up ends here.
    bool checkShopUpdate(const StartupAnswer& answer);
    void parseMaintainParams(const StartupAnswer& answer);
    void setLoadingProgress();
    // One step of the loading progress: the dotted text, the bar at percent / 100 and the caption
    // with the percentage; each part is skipped when its widget is missing.
    void ShowProgress(const char* loadingText, int percent);
    // Logs why an answer cannot be used and goes on as after a failed request.
    void RefuseAnswer(const std::string& reason);
    // Fetches a dialog template of bundle "pf" and shows it through the HUD; none without template.
    platform::SceneObject* ShowDialog(const std::string& name);
    void EnterLogin();
    void StartHotUpdate();

    std::string requestUrl_;  // the endpoint URL of the request in flight
    int cycleFailures_ = 0;   // failed requests of the current cycle
    static inline platform::Log::HandlerId forwarder_ = 0;
};

}  // namespace slg
