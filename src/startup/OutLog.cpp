// OutLog: the level selector, the log file (UTF-8 with a byte-order mark on a new file) and the
// subscription to the engine log, dropped again when the component goes.
#include "startup/OutLog.h"

#include <filesystem>

#include "luahost/LuaInitGlobal.h"
#include "platform/base/Application.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Dropdown.h"
#include "shell/HUD.h"
#include "startup/LD.h"
#include "startup/SDKData.h"

namespace slg {

using platform::Log;
using platform::LogType;

namespace {
constexpr const char* kLevelKey = "isLog";
constexpr const char* kSelectorName = "LogLevel";
constexpr const char kByteOrderMark[] = "\xEF\xBB\xBF";
}  // namespace

void OutLog::Awake() {
    if (instance_) {
        platform::Object::Destroy(gameObject());
        return;
    }
    instance_ = this;
    platform::Object::DontDestroyOnLoad(gameObject());
    SDKData::Instance().Init();
    if (static_cast<int>(SDKData::Instance().SDKCfg->OutLog) <= 0) {
        platform::Object::Destroy(gameObject());
        return;
    }
    if (platform::Dropdown* selector = Selector()) {
        selector->gameObject()->SetActive(true);
        selector->SetValueWithoutNotify(EntryForLevel(LD::GetItem(kLevelKey)));
        selectorListener_ = selector->onValueChanged().AddListener([this](int) { OnValueChange(); });
    }
    outpath = platform::Application::persistentDataPath() + kLogFileName;
    logHandler_ = Log::Subscribe([this](const std::string& message, const std::string& stackTrace,
                                        LogType type) { HandleLog(message, stackTrace, type); });
}

void OutLog::OnDestroy() {
    // The log calls its subscribers for as long as they are subscribed: a destroyed component must
    // not be one of them.
    if (logHandler_ != 0) Log::Unsubscribe(logHandler_);
    logHandler_ = 0;
    if (selectorListener_ != 0) {
        if (platform::Dropdown* selector = ddLogLevel.get())
            selector->onValueChanged().RemoveListener(selectorListener_);
        selectorListener_ = 0;
    }
    if (instance_.get() == this) {
        std::lock_guard lock(AppendLock());
        if (writer) writer->close();
        writer.reset();
    }
}

platform::Dropdown* OutLog::Selector() {
    if (!ddLogLevel) {
        if (platform::Transform* child = transform()->Find(kSelectorName))
            ddLogLevel = child->gameObject()->GetComponent<platform::Dropdown>();
    }
    return ddLogLevel.get();
}

void OutLog::HandleLog(const std::string& logString, const std::string& /*stackTrace*/, LogType /*type*/) {
    if (logString.find(kScriptLinePrefix) == std::string::npos) AddLog(logString);
}

std::mutex& OutLog::AppendLock() {
    static std::mutex lock;
    return lock;
}

void OutLog::AddLog(const std::string& logtring) {
    // Only while the engine log lets every type through (its filter is at plain messages).
    if (!Log::IsAllowed(LogType::Log)) return;
    std::lock_guard lock(AppendLock());
    try {
        std::error_code error;
        const bool fresh =
            !std::filesystem::exists(outpath, error) || std::filesystem::file_size(outpath, error) == 0;
        std::ofstream out(outpath, std::ios::binary | std::ios::app);
        if (!out) return;
        if (fresh) out << kByteOrderMark;
        out << logtring << '\n';
    } catch (const std::exception&) {
        // A log line that cannot be written is lost; logging about it would only recurse.
    }
}

int OutLog::EntryForLevel(const std::string& isLog) {
    if (isLog == "4") return 2;
    if (isLog == "3") return 1;
    return 0;
}

std::string OutLog::LevelForEntry(int entry) {
    if (entry == 1) return "3";
    if (entry == 2) return "4";
    return "0";
}

void OutLog::OnValueChange() {
    platform::Dropdown* selector = Selector();
    LD::SetItem(kLevelKey, LevelForEntry(selector ? selector->value() : 0));
    if (LuaInitGlobal::isInit) HUD::Instance().SetLogState();
}

void OutLog::ResetForTests() {
    instance_ = nullptr;
    outpath.clear();
    writer.reset();
    loglist.clear();
}

void RegisterOutLog() {
    platform::Reflect::Class<OutLog>("OutLog")
        .Base<platform::MonoBehaviour>()
        .Field("ddLogLevel", &OutLog::ddLogLevel)
        .StaticProperty("Instance", [] { return OutLog::Instance(); })
        .StaticField("outpath", &OutLog::outpath)
        .StaticField("loglist", &OutLog::loglist)
        .StaticMethod("AddLog", &OutLog::AddLog)
        .Method("HandleLog",
                [](OutLog& self, const std::string& logString, const std::string& stackTrace, int type) {
                    self.HandleLog(logString, stackTrace, static_cast<LogType>(type));
                })
        .Method("OnValueChange", &OutLog::OnValueChange);
}

}  // namespace slg
