// ProtoEnumPlan: number to name of one enum type, as slots of the plans' name list.
#include "platform/lua/ProtoEnumPlan.h"

namespace slg::platform {

int ProtoEnumPlan::NameSlot(int number) const {
    if (dense) {
        const int64_t offset = int64_t{number} - lowest;
        return offset >= 0 && offset < static_cast<int64_t>(denseSlots.size())
                   ? denseSlots[static_cast<size_t>(offset)]
                   : 0;
    }
    const auto found = sparseSlots.find(number);
    return found == sparseSlots.end() ? 0 : found->second;
}

}  // namespace slg::platform
