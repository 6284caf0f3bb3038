// Shared fixture of the tween suites: a clean library per test, frame stepping, captured warnings
// and a recorder of callback order.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/tween/DOTween.h"
#include "platform/tween/DOVirtual.h"
#include "platform/tween/TweenManager.h"

namespace slg::platform::testing {

class TweenFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        DOTween::Clear(true);
        Log::SetConsole(false);
        logHandler_ = Log::Subscribe([this](const std::string& message, const std::string&, LogType type) {
            if (type == LogType::Warning) warnings.push_back(message);
        });
    }
    void TearDown() override {
        Log::Unsubscribe(logHandler_);
        Log::SetConsole(true);
        DOTween::Clear(true);
    }

    // frames frames of dt seconds, on both the scaled and the unscaled clock.
    static void Step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) TweenManager::Update(dt, dt);
    }

    // Appends name to the event list when run (callback order checks).
    TweenCallback Record(std::string name) {
        return [this, name = std::move(name)] { events.push_back(name); };
    }
    int Count(const std::string& name) const {
        int n = 0;
        for (const auto& e : events) n += e == name ? 1 : 0;
        return n;
    }

    std::vector<std::string> events;
    std::vector<std::string> warnings;

  private:
    Log::HandlerId logHandler_ = 0;
};

}  // namespace slg::platform::testing
