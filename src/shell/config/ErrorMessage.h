// ErrorMessage: one row of the error text table, keyed by id.
#pragma once

#include "shell/config/CSVCell.h"

#include <cstdint>
#include <string>
#include <vector>

namespace slg {

class ErrorMessage : public CSVCell {
  public:
    int32_t Id = 0;
    std::string CNText;
    std::string ENText;

    void ReadData(const std::vector<std::string>& data) override;
    // The text key stays the base's "1": error texts are looked up by id.
    int32_t GetIntKey() const override { return Id; }
};

}  // namespace slg
