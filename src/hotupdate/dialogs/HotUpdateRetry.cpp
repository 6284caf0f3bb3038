// HotUpdateRetry: the retry dialog's buttons.
#include "hotupdate/dialogs/HotUpdateRetry.h"

#include "hotupdate/ABUpdater.h"
#include "luahost/LuaHelp.h"
#include "platform/base/Application.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Text.h"
#include "startup/HOTDefine.h"
#include "startup/Para.h"

namespace slg {

// bEnter turns true just when Para::UptBtnEnter is set, together with the caption, so the button's
// text and what OnBtnEnter later does agree; otherwise it keeps its earlier value, false by
// default.
void HotUpdateRetry::Start() {
    LuaHelp::Upload("T2_UPT_Show", "");
    if (Para::UptBtnEnter) {
        CaptionEnterGame(textEnter.get());
        bEnter = true;
    }
    ShowErrorCodeOn("txtTip");
}

// Dropping the callback also frees whatever it captured.
void HotUpdateRetry::OnDestroy() {
    versionCallBack = nullptr;
}

// The reset comes before the scene load, so the new start does not begin with the retry state that
// led here.
void HotUpdateRetry::OnBtnOK() {
    LuaHelp::Upload(HOTDefine::TP_ERROR_TIPS, "RETRY");
    ABUpdater::Instance().ResetGetVersionRetry();
    platform::SceneManager::LoadScene("StartScene");
    CloseDialog();
}

void HotUpdateRetry::OnBtnEnter() {
    EnterOrCallCenter(bEnter);
}

// An iPoptype of 1 quits and returns at once; any other value, such as 0, reports ENTER and goes
// on towards the game.
void HotUpdateRetry::OnBtnCancel() {
    if (ABUpdater::Instance().iPoptype == 1) {
        LuaHelp::Upload(HOTDefine::TP_ERROR_TIPS, "EXIT");
        platform::Application::Quit();
        return;
    }
    LuaHelp::Upload(HOTDefine::TP_ERROR_TIPS, "ENTER");
    CancelTowardsGame();
}

void HotUpdateRetry::SetVersionCallBack(std::function<void(const std::string&)> cb) {
    versionCallBack = std::move(cb);
}

// versionCallBack and its setter are not registered here, so they are set from C++.
void RegisterHotUpdateRetry() {
    platform::Reflect::Class<HotUpdateRetry>("HotUpdateRetry")
        .Base<UpdateDialogBase>()
        .Field("goEnter", &HotUpdateRetry::goEnter)
        .Field("goRetry", &HotUpdateRetry::goRetry)
        .Field("textEnter", &HotUpdateRetry::textEnter)
        .Field("bEnter", &HotUpdateRetry::bEnter)
        .Method("OnBtnOK", &HotUpdateRetry::OnBtnOK)
        .Method("OnBtnEnter", &HotUpdateRetry::OnBtnEnter)
        .Method("OnBtnCancel", &HotUpdateRetry::OnBtnCancel);
}

}  // namespace slg
