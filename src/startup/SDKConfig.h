// SDKConfig: the client settings of a build (channel, login options, log level), shipped as the
// settings asset "SDKConfig" of bundle "data". A missing field keeps its default.
#pragma once

#include <string>

#include "platform/assets/ScriptableObject.h"

namespace slg {

enum class eLogType : int { NOT = 0, ERROR = 1, WARN = 2, INFO = 3, DEBUG = 4 };

class SDKConfig : public platform::ScriptableObject {
  public:
    static constexpr const char* kTypeName = "SDKConfig";

    std::string Channel = "Google";
    std::string Lang = "ZH";
    bool LoginSDK = true;
    bool LoginGuest = true;
    bool LoginAccount = true;
    bool LoginStable = false;
    bool LoginBeta = false;
    bool LoadCSV = false;
    eLogType OutLog = eLogType::NOT;
    float SDKVersion = 0.05f;

    eLogType GetLogLevel() const { return OutLog; }

    // "OutLog" as its number, or as a name of eLogType in any letter case; false for anything else.
    static bool ParseLogType(const rapidjson::Value& value, eLogType& out);

  protected:
    void ReadFields(const rapidjson::Value& fields, const std::string& label) override;
};

}  // namespace slg
