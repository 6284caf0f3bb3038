// DevServerContext: the log line sink.
#include "devserver/DevServerContext.h"

#include "platform/base/Log.h"

namespace slg::devserver {

void DevServerContext::LogLine(const std::string& line) const {
    if (config.quiet) return;
    if (config.logLine) {
        config.logLine(line);
    } else {
        platform::Log::Info("[devserver] " + line);
    }
}

}  // namespace slg::devserver
