// TipChkFail: the check failure dialog's buttons.
#include "hotupdate/dialogs/TipChkFail.h"

#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "platform/base/Application.h"
#include "platform/base/Time.h"
#include "platform/scene/SceneManager.h"

namespace slg {

void TipChkFail::Start() { ShowErrorCodeOn("txtInform"); }

void TipChkFail::OnRetry() {
    // A second press while the scene is about to reload would reload it twice.
    const float now = platform::Time::time();
    if (now - fLastClickTime <= 1.0f) return;
    fLastClickTime = now;
    platform::SceneManager::LoadScene("StartScene");
}

void TipChkFail::OnExitGame() { platform::Application::Quit(); }

void RegisterTipChkFail() {
    platform::Reflect::Class<TipChkFail>("TipChkFail")
        .Base<UpdateDialogBase>()
        .Field("fLastClickTime", &TipChkFail::fLastClickTime)
        .Method("OnRetry", &TipChkFail::OnRetry)
        .Method("OnExitGame", &TipChkFail::OnExitGame);
}

}  // namespace slg
