// TipTableViewXXRow: a row of three items in the tip window, with a label showing the row index.
#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/ui/Text.h"

namespace slg {

class TipTableViewXXCell;

class TipTableViewXXRow : public platform::MonoBehaviour {
  public:
    std::vector<platform::Ref<TipTableViewXXCell>> cellList;
    platform::Ref<platform::Text> lab;
    int iIndex = 0;

    // Without a list set on the template, the row's cells are its item children in order (found on
    // first use: a row is filled before it is first activated).
    const std::vector<platform::Ref<TipTableViewXXCell>>& cells();
};

void RegisterTipTableViewXXRow();

}  // namespace slg
