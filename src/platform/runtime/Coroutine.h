// Coroutine: the task type of engine coroutines (C++20). A component method returning Coroutine can
// co_await one of the yield instructions below; MonoBehaviour::StartCoroutine runs it up to its first
// co_await at once, and the engine resumes it when its wait is over:
//   co_await WaitForNextFrame{};               after the next frame's Update
//   co_await WaitForSeconds{1.5f};             once 1.5 s of scaled time have passed (after Update)
//   co_await WaitForSecondsRealtime{1.5f};     the same in real time
//   co_await WaitForEndOfFrame{};              at the end of this frame (or the next, if already there)
//   co_await WaitUntil{[&] { return done; }};  after Update of the first frame the condition holds
//   co_await WaitWhile{[&] { return busy; }};
//   co_await handle;                           until another started coroutine has ended
// A coroutine ends with its component, when its object is deactivated, or when stopped; its frame is
// then destroyed without resuming (locals are destroyed, nothing after the co_await runs).
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace slg::platform {

struct WaitForNextFrame {};
struct WaitForSeconds {
    float seconds = 0.0f;
};
struct WaitForSecondsRealtime {
    float seconds = 0.0f;
};
struct WaitForEndOfFrame {};
// GCC 12 miscompiles `co_await WaitUntil{lambda}` when the lambda captures by value something with a
// destructor (a shared_ptr): the program crashes (a double free). Capture pointers or references, or wait
// frame by frame (`while (!done) co_await WaitForNextFrame{};`). Clang is not affected.
struct WaitUntil {
    std::function<bool()> condition;
};
struct WaitWhile {
    std::function<bool()> condition;
};

// Names a started coroutine; empty when starting failed.
struct CoroutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const CoroutineHandle&) const = default;
};

enum class WaitKind { None, NextFrame, ScaledSeconds, RealSeconds, EndOfFrame, Until, While, Coroutine };

// What a suspended coroutine waits for.
struct CoroutineWait {
    WaitKind kind = WaitKind::None;
    double seconds = 0.0;
    std::function<bool()> condition;
    uint64_t coroutine = 0;
};

class Coroutine {
  public:
    struct promise_type {
        CoroutineWait wait;
        std::exception_ptr error;

        Coroutine get_return_object() {
            return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(WaitForNextFrame) {
            return Set({WaitKind::NextFrame, 0.0, {}, 0});
        }
        std::suspend_always await_transform(WaitForSeconds w) {
            return Set({WaitKind::ScaledSeconds, w.seconds, {}, 0});
        }
        std::suspend_always await_transform(WaitForSecondsRealtime w) {
            return Set({WaitKind::RealSeconds, w.seconds, {}, 0});
        }
        std::suspend_always await_transform(WaitForEndOfFrame) {
            return Set({WaitKind::EndOfFrame, 0.0, {}, 0});
        }
        std::suspend_always await_transform(WaitUntil w) {
            return Set({WaitKind::Until, 0.0, std::move(w.condition), 0});
        }
        std::suspend_always await_transform(WaitWhile w) {
            return Set({WaitKind::While, 0.0, std::move(w.condition), 0});
        }
        std::suspend_always await_transform(CoroutineHandle h) {
            return Set({WaitKind::Coroutine, 0.0, {}, h.id});
        }

      private:
        std::suspend_always Set(CoroutineWait w) {
            wait = std::move(w);
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine(Coroutine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Coroutine& operator=(Coroutine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine frame to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

  private:
    explicit Coroutine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

}  // namespace slg::platform
