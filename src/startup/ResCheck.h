// ResCheck: the resource package check panel of the start scene. An Android build can be installed
// without its packaged resources; the start scene then shows this panel instead of starting. Its button
// asks the start-up check endpoint for the resource server itself, downloads the complete resource set
// into the update folder, writes the marker "/update/obb.txt" and loads the start scene again, which
// then finds the marker and starts from the update folder.
#pragma once

#include <string>

#include "platform/core/Ref.h"
#include "platform/net/HttpRequest.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace slg {

struct StartupAnswer;

class ResCheck : public platform::MonoBehaviour {
  public:
    // The button's states: 0 start or retry, 1 a request or download runs (presses are ignored, so a
    // second press cannot empty "/update/" under a running download), 2 quit after a failed download.
    static constexpr int kIdle = 0;
    static constexpr int kBusy = 1;
    static constexpr int kQuit = 2;
    // The start-up request of this panel waits this long.
    static constexpr int kRequestTimeoutSeconds = 8;

    static inline std::string CHK_UPDATE_CNT_KEY = "CHK_UPDATE_CNT";

    // --- wired in the scene ---
    platform::Ref<platform::SceneObject> tipDownLoad;  // the message box
    platform::Ref<platform::Slider> progress;          // the download progress
    platform::Ref<platform::Text> ProgressBar;         // the percentage text
    platform::Ref<platform::Text> txtMessage;          // the message text in tipDownLoad

    int urlIdx = 0;
    int urlIdx_init = 0;
    int BtnStatus = kIdle;

    // The panel's button.
    void GotoDownLoad();
    // The start-up parameter request to endpoint urlIdx.
    void GetURLInfo();
    void OnURLCallBack(platform::HttpResponse* response);
    // The download of the whole package.
    void GoStart();
    // The updater's hooks: the plan is known (start the download), the download failed.
    void OnDownLoadInfo();
    void OnDownLoadFailed();
    void OnProgress(float p, const std::string& strInfo, const std::string& ProgressInfo);
    // The package is complete: the marker, the bundles released, the start scene again.
    void OnFinish();
    void ShowMessage(const std::string& text);

    // The marker file under the persistent data folder.
    static std::string MarkerPath();

  private:
    void ApplyAnswer(const StartupAnswer& answer);
    void URLFailed();

    std::string requestUrl_;
    int cycleFailures_ = 0;
};

}  // namespace slg
