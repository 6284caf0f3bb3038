// StartupWorld: a fresh device for one start-up test — temporary persistent and packaged folders, an
// empty local store, a manual clock, default start-up settings, the SDK stand-in reset, the
// process-wide start-up values back at their initial state, and a record of every log line.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/Application.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "support/AssetFiles.h"
#include "support/ScratchFolder.h"

namespace slg::test {

struct LogLine {
    std::string message;
    std::string stackTrace;
    platform::LogType type;
};

class StartupWorld {
public:
    explicit StartupWorld(platform::RuntimePlatform platform = platform::RuntimePlatform::Desktop);
    ~StartupWorld();
    StartupWorld(const StartupWorld&) = delete;
    StartupWorld& operator=(const StartupWorld&) = delete;

    std::string PersistentPath() const;
    std::string PackagedPath() const;
    // Writes the packaged "version.txt".
    void SetPackagedVersion(const std::string& version) const;

    // Writes a packaged bundle (zip with these entries) for the asset facade to find.
    void PackagedBundle(const std::string& name, const std::map<std::string, Bytes>& entries) const;

    platform::ManualClock& Clock() { return *clock_; }

    // Log lines may come from the network thread too, so reads take a copy.
    std::vector<LogLine> Lines() const;
    bool Logged(const std::string& message) const;
    // Number of lines whose message contains `part`.
    int CountContaining(const std::string& part) const;
    void ClearLines();

    // Puts every process-wide start-up value back to its initial state.
    static void ResetProcessValues();

private:
    ScratchFolder folder_;
    std::shared_ptr<platform::ManualClock> clock_;
    mutable std::mutex linesMutex_;
    std::vector<LogLine> lines_;
    platform::Log::HandlerId logHandler_ = 0;
};

}  // namespace slg::test
