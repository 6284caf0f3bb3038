// OutLog: the start scene's log capture for builds whose client settings enable logging. The first
// one survives scene loads, shows the log level selector and appends every engine log line except the
// scripts' own ("LUA: ") to "<persistent data>/slg_log.txt"; in other builds, and as a later copy, it
// removes itself. It is also the first code to load the client settings.
#pragma once

#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/core/Ref.h"
#include "platform/runtime/MonoBehaviour.h"

namespace slg::platform {
class Dropdown;
}

namespace slg {

class OutLog : public platform::MonoBehaviour {
  public:
    static constexpr const char* kLogFileName = "/slg_log.txt";
    // Script print lines carry this; the scripts keep their own log, so the file skips them.
    static constexpr const char* kScriptLinePrefix = "LUA: ";

    // The level selector; the child "LogLevel" when not wired.
    platform::Ref<platform::Dropdown> ddLogLevel;

    // The surviving instance; none once destroyed.
    static OutLog* Instance() { return instance_.get(); }
    static inline std::string outpath;
    // An optional open writer on `outpath`, closed when the instance is destroyed.
    static inline std::unique_ptr<std::ofstream> writer;
    // Not used by the native code.
    static inline std::vector<std::string> loglist;

    // The engine log's receiver: every message but the scripts' own goes to the file.
    void HandleLog(const std::string& logString, const std::string& stackTrace, platform::LogType type);
    // Appends one line while the engine log lets every type through; errors are ignored. Safe from any
    // thread: appends are serialised.
    static void AddLog(const std::string& logtring);
    // The selector changed: stores "0", "3" or "4" under "isLog" and tells the scripts.
    void OnValueChange();
    // The selector entry for a stored "isLog" text, and back.
    static int EntryForLevel(const std::string& isLog);
    static std::string LevelForEntry(int entry);

    static void ResetForTests();

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    platform::Dropdown* Selector();
    static std::mutex& AppendLock();

    static inline platform::Ref<OutLog> instance_;
    platform::Log::HandlerId logHandler_ = 0;
    int selectorListener_ = 0;
};

}  // namespace slg
