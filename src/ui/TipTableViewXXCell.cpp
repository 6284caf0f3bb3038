// TipTableViewXXCell: showing an item and selecting it.
#include "ui/TipTableViewXXCell.h"

#include "luahost/NoticeMsg.h"
#include "platform/reflect/Reflect.h"
#include "ui/TipTableViewXX.h"

namespace slg {

using namespace platform;

// Shows one item and turns a tap on it into a request to delete its row. Show stores the item and
// its row for later; a tap copies them into the window's static selection before emitting
// CMDDeletRow, because the window's handler reads the row from there and not from the message.
void TipTableViewXXCell::Show(const ItemInfo& info, int row) {
    iiInfo = info;
    _rowIdx = row;
    if (Text* label = text.get()) label->SetText("I:" + std::to_string(info.iNum));
    RefreshSelection();
}

void TipTableViewXXCell::RefreshSelection() {
    isSelect = iiInfo.iNum == TipTableViewXX::iSelectValue;
    if (Text* label = text.get()) label->SetColor(isSelect ? Color::green : Color::white);
}

void TipTableViewXXCell::OnPointerClick(PointerEventData& /*eventData*/) {
    // isSelect is as of the last RefreshSelection, which Show runs whenever the row is filled.
    if (isSelect) return;
    TipTableViewXX::iSelectValue = iiInfo.iNum;
    TipTableViewXX::iSelectRow = _rowIdx;
    NoticeMsg::Emit(E_Msg::CMDDeletRow, std::string());
}

void RegisterTipTableViewXXCell() {
    Reflect::Class<TipTableViewXXCell>("TipTableViewXXCell")
        .Base<MonoBehaviour>()
        .Field("text", &TipTableViewXXCell::text)
        .Field("isSelect", &TipTableViewXXCell::isSelect, false)
        .Field("_rowIdx", &TipTableViewXXCell::_rowIdx, false);
}

}  // namespace slg
