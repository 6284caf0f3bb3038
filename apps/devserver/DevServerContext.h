// DevServerContext: the state every part of the running services shares.
#pragma once

#include <string>

#include "devserver/AnswerBook.h"
#include "devserver/DevServerConfig.h"
#include "devserver/FaultPlan.h"
#include "devserver/GameHub.h"
#include "devserver/RequestLog.h"

namespace slg::devserver {

struct DevServerContext {
    DevServerConfig config;
    FaultPlan faults;
    RequestLog requests;
    AnswerBook answers;
    GameHub game;

    void LogLine(const std::string& line) const;
};

}  // namespace slg::devserver
