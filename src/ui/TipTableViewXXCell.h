// TipTableViewXXCell: one item of a tip-window row. Tapping an item that is not selected selects it and
// asks the window (over the event bus) to delete its row.
#pragma once

#include "platform/core/Ref.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/ui/Text.h"
#include "platform/ui/events/EventHandlers.h"
#include "ui/ItemInfo.h"

namespace slg {

class TipTableViewXXCell : public platform::MonoBehaviour, public platform::IPointerClickHandler {
  public:
    platform::Ref<platform::Text> text;
    bool isSelect = false;
    int _rowIdx = 0;
    ItemInfo iiInfo;

    // Shows the item and remembers it and its row.
    void Show(const ItemInfo& info, int row);
    // Green when this item is the selected one, white otherwise.
    void RefreshSelection();
    void OnPointerClick(platform::PointerEventData& eventData) override;
};

void RegisterTipTableViewXXCell();

}  // namespace slg
