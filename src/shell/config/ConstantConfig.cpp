// ConstantConfig: reads its three columns.
#include "shell/config/ConstantConfig.h"

namespace slg {

void ConstantConfig::ReadData(const std::vector<std::string>& data) {
    ReadingScope reading(*this, data);
    type = GetInt("ConstantFunction");
    Value = GetFloatArr("ConstantEffect");
    Str = GetString("ConstantIcon");
}

}  // namespace slg
