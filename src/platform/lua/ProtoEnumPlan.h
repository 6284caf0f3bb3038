// ProtoEnumPlan: number to name of one enum type, as slots of the plans' name list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace slg::platform {

// Numbers without a name stay numbers. Enums whose numbers lie close together are looked up in a
// table, others by hash.
class ProtoEnumPlan {
  public:
    bool dense = true;
    int lowest = 0;
    std::vector<int> denseSlots;  // number - lowest -> name slot, 0 when unnamed
    std::unordered_map<int, int> sparseSlots;

    // The name slot of the number's name, or 0 when it has none.
    int NameSlot(int number) const;
};

}  // namespace slg::platform
