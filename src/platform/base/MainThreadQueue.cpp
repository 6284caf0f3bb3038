// MainThreadQueue: cross-thread hand-over drained by the frame loop.
#include "platform/base/MainThreadQueue.h"

namespace slg::platform {

// Collects tasks from other threads and runs them on whichever thread calls Drain. The mutex
// guards both the task list and the recorded main thread id, but is released before tasks run. The
// static is built on the first call here, thread-safely, so its main thread is that first caller
// until SetMainThread says otherwise.
MainThreadQueue& MainThreadQueue::Main() {
    static MainThreadQueue queue;
    return queue;
}

void MainThreadQueue::Post(Task task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
}

size_t MainThreadQueue::Drain() {
    std::vector<Task> batch;
    {
        std::lock_guard lock(mutex_);
        // The swap empties the shared list under the lock; the tasks then run unlocked, since one
        // calling Post would otherwise deadlock on this non-recursive mutex.
        batch.swap(tasks_);
    }
    for (auto& task : batch) {
        // A throw here leaves Drain and destroys the rest of the batch unrun.
        task();
    }
    return batch.size();
}

size_t MainThreadQueue::Drain(const std::function<void(std::exception_ptr)>& onError) {
    std::vector<Task> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(tasks_);
    }
    for (auto& task : batch) {
        try {
            task();
        } catch (...) {
            // An empty onError swallows the exception; one that itself throws ends the loop.
            if (onError) onError(std::current_exception());
        }
    }
    return batch.size();
}

size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

void MainThreadQueue::SetMainThread(std::thread::id id) {
    std::lock_guard lock(mutex_);
    mainThread_ = id;
}

bool MainThreadQueue::IsMainThread() const {
    std::lock_guard lock(mutex_);
    return std::this_thread::get_id() == mainThread_;
}

}  // namespace slg::platform
