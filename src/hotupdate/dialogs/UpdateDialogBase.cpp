// UpdateDialogBase: opening, the help gate, the green error code and entering the game.
#include "hotupdate/dialogs/UpdateDialogBase.h"

#include "assets/AB.h"
#include "hotupdate/ABUpdater.h"
#include "luahost/LuaHelp.h"
#include "luahost/LuaInitGlobal.h"
#include "platform/assets/TemplateAsset.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/Text.h"
#include "shell/HUD.h"
#include "shell/config/LANG.h"
#include "startup/HOTDefine.h"
#include "startup/StartScene.h"

namespace slg {

using platform::SceneObject;

// Gives the derived dialogs their common steps. Open places a template on the HUD's top layer, and
// OpenDialog builds on it to return the typed component. Help presses go through PassHelpGate,
// which a timed SetButtonInte reopens. The ways out meet in EnterGameWithoutUpdate, and the error
// code held by ABUpdater is moved onto a label by a coroutine one frame later.
platform::SceneObject* UpdateDialogBase::Open(const std::string& name) {
    return HUD::Instance().ShowOnTopLayer(AB::GetAsset<platform::TemplateAsset>("pf", name));
}

void UpdateDialogBase::OnBtnHelp() {
    if (!PassHelpGate()) return;
    LuaHelp::OpenCallCenter();
}

// Overrides of OnBtnHelp must call this too, as TipMaintain does. Presses during the wait return
// false and do not extend it.
bool UpdateDialogBase::PassHelpGate() {
    if (!bCanOnBtnHelp) return false;
    bCanOnBtnHelp = false;
    Invoke("SetButtonInte", 2.0f);
    return true;
}

void UpdateDialogBase::SetButtonInte() {
    bCanOnBtnHelp = true;
}

void UpdateDialogBase::EnterGameWithoutUpdate() {
    // Lua is initialised before the login scene is requested.
    LuaInitGlobal::InitLua(true);
    AB::LoadScene("LoginScene");
}

void UpdateDialogBase::CloseDialog() {
    platform::Object::Destroy(gameObject());
}

// This dialog goes in either case. When no controller is found there is no maintenance dialog to
// show, so the game is entered.
void UpdateDialogBase::CancelTowardsGame() {
    CloseDialog();
    SceneObject* controllerObject = SceneObject::Find(StartScene::kObjectName);
    StartScene* controller =
        controllerObject != nullptr ? controllerObject->GetComponent<StartScene>() : nullptr;
    if (controller != nullptr && controller->ShowMaintainTip()) return;
    EnterGameWithoutUpdate();
}

// Entering closes the dialog, while opening customer service leaves it up so the player can still
// choose another button.
void UpdateDialogBase::EnterOrCallCenter(bool enter) {
    if (enter) {
        LuaHelp::Upload(HOTDefine::TP_ERROR_TIPS, "ENTER");
        EnterGameWithoutUpdate();
        CloseDialog();
        return;
    }
    LuaHelp::Upload(HOTDefine::TP_ERROR_TIPS, "CALLUS");
    LuaHelp::OpenCallCenter();
}

void UpdateDialogBase::CaptionEnterGame(platform::Text* caption) {
    if (caption != nullptr) caption->SetText(LANG::LT("80013506"));
}

platform::Text* UpdateDialogBase::ChildLabel(const std::string& labelName) const {
    // Inactive labels are searched too, and the first one with a matching object name wins.
    for (platform::Text* label : GetComponentsInChildren<platform::Text>(true)) {
        if (label->gameObject()->name() == labelName) return label;
    }
    return nullptr;
}

void UpdateDialogBase::ShowErrorCodeOn(const std::string& labelName) {
    StartCoroutine(AppendErrorCodeNextFrame(labelName));
}

// The name is taken by value because the coroutine resumes a frame later, when a temporary string
// made from a caller's literal is already gone.
platform::Coroutine UpdateDialogBase::AppendErrorCodeNextFrame(std::string labelName) {
    co_await platform::WaitForNextFrame{};
    platform::Text* label = ChildLabel(labelName);
    // Without the label the code is not cleared, so a later dialog can still show it.
    if (label == nullptr) co_return;
    // A reference, so that the clear below empties the updater's own string and not a copy.
    std::string& code = ABUpdater::Instance().strErrorUrl;
    // An empty code counts as already shown; a reopened dialog shows a code once.
    if (label->text().find(code) != std::string::npos) co_return;
    // With the text "Failed" and the code "1000" the label becomes
    // "Failed(<color=#00FF00>1000</color>)".
    label->SetText(label->text() + "(<color=#00FF00>" + code + "</color>)");
    code.clear();
}

// OnBtnHelp is virtual, so the pointer registered here also reaches an override such as
// TipMaintain's.
void RegisterUpdateDialogBase() {
    platform::Reflect::Class<UpdateDialogBase>("UpdateDialogBase")
        .Base<platform::MonoBehaviour>()
        .Field("bCanOnBtnHelp", &UpdateDialogBase::bCanOnBtnHelp)
        .Method("OnBtnHelp", &UpdateDialogBase::OnBtnHelp)
        .Method("SetButtonInte", &UpdateDialogBase::SetButtonInte)
        .StaticMethod("EnterGameWithoutUpdate", &UpdateDialogBase::EnterGameWithoutUpdate);
}

}  // namespace slg
