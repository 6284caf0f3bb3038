// ConstantConfig: one row of the constant table, with the constant function codes.
#pragma once

#include "shell/config/CSVCell.h"

#include <cstdint>
#include <string>
#include <vector>

namespace slg {

class ConstantConfig : public CSVCell {
  public:
    enum class ConstantTypes : int32_t {
        TotalStorage = 0,
        ChargeIcon = 1,
        ColorChange = 2,
        ResourceIncrease = 3,
        DurabilityReduce = 10,
        BurningTime = 11,
        BuffEffect = 12,
        DurabilityTime = 13,
        Durability = 14,
        MaxHeroStar = 15,
        HeroLevelUpStar = 16,
        OpenTotemLevel = 17,
        MaxGoOut = 18,
        MaxPrepare = 19,
        MaxDispatch = 20,
        SpringOutput = 21,
        LumberOutput = 22,
        StoneOutput = 23,
        GoldOutput = 24,
        MarketItemNum = 31,
        HeroMaterialBaseGreen = 61,
        HeroMaterialBaseBlue = 62,
        HeroMaterialBasePurple = 63,
        HeroMaterialBaseOrange = 64,
        ConstantTypeNum = 65,
    };

    int32_t type = 0;          // "ConstantFunction"
    std::vector<float> Value;  // "ConstantEffect"
    std::string Str;           // "ConstantIcon"

    void ReadData(const std::vector<std::string>& data) override;
    // The table is looked up by function code only; its text key is a fixed notice.
    std::string GetStringKey() const override { return "此表不需要此功能"; }
    int32_t GetIntKey() const override { return type; }
};

}  // namespace slg
