// UiRegistration: the ordered list of the widgets' registrations (bases before the classes on them).
#include "ui/UiRegistration.h"

#include "luahost/LuaHostRegistration.h"
#include "luahost/LuaInitGlobal.h"
#include "ui/BtnEffect.h"
#include "ui/BtnStateControl.h"
#include "ui/BtnTouchArea.h"
#include "ui/ButtonBehaviourExtro1.h"
#include "ui/ButtonDrag.h"
#include "ui/DragScrollRect.h"
#include "ui/LimitBtnFreq.h"
#include "ui/ListView.h"
#include "ui/LiveInstances.h"
#include "ui/RepeatButton.h"
#include "ui/ScrollRectWithInertiaLimited.h"
#include "ui/ScrollRectX.h"
#include "ui/TableView.h"
#include "ui/TableViewBase.h"
#include "ui/TableViewX.h"
#include "ui/TipTableViewXX.h"
#include "ui/TipTableViewXXCell.h"
#include "ui/TipTableViewXXRow.h"
#include "ui/TipTableViewXXTitle.h"
#include "ui/VHScrollRect.h"
#include "ui/WidgetSound.h"

namespace slg {

namespace {

// The script functions the widgets hold outside the bound globals, dropped with them.
void DropWidgetScriptCallbacks() {
    // Runs as the hook that RegisterUiWidgets adds to LuaInitGlobal. Another widget class that
    // keeps script functions needs its own line here, or they stay held when the bound globals are
    // dropped.
    LiveInstances<TableViewBase>::ForEach([](TableViewBase& v) { v.DropScriptCallbacks(); });
    LiveInstances<ListView>::ForEach([](ListView& v) { v.DropScriptCallbacks(); });
    LiveInstances<ButtonDrag>::ForEach([](ButtonDrag& b) { b.DropScriptCallbacks(); });
    LiveInstances<BtnTouchArea>::ForEach([](BtnTouchArea& b) { b.DropScriptCallbacks(); });
}

}  // namespace

// Registers the script host first and then the widgets. The static flag makes later calls return
// at once, so neither the classes nor the clear hook are added twice.
void RegisterUiWidgets() {
    static bool registered = false;
    if (registered) return;
    // Set before the work starts, so a call made from inside one of the registrations returns
    // instead of starting over.
    registered = true;
    RegisterLuaHost();
    LuaInitGlobal::AddClearNativeRefHook(&DropWidgetScriptCallbacks);
    RegisterWidgetSound();
    RegisterScrollRectX();
    // Has to stay ahead of RegisterTableViewX, which names TableViewBase as its base class.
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
}

}  // namespace slg
