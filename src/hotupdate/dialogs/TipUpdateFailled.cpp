// TipUpdateFailled: what the failure dialog offers, from the time limit and the start-up answer.
#include "hotupdate/dialogs/TipUpdateFailled.h"

#include "hotupdate/ABUpdater.h"
#include "luahost/LuaHelp.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/Text.h"
#include "shell/config/LANG.h"
#include "startup/HOTDefine.h"
#include "startup/Para.h"

namespace slg {

void TipUpdateFailled::Start() {
    if (Para::UptTimeOut_Check) {
        // The overall time limit fired: entering the game is always offered, with its own message.
        CaptionEnterGame(textEnter.get());
        if (platform::Text* inform = ChildLabel("txtInform")) inform->SetText(LANG::LT("80013543"));
        bEnter = true;
    } else if (!Para::UptForceShowObx && Para::UptBtnEnter) {
        // The player never sees this dialog: straight into the game.
        LuaHelp::Upload(HOTDefine::TP_ERROR_TIPS, "DEFAULT");
        EnterGameWithoutUpdate();
        CloseDialog();
        return;
    } else if (Para::UptBtnEnter) {
        bEnter = true;
        CaptionEnterGame(textEnter.get());
    }
    ShowErrorCodeOn("txtInform");
}

void TipUpdateFailled::OnExitGame() {
    LuaHelp::Upload(HOTDefine::TP_ERROR_TIPS, "RETRY");
    ABUpdater::Instance().StartRetry();
    CloseDialog();
}

void TipUpdateFailled::OnCleanGame() {
    EnterOrCallCenter(bEnter);
}

void RegisterTipUpdateFailled() {
    platform::Reflect::Class<TipUpdateFailled>("TipUpdateFailled")
        .Base<UpdateDialogBase>()
        .Field("goEnter", &TipUpdateFailled::goEnter)
        .Field("goRetry", &TipUpdateFailled::goRetry)
        .Field("textEnter", &TipUpdateFailled::textEnter)
        .Field("bEnter", &TipUpdateFailled::bEnter)
        .Method("OnExitGame", &TipUpdateFailled::OnExitGame)
        .Method("OnCleanGame", &TipUpdateFailled::OnCleanGame);
}

}  // namespace slg
