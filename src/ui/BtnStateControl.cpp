// BtnStateControl: the timeout and the server-result gate.
#include "ui/BtnStateControl.h"

#include "Game.pb.h"
#include "luahost/NoticeMsg.h"
#include "platform/base/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/Button.h"

namespace slg {

using namespace platform;

void BtnStateControl::Start() {
    _btn = GetComponent<Button>();
    _bcld = GetComponent<BoxCollider>();
    // Remembers the collider's resting centre, which SetState needs to bring it back after moving
    // it to z -99.
    if (BoxCollider* collider = _bcld.get()) vc = collider->center();
}

void BtnStateControl::StartBtnStateControl(int32_t cmdCode) {
    // The subscription is made once per component. Later calls restart the timeout and disable the
    // button again without adding a second listener.
    if (!subscribed_) {
        NoticeMsg::On(cmdCode, NoticeMsg::CmdListener::Bind(this, &BtnStateControl::OnCmd), this);
        subscribed_ = true;
        bStart = true;
    }
    timer = _TimeOut;
    SetState(false);
}

void BtnStateControl::StartBtnStateControl() {
    bStart = true;
    timer = _TimeDoubleClick;
    SetState(false);
}

void BtnStateControl::SetState(bool bEnable) {
    // Makes repeated calls cheap, which LateUpdate relies on because it asks for the enabled state
    // again and again.
    if (bEnableState == bEnable) return;
    if (Button* button = _btn.get()) button->SetInteractable(bEnable);
    if (BoxCollider* collider = _bcld.get()) collider->SetCenter(bEnable ? vc : Vector3(vc.x, vc.y, -99.0f));
    bEnableState = bEnable;
}

void BtnStateControl::LateUpdate() {
    if (!bStart) return;
    // The test precedes the subtraction, so enabling comes one call after the timer turns
    // negative. With 2.0 and frames of 0.5 s, the fifth call reaches -0.5 and the sixth enables.
    if (timer < 0.0f) {
        SetState(true);
        timer = 0.0f;
    }
    timer -= Time::deltaTime();
}

// The result's content is not looked at: an error answer enables the button just as a success
// does.
void BtnStateControl::OnCmd(const Game::CMDResult& /*data*/) {
    SetState(true);
    timer = 0.0f;
}

void BtnStateControl::OnDestroy() {
    // The listener is bound to this object, so it must be removed before the object goes away.
    NoticeMsg::Off(this);
    MonoBehaviour::OnDestroy();
}

void RegisterBtnStateControl() {
    // StartBtnStateControl is overloaded, so lambdas pick each version where a plain member
    // pointer would be ambiguous.
    Reflect::Class<BtnStateControl>("BtnStateControl")
        .Base<MonoBehaviour>()
        .Field("_TimeDoubleClick", &BtnStateControl::_TimeDoubleClick)
        .Field("_TimeOut", &BtnStateControl::_TimeOut)
        .Field("bStart", &BtnStateControl::bStart, false)
        .Field("bEnableState", &BtnStateControl::bEnableState, false)
        .Field("timer", &BtnStateControl::timer, false)
        .Method("StartBtnStateControl",
                [](BtnStateControl& c, int32_t code) { c.StartBtnStateControl(code); })
        .Method("StartBtnStateControl", [](BtnStateControl& c) { c.StartBtnStateControl(); })
        .Method("SetState", &BtnStateControl::SetState);
}

}  // namespace slg
