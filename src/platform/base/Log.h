// Log: the engine log. Levels, a filter, the log-message event and console/file sinks.
// Thread-safe: network and worker threads may log; subscribers run on the logging thread.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace slg::platform {

// Ordered as the engine orders them: a filter lets through every type up to and including itself;
// exceptions always pass.
enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogTypeName(LogType type);

class Log {
  public:
    using Handler =
        std::function<void(const std::string& message, const std::string& stackTrace, LogType type)>;
    using HandlerId = int;

    static void Info(std::string_view message) { Write(LogType::Log, message); }
    static void Warning(std::string_view message) { Write(LogType::Warning, message); }
    static void Error(std::string_view message) { Write(LogType::Error, message); }
    static void Exception(std::string_view message, std::string_view stackTrace = {}) {
        Write(LogType::Exception, message, stackTrace);
    }
    // Logs an assertion failure when the condition is false.
    static void Assert(bool condition, std::string_view message);

    template <typename... Args>
    static void InfoF(fmt::format_string<Args...> format, Args&&... args) {
        Write(LogType::Log, fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void WarningF(fmt::format_string<Args...> format, Args&&... args) {
        Write(LogType::Warning, fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void ErrorF(fmt::format_string<Args...> format, Args&&... args) {
        Write(LogType::Error, fmt::format(format, std::forward<Args>(args)...));
    }

    static void Write(LogType type, std::string_view message, std::string_view stackTrace = {});

    // The filter: messages of a type above it are dropped (exceptions always pass).
    static void SetFilter(LogType filter);
    static LogType Filter();
    static bool IsAllowed(LogType type);
    // A message of this type would pass the filter and reach a sink or a subscriber: callers whose
    // message is costly to build ask first.
    static bool WillWrite(LogType type);

    // Master switch of the logger (the engine's logEnabled).
    static void SetEnabled(bool enabled);
    static bool Enabled();

    // The log-message event: every message that passes the filter.
    static HandlerId Subscribe(Handler handler);
    static void Unsubscribe(HandlerId id);

    // Sinks. The console sink is on by default; a file sink appends one line per message.
    static void SetConsole(bool enabled);
    static void OpenFile(const std::string& path);
    static void CloseFile();
    // Prefix console and file lines with the type name (on by default).
    static void SetShowType(bool show);
};

}  // namespace slg::platform
