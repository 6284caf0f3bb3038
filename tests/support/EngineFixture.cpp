// EngineFixture: reset and clock handling around each test.
#include "support/EngineFixture.h"

#include "platform/runtime/Engine.h"
#include "platform/base/Time.h"

namespace slg::test {

// Gives each test a reset engine on a manual clock and a record of the log. The subscription
// captures this, so the recorder must stay at one address until its destructor unsubscribes. SetUp
// installs the clock before resetting the engine, and Step then drives frames by hand.
LogRecorder::LogRecorder() {
    id_ = platform::Log::Subscribe([this](const std::string& message, const std::string& stack, platform::LogType type) {
        entries_.push_back({message, stack, type});
    });
}

LogRecorder::~LogRecorder() { platform::Log::Unsubscribe(id_); }

std::vector<std::string> LogRecorder::Messages(platform::LogType type) const {
    std::vector<std::string> out;
    for (const auto& e : entries_)
        if (e.type == type) out.push_back(e.message);
    return out;
}

bool LogRecorder::Contains(const std::string& fragment) const {
    for (const auto& e : entries_)
        if (e.message.find(fragment) != std::string::npos) return true;
    return false;
}

void EngineFixture::SetUp() {
    clock_ = std::make_shared<platform::ManualClock>();
    platform::Clock::Install(clock_);
    platform::Engine::ResetForTests();
    platform::Log::SetConsole(false);
    log_ = std::make_unique<LogRecorder>();
}

// Undoes SetUp: the engine is reset while the recorder and manual clock are still in place, and
// the real clock comes back last.
void EngineFixture::TearDown() {
    platform::Engine::ResetForTests();
    log_.reset();
    platform::Log::SetConsole(true);
    platform::Clock::InstallReal();
}

void EngineFixture::Step(double seconds) { platform::Engine::StepFrame(seconds); }

}  // namespace slg::test
