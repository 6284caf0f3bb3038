// LanguageConfig: one row of the language table, keyed by id and by object type plus value.
#pragma once

#include "shell/config/CSVCell.h"

#include <cstdint>
#include <string>
#include <vector>

namespace slg {

class LanguageConfig : public CSVCell {
  public:
    int32_t Id = 0;
    std::string ObjectType;
    int32_t Value = 0;
    std::string CNText;
    std::string ENText;

    void ReadData(const std::vector<std::string>& data) override;
    // ObjectType directly followed by Value in decimal: Hero and 12 give "Hero12".
    std::string GetStringKey() const override { return ObjectType + std::to_string(Value); }
    int32_t GetIntKey() const override { return Id; }
};

}  // namespace slg
