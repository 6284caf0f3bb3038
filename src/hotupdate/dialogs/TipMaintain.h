// TipMaintain: the maintenance dialog: the notice, a countdown of the remaining time, a refresh of the
// start-up answer at most every 10 seconds, and "go" once the countdown has shown zero.
#pragma once

#include "hotupdate/dialogs/UpdateDialogBase.h"
#include "platform/core/Ref.h"

#include <string>

namespace slg::platform {
class Button;
class SceneObject;
class Text;
}  // namespace slg::platform

namespace slg {

class TipMaintain : public UpdateDialogBase {
public:
    platform::Ref<platform::Text> txtTime;
    platform::Ref<platform::Text> txtInform;
    // Shown or hidden by scaling them to 1 or 0.
    platform::Ref<platform::Button> btnGo;
    platform::Ref<platform::Button> btnGoGray;
    platform::Ref<platform::Button> btnRefresh;
    int time = 0;  // seconds left
    platform::Ref<platform::SceneObject> go;  // the start-up controller's object

    // Restarts the countdown from `count` seconds.
    void SetMaintainInfo(int count);
    // One step of the countdown: shows the time, then once a second until it has shown zero.
    void UpdateTime();
    // "00:00:00" for 0 or less; hours (all their digits), minutes and seconds, at least two digits each.
    static std::string TimeToString(int count);
    void OnBtnRefresh();
    void CanRefresh();
    void OnBtnGo();
    void OnBtnFaceBook();
    // The help button builds its own page address.
    void OnBtnHelp() override;
    // The customer service page address the help button opens.
    static std::string HelpPageAddress();

protected:
    void Start() override;

private:
    static void Show(const platform::Ref<platform::Button>& button, bool shown);
    void AskTheStartupAgain();
};

}  // namespace slg
