// Singleton<T>: one process-wide instance of T, made with its default constructor on first access.
// Main thread only, so no locking. Reset() exists for tests that need a fresh instance.
#pragma once

#include <memory>

namespace slg::platform {

template <typename T>
class Singleton {
  public:
    static T& Instance() {
        auto& slot = Slot();
        if (!slot) {
            slot = std::make_unique<T>();
        }
        return *slot;
    }

    static bool HasInstance() { return static_cast<bool>(Slot()); }

    // Destroys the instance; the next Instance() makes a new one.
    static void Reset() { Slot().reset(); }

  private:
    static std::unique_ptr<T>& Slot() {
        static std::unique_ptr<T> slot;
        return slot;
    }
};

}  // namespace slg::platform
