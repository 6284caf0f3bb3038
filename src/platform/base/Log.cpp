// Log: filter, event fan-out and sinks behind one lock.
#include "platform/base/Log.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>

namespace slg::platform {

namespace {
// Holds the logger's settings, sinks and subscribers in one struct, guarded by its mutex. Write
// asks IsAllowed first, then formats the line once and passes it to the console, the file and the
// handlers in that order. The setters take the same lock, so a change never lands in the middle of
// a message being written.
struct LogState {
    // Recursive because Write calls handlers while holding it, and a handler may log or subscribe
    // on the same thread. Other threads wait until the handlers return.
    std::recursive_mutex mutex;
    LogType filter = LogType::Log;
    bool enabled = true;
    bool console = true;
    bool showType = true;
    std::unique_ptr<std::ofstream> file;
    std::vector<std::pair<Log::HandlerId, Log::Handler>> handlers;
    Log::HandlerId nextId = 1;
};

LogState& State() {
    static LogState* state = new LogState();  // never destroyed: logging may happen during exit
    return *state;
}

std::string FormatLine(LogType type, std::string_view message, bool showType) {
    std::string line;
    if (showType) {
        line += '[';
        line += LogTypeName(type);
        line += "] ";
    }
    line += message;
    return line;
}
}  // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error:
            return "Error";
        case LogType::Assert:
            return "Assert";
        case LogType::Warning:
            return "Warning";
        case LogType::Log:
            return "Log";
        case LogType::Exception:
            return "Exception";
    }
    return "Log";
}

void Log::Assert(bool condition, std::string_view message) {
    if (!condition) {
        Write(LogType::Assert, message);
    }
}

bool Log::IsAllowed(LogType type) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.enabled) return false;
    // Exception has the highest number, so the comparison below would drop it under any lower
    // filter.
    if (type == LogType::Exception) return true;
    if (s.filter == LogType::Exception) return true;
    // Lower numbers are more severe. With the filter at Warning (2), Error (0) and Assert (1) pass
    // and Log (3) is dropped.
    return static_cast<int>(type) <= static_cast<int>(s.filter);
}

bool Log::WillWrite(LogType type) {
    if (!IsAllowed(type)) return false;
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // The answer holds only for this moment, as another thread may change the sinks or handlers
    // before the caller writes.
    return s.console || (s.file && s.file->good()) || !s.handlers.empty();
}

void Log::Write(LogType type, std::string_view message, std::string_view stackTrace) {
    if (!IsAllowed(type)) return;
    auto& s = State();
    std::lock_guard lock(s.mutex);
    std::string line = FormatLine(type, message, s.showType);
    if (s.console) {
        // Plain Log messages go to standard output and every other type to standard error.
        auto& out = (type == LogType::Log) ? std::cout : std::cerr;
        out << line << '\n';
        if (!stackTrace.empty()) out << stackTrace << '\n';
        out.flush();
    }
    // A file that failed to open or hit a write error is skipped, while the console and handlers
    // still get the message.
    if (s.file && s.file->good()) {
        *s.file << line << '\n';
        if (!stackTrace.empty()) *s.file << stackTrace << '\n';
        s.file->flush();
    }
    if (s.handlers.empty()) return;
    // Copy so a handler may subscribe or unsubscribe while being called.
    auto handlers = s.handlers;
    // Handlers take std::string references, so the views are copied once here for all of them.
    // They receive the bare message, without the type prefix.
    std::string text(message);
    std::string trace(stackTrace);
    for (auto& [id, handler] : handlers) {
        if (handler) handler(text, trace, type);
    }
}

void Log::SetFilter(LogType filter) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.filter = filter;
}

LogType Log::Filter() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.filter;
}

void Log::SetEnabled(bool enabled) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.enabled = enabled;
}

bool Log::Enabled() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.enabled;
}

Log::HandlerId Log::Subscribe(Handler handler) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    HandlerId id = s.nextId++;
    s.handlers.emplace_back(id, std::move(handler));
    return id;
}

void Log::Unsubscribe(HandlerId id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // When called from a handler, this affects the next message; the copy Write is iterating still
    // calls the removed one.
    std::erase_if(s.handlers, [id](const auto& entry) { return entry.first == id; });
}

void Log::SetConsole(bool enabled) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.console = enabled;
}

void Log::OpenFile(const std::string& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Replacing the stream closes any file opened earlier. Append mode keeps what the file already
    // holds.
    s.file = std::make_unique<std::ofstream>(path, std::ios::app | std::ios::binary);
}

void Log::CloseFile() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.file.reset();
}

void Log::SetShowType(bool show) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.showType = show;
}

}  // namespace slg::platform
