// TipUpdate: the prompt's texts and its two answers.
#include "hotupdate/dialogs/TipUpdate.h"

#include "hotupdate/ABUpdater.h"
#include "hotupdate/dialogs/TipUpdateProgress.h"
#include "luahost/LuaHelp.h"
#include "luahost/NoticeMsg.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "platform/base/Application.h"
#include "platform/base/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Text.h"
#include "shell/config/LANG.h"
#include "startup/HOTDefine.h"

namespace slg {

using platform::Application;
using platform::Log;
using platform::NetworkReachability;

// Handles the player's answer to an update prompt, steered by ABUpdater's iPoptype. Type 2 needs
// no answer: Start accepts at once through OnBtnOK. Type 1 makes cancel quit the application and
// gives the button its other caption. Accepting hands over to TipUpdateProgress, which starts the
// download, while an ordinary cancel goes through the base class towards the game. Each answer is
// reported through LuaHelp::Upload before it is acted on.
void TipUpdate::Start() {
    const int poptype = ABUpdater::Instance().iPoptype;
    if (poptype == 2) OnBtnOK();
    if (platform::Text* caption = txtBtn.get()) caption->SetText(LANG::LT(poptype == 1 ? btnText2 : btnText1));
}

// The version and the count are ignored; only the size reaches the text. The network kind is kept
// in str and is not part of the label set here.
void TipUpdate::SetUpdateInfo(const std::string&, int, int64_t size) {
    Log::Info("TipUpdate");
    switch (Application::internetReachability()) {
        case NetworkReachability::ReachableViaCarrierDataNetwork: str = "Cellular"; break;
        case NetworkReachability::ReachableViaLocalAreaNetwork: str = "wifi"; break;
        case NetworkReachability::NotReachable: str = "No Network"; break;
    }
    if (platform::Text* file = txtFile.get()) file->SetText(LANG::LT(language2, {ABUpdaterBase::GetSizeString(size)}));
    Log::Info("TipUpdate1");
}

void TipUpdate::OnBtnOK() {
    // The report tells an automatic acceptance (type 2, "DEFAULT") from a pressed button
    // ("START").
    LuaHelp::Upload(HOTDefine::TP_HOT_DL, ABUpdater::Instance().iPoptype == 2 ? "DEFAULT" : "START");
    // The download starts from the progress dialog, because that dialog receives its callbacks;
    // this prompt closes only after the hand-over.
    if (auto* progress = OpenDialog<TipUpdateProgress>("TipUpdateProgress")) progress->StartUpdate();
    NoticeMsg::Emit2(NoticeMsg::kUpdatePromptAccepted);
    CloseDialog();
}

void TipUpdate::OnBtnCancel() {
    // For type 1 refusing means leaving: the return keeps CancelTowardsGame, and with it the way
    // into the game, from running.
    if (ABUpdater::Instance().iPoptype == 1) {
        LuaHelp::Upload(HOTDefine::TP_HOT_DL, "EXIT");
        Application::Quit();
        return;
    }
    LuaHelp::Upload(HOTDefine::TP_HOT_DL, "CANCEL");
    CancelTowardsGame();
}

void RegisterTipUpdate() {
    platform::Reflect::Class<TipUpdate>("TipUpdate")
        .Base<UpdateDialogBase>()
        .Field("txtInfo", &TipUpdate::txtInfo)
        .Field("txtFile", &TipUpdate::txtFile)
        .Field("txtBtn", &TipUpdate::txtBtn)
        .Field("str", &TipUpdate::str)
        .Field("language1", &TipUpdate::language1)
        .Field("language2", &TipUpdate::language2)
        .Field("btnText1", &TipUpdate::btnText1)
        .Field("btnText2", &TipUpdate::btnText2)
        .Method("SetUpdateInfo", &TipUpdate::SetUpdateInfo)
        .Method("OnBtnOK", &TipUpdate::OnBtnOK)
        .Method("OnBtnCancel", &TipUpdate::OnBtnCancel);
}

// Reuses the prompt's template but writes to txtInfo, whereas SetUpdateInfo writes to txtFile. If
// the template cannot be opened, nothing is shown.
void TipUpdate::ShowBlockingNotice(const std::string& text) {
    if (auto* dialog = UpdateDialogBase::OpenDialog<TipUpdate>("TipUpdate")) {
        if (platform::Text* info = dialog->txtInfo.get()) info->SetText(text);
        // The buttons are found by object name, so renaming them in the template would leave them
        // visible; a name that is not found is skipped.
        for (const char* button : {"btnContinue", "btnExit"})
            if (platform::Transform* child = dialog->transform()->Find(button)) child->gameObject()->SetActive(false);
    }
}

}  // namespace slg
