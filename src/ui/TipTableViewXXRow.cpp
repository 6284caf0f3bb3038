// TipTableViewXXRow: finding the row's cells.
#include "ui/TipTableViewXXRow.h"

#include "platform/reflect/Reflect.h"
#include "ui/TipTableViewXXCell.h"

namespace slg {

// Collects the row's cells on the first call and returns the same list afterwards. A list that
// already has entries is kept as it is; while no cell is found, each call searches again.
const std::vector<platform::Ref<TipTableViewXXCell>>& TipTableViewXXRow::cells() {
    if (cellList.empty())
        for (TipTableViewXXCell* cell : GetComponentsInChildren<TipTableViewXXCell>(true))
            cellList.emplace_back(cell);
    return cellList;
}

void RegisterTipTableViewXXRow() {
    platform::Reflect::Class<TipTableViewXXRow>("TipTableViewXXRow")
        .Base<platform::MonoBehaviour>()
        .Field("lab", &TipTableViewXXRow::lab)
        .Field("iIndex", &TipTableViewXXRow::iIndex, false);
}

}  // namespace slg
