// TipUpdateProgress: the download's progress bar and texts, and rotating loading tips; it starts the
// download and, once the update is applied, lets the start-up controller go on.
#pragma once

#include "hotupdate/dialogs/UpdateDialogBase.h"
#include "platform/core/Ref.h"

#include <string>
#include <vector>

namespace slg::platform {
class SceneObject;
class Slider;
class Text;
}  // namespace slg::platform

namespace slg {

class TipUpdateProgress : public UpdateDialogBase {
public:
    platform::Ref<platform::Slider> progress;
    platform::Ref<platform::Text> txtInfo;
    platform::Ref<platform::Text> ProgressBar;
    platform::Ref<platform::Text> TipList;
    platform::Ref<platform::Text> versionText;
    platform::Ref<platform::SceneObject> goTip;
    // The constant "LoadingTextNumber", its ";"-separated tip keys, and the key shown.
    std::string ch;
    std::vector<std::string> TipListAll;
    int i = 1;

    // Starts the foreground download with this dialog as its progress and finish receiver.
    void StartUpdate();
    void OnProgress(float p, const std::string& strInfo, const std::string& ProgressInfo);
    void OnFinish();
    // The tip animation's step: the next tip key, until the last one.
    void OnChangeTip();
    void OnBtnOK();

protected:
    void Start() override;

private:
    void ShowTip(int index);
};

}  // namespace slg
