// PassTimer: a task that re-posts itself to the next drain of the main-thread queue until it is due.
#include "startup/PassTimer.h"

#include <memory>

#include "platform/base/Clock.h"
#include "platform/base/MainThreadQueue.h"

namespace slg {

namespace {

void CheckDue(double due, std::shared_ptr<std::function<void()>> task) {
    if (platform::Clock::Current().RealSeconds() >= due) {
        (*task)();
        return;
    }
    platform::MainThreadQueue::Main().Post([due, task] { CheckDue(due, task); });
}

}  // namespace

void PassTimer::After(double seconds, std::function<void()> task) {
    const double due = platform::Clock::Current().RealSeconds() + seconds;
    auto shared = std::make_shared<std::function<void()>>(std::move(task));
    platform::MainThreadQueue::Main().Post([due, shared] { CheckDue(due, shared); });
}

}  // namespace slg
