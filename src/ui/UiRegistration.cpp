// UiRegistration: the ordered list of the widgets' registrations (bases before the classes on them).
#include "ui/UiRegistration.h"

#include "luahost/LuaHostRegistration.h"
#include "luahost/LuaInitGlobal.h"
#include "net/ConnectionRegistration.h"
#include "ui/BtnEffect.h"
#include "ui/BtnStateControl.h"
#include "ui/BtnTouchArea.h"
#include "ui/ButtonBehaviourExtro1.h"
#include "ui/ButtonDrag.h"
#include "ui/ClickRichText.h"
#include "ui/CutPicture.h"
#include "ui/DragScrollRect.h"
#include "ui/EmojiInfo.h"
#include "ui/EmojiText.h"
#include "ui/FirstCharacter.h"
#include "ui/GradientExtro.h"
#include "ui/LimitBtnFreq.h"
#include "ui/LinkText.h"
#include "ui/ListView.h"
#include "ui/LiveInstances.h"
#include "ui/RepeatButton.h"
#include "ui/ScrollRectWithInertiaLimited.h"
#include "ui/ScrollRectX.h"
#include "ui/ShrinkText.h"
#include "ui/TableView.h"
#include "ui/TableViewBase.h"
#include "ui/TableViewX.h"
#include "ui/TextWidth.h"
#include "ui/TipTableViewXX.h"
#include "ui/TipTableViewXXCell.h"
#include "ui/TipTableViewXXRow.h"
#include "ui/TipTableViewXXTitle.h"
#include "ui/UIAnim.h"
#include "ui/UIBgFit.h"
#include "ui/UIBgFit2.h"
#include "ui/UIFade.h"
#include "ui/UnderLineText.h"
#include "ui/UnderlineProperty.h"
#include "ui/VHScrollRect.h"
#include "ui/WidgetSound.h"

namespace slg {

namespace {

// The script functions the widgets hold outside the bound globals, dropped with them.
void DropWidgetScriptCallbacks() {
    LiveInstances<TableViewBase>::ForEach([](TableViewBase& v) { v.DropScriptCallbacks(); });
    LiveInstances<ListView>::ForEach([](ListView& v) { v.DropScriptCallbacks(); });
    LiveInstances<ButtonDrag>::ForEach([](ButtonDrag& b) { b.DropScriptCallbacks(); });
    LiveInstances<BtnTouchArea>::ForEach([](BtnTouchArea& b) { b.DropScriptCallbacks(); });
}

}  // namespace

void RegisterUiWidgets() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterLuaHost();
    RegisterConnection();
    LuaInitGlobal::AddClearNativeRefHook(&DropWidgetScriptCallbacks);
    RegisterWidgetSound();
    RegisterScrollRectX();
    RegisterTableViewBase();
    RegisterTableView();
    RegisterTableViewX();
    RegisterListView();
    RegisterVHScrollRect();
    RegisterScrollRectWithInertiaLimited();
    RegisterDragScrollRect();
    RegisterTipTableViewXXTitle();
    RegisterTipTableViewXXCell();
    RegisterTipTableViewXXRow();
    RegisterTipTableViewXX();
    RegisterButtonBehaviourExtro1();
    RegisterBtnEffect();
    RegisterBtnTouchArea();
    RegisterRepeatButton();
    RegisterLimitBtnFreq();
    RegisterBtnStateControl();
    RegisterButtonDrag();
    RegisterUnderlineProperty();
    RegisterLinkText();
    RegisterClickRichText();
    RegisterUnderLineText();
    RegisterEmojiInfo();
    RegisterEmojiText();
    RegisterTextWidth();
    RegisterShrinkText();
    RegisterGradientExtro();
    RegisterFirstCharacter();
    RegisterCutPicture();
    RegisterUIFade();
    RegisterUIAnim();
    RegisterUIBgFit();
    RegisterUIBgFit2();
}

}  // namespace slg
