// InvokeTag: one pending tag of a script behaviour's one-shot queue.
#pragma once

#include <cstdint>
#include <string>

namespace slg {

struct InvokeTag {
    float time = 0.0f;  // the delay in seconds
    std::string tag;
    int64_t cTime = 0;  // local time in milliseconds when the tag was queued

    InvokeTag() = default;
    InvokeTag(float delay, std::string text, int64_t queuedAt)
        : time(delay), tag(std::move(text)), cTime(queuedAt) {}

    // When the tag falls due, in local milliseconds.
    double DueTime() const { return static_cast<double>(cTime) + static_cast<double>(time) * 1000.0; }

    // The queue's order: (a.time - b.time) * 1000 + (a.cTime - b.cTime) in 32-bit float, truncated
    // toward zero; below zero puts a first. Due times less than 1 ms apart compare equal.
    static int Compare(const InvokeTag& a, const InvokeTag& b);
};

}  // namespace slg
