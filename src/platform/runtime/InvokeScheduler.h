// InvokeScheduler: timed calls of a component method by name (Invoke / InvokeRepeating), on scaled
// time. The method is found through the registry and must take no arguments. A call is due when the
// frame's time reaches it; a repeating call fires at most once per frame and its next time is the
// previous due time plus the period (no drift). Calls end with their component (not when it is
// merely disabled or inactive).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"

namespace slg::platform {

class MonoBehaviour;

class InvokeScheduler {
public:
    // Logs an error and schedules nothing when the class has no such argument-less method.
    static void Schedule(MonoBehaviour* owner, std::string_view method, double firstDelay, double period);
    static void Cancel(const MonoBehaviour* owner);
    static void Cancel(const MonoBehaviour* owner, std::string_view method);
    static bool IsInvoking(const MonoBehaviour* owner);
    static bool IsInvoking(const MonoBehaviour* owner, std::string_view method);
    // Runs the calls due at `now` (scaled seconds).
    static void RunDue(double now);
    static void Clear();

private:
    struct Entry {
        uint64_t id;
        Ref<MonoBehaviour> owner;
        std::string method;
        double due;
        double period;  // 0 for a single call
        bool cancelled = false;
    };
    static std::vector<Entry>& Entries();
};

}  // namespace slg::platform
