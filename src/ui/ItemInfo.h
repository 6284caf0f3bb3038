// ItemInfo: one item of the table-view tip window: its number and its text.
#pragma once

#include <string>

namespace slg {

struct ItemInfo {
    int iNum = 0;
    std::string message;
};

}  // namespace slg
