// EngineFixture: a clean engine on a manual clock for each test, plus a log recorder.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/Log.h"

namespace slg::test {

// Records every log message while alive.
class LogRecorder {
public:
    LogRecorder();
    ~LogRecorder();
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    struct Entry {
        std::string message;
        std::string stackTrace;
        platform::LogType type;
    };
    const std::vector<Entry>& entries() const { return entries_; }
    // Messages of one type.
    std::vector<std::string> Messages(platform::LogType type) const;
    bool Contains(const std::string& fragment) const;
    void Clear() { entries_.clear(); }

private:
    std::vector<Entry> entries_;
    int id_;
};

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Advances the manual clock and runs one frame.
    void Step(double seconds = 0.1);

    std::shared_ptr<platform::ManualClock> clock_;
    std::unique_ptr<LogRecorder> log_;
};

}  // namespace slg::test
