// MainThreadQueue: the one hand-over point from worker and network threads to the main thread.
// Any thread may Post; the frame loop drains the queue once per frame on the main thread.
#pragma once

#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace slg::platform {

class MainThreadQueue {
public:
    using Task = std::function<void()>;

    // The process-wide queue the frame loop drains.
    static MainThreadQueue& Main();

    // Thread-safe. Tasks run in posting order.
    void Post(Task task);

    // Runs every task posted before the call; tasks posted while draining wait for the next drain,
    // so a task that re-posts itself cannot starve the frame. Returns the number of tasks run.
    size_t Drain();
    // The same, but a task that throws is handed to onError and the remaining tasks still run (the
    // frame loop drains this way so one failing completion cannot drop the others).
    size_t Drain(const std::function<void(std::exception_ptr)>& onError);

    size_t Pending() const;

    // The main thread is the one that created the queue, unless told otherwise (tests, the player).
    void SetMainThread(std::thread::id id);
    bool IsMainThread() const;

private:
    mutable std::mutex mutex_;
    std::vector<Task> tasks_;
    std::thread::id mainThread_ = std::this_thread::get_id();
};

}  // namespace slg::platform
