// ErrorMessage: reads its three columns.
#include "shell/config/ErrorMessage.h"

namespace slg {

void ErrorMessage::ReadData(const std::vector<std::string>& data) {
    ReadingScope reading(*this, data);
    Id = GetInt("Id");
    CNText = GetString("CNText");
    ENText = GetString("ENText");
}

}  // namespace slg
