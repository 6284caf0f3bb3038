// LanguageConfig: reads its five columns.
#include "shell/config/LanguageConfig.h"

namespace slg {

void LanguageConfig::ReadData(const std::vector<std::string>& data) {
    ReadingScope reading(*this, data);
    Id = GetInt("Id");
    ObjectType = GetString("ObjectType");
    Value = GetInt("Value");
    CNText = GetString("CNText");
    ENText = GetString("ENText");
}

}  // namespace slg
