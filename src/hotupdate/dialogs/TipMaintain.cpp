// TipMaintain: the countdown, the refresh gate and the way back into the start-up.
#include "hotupdate/dialogs/TipMaintain.h"

#include "hotupdate/ABUpdaterBase.h"
#include "luahost/LuaHelp.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "platform/base/Application.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "shell/HUD.h"
#include "startup/LD.h"
#include "startup/Para.h"
#include "startup/StartScene.h"
#include "startup/StartupSettings.h"

#include <fmt/format.h>

namespace slg {

using platform::SceneObject;

// Two timers, both run by name through Invoke, drive this dialog: UpdateTime steps the countdown
// and CanRefresh opens the refresh button after 10 seconds. Start sets the button state and the
// first refresh wait, while the countdown begins only when SetMaintainInfo is called. When the
// countdown runs out, the go button replaces the other two. Refresh and go both end in
// AskTheStartupAgain, which has the start-up controller fetch its answer again, and
// HUD::isMaintainRefresh records which of the two was pressed.
void TipMaintain::Start() {
    if (!Para::Billboard.empty()) {
        if (platform::Text* inform = txtInform.get()) inform->SetText(Para::Billboard);
    }
    go = SceneObject::Find(StartScene::kObjectName);
    Show(btnGoGray, true);
    Show(btnRefresh, false);
    Invoke("CanRefresh", 10.0f);
}

// Only the scale changes, so a hidden button's object stays active. A reference without a button
// is skipped.
void TipMaintain::Show(const platform::Ref<platform::Button>& button, bool shown) {
    if (platform::Button* target = button.get()) {
        const float scale = shown ? 1.0f : 0.0f;
        target->transform()->SetLocalScale(platform::Vector3(scale, scale, scale));
    }
}

void TipMaintain::SetMaintainInfo(int count) {
    // A countdown already running would otherwise tick twice a second from now on.
    CancelInvoke("UpdateTime");
    time = count;
    UpdateTime();
}

// Shows the time before taking a second off, so a count of 2 shows 2, 1 and 0 one second apart,
// and the step that shows 0 leaves time at -1 and offers the go button. A count of 0 offers it at
// once.
void TipMaintain::UpdateTime() {
    if (platform::Text* label = txtTime.get()) label->SetText("  " + TimeToString(time));
    --time;
    if (time >= 0) {
        Invoke("UpdateTime", 1.0f);
        return;
    }
    // The countdown has shown zero: the game may be entered.
    Show(btnGo, true);
    Show(btnGoGray, false);
    Show(btnRefresh, false);
    // A CanRefresh still pending would otherwise bring the refresh button back beside the go
    // button.
    CancelInvoke("CanRefresh");
}

std::string TipMaintain::TimeToString(int count) {
    if (count <= 0) return "00:00:00";
    // Hours are not wrapped into days: 3725 gives 01:02:05 and 360000 gives 100:00:00.
    return fmt::format("{:02}:{:02}:{:02}", count / 3600, count % 3600 / 60, count % 60);
}

void TipMaintain::OnBtnRefresh() {
    // The old countdown stops here, and SetMaintainInfo has to be called again to restart it.
    CancelInvoke("UpdateTime");
    Show(btnGoGray, true);
    Show(btnRefresh, false);
    Invoke("CanRefresh", 10.0f);
    // Set before the request, so GetURLInfo already runs with the flag in place.
    HUD::isMaintainRefresh = true;
    AskTheStartupAgain();
}

void TipMaintain::CanRefresh() {
    Show(btnGoGray, false);
    Show(btnRefresh, true);
}

void TipMaintain::OnBtnGo() {
    HUD::isMaintainRefresh = false;
    CloseDialog();
    AskTheStartupAgain();
}

void TipMaintain::AskTheStartupAgain() {
    SceneObject* controllerObject = go.get();
    // Start may have found no controller object, or it may be gone since, so it is looked up by
    // name once more; without one the press asks nothing.
    if (controllerObject == nullptr) controllerObject = SceneObject::Find(StartScene::kObjectName);
    if (controllerObject == nullptr) return;
    if (StartScene* controller = controllerObject->GetComponent<StartScene>()) controller->GetURLInfo();
}

void TipMaintain::OnBtnFaceBook() {
    if (!Para::MaintainUrl.empty()) platform::Application::OpenURL(Para::MaintainUrl);
}

std::string TipMaintain::HelpPageAddress() {
    const std::string query = "&accid=0&userId=" + LD::GetItem("SDK_UsrID") + "&serverId=0&skey=0&apkver=0&appver=" +
                              ABUpdaterBase::GetCurrentVersion() + "&deviceid=" + Para::GetDefaultDeviceid() +
                              "&lang=" + LD::GetItem("K_LanguageType");
    // The whole parameter list travels as the single value dataenc, so it is encoded in one piece;
    // a bare "&" inside it would end that value early.
    return StartupSettings::Current().customer_service + "/app/qvl?dataenc=" + LuaHelp::UrlEncode(query);
}

void TipMaintain::OnBtnHelp() {
    if (!PassHelpGate()) return;
    LuaHelp::ShowWebView(HelpPageAddress(), "0");
}

void RegisterTipMaintain() {
    // The strings given to Invoke and CancelInvoke above must stay equal to the method names
    // registered here.
    platform::Reflect::Class<TipMaintain>("TipMaintain")
        .Base<UpdateDialogBase>()
        .Field("txtTime", &TipMaintain::txtTime)
        .Field("txtInform", &TipMaintain::txtInform)
        .Field("btnGo", &TipMaintain::btnGo)
        .Field("btnGoGray", &TipMaintain::btnGoGray)
        .Field("btnRefresh", &TipMaintain::btnRefresh)
        .Field("time", &TipMaintain::time)
        .Field("go", &TipMaintain::go, false)
        .Method("SetMaintainInfo", &TipMaintain::SetMaintainInfo)
        .Method("UpdateTime", &TipMaintain::UpdateTime)
        .Method("OnBtnRefresh", &TipMaintain::OnBtnRefresh)
        .Method("CanRefresh", &TipMaintain::CanRefresh)
        .Method("OnBtnGo", &TipMaintain::OnBtnGo)
        .Method("OnBtnFaceBook", &TipMaintain::OnBtnFaceBook)
        .StaticMethod("TimeToString", &TipMaintain::TimeToString);
}

}  // namespace slg
