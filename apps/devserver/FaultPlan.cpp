// FaultPlan: a locked list; first match wins.
#include "devserver/FaultPlan.h"

namespace slg::devserver {

void FaultPlan::Add(FaultRule rule) {
    std::lock_guard lock(mutex_);
    rules_.push_back(std::move(rule));
}

void FaultPlan::Clear() {
    std::lock_guard lock(mutex_);
    rules_.clear();
}

// Returns a copy, so the caller can walk it without the lock. `times` in it shows the uses that
// are left.
std::vector<FaultRule> FaultPlan::Rules() const {
    std::lock_guard lock(mutex_);
    return rules_;
}

std::optional<FaultRule> FaultPlan::Take(std::string_view path, std::uint64_t connectionNumber) {
    std::lock_guard lock(mutex_);
    for (auto& rule : rules_) {
        if (!rule.Matches(path, connectionNumber)) continue;
        if (rule.times) {
            // A spent rule stays in the list but is passed over, so a later rule for the same path
            // gets its turn.
            if (*rule.times == 0) continue;
            --*rule.times;
        }
        // The returned copy is made after the count went down: a rule added with times=1 comes
        // back with 0.
        return rule;
    }
    return std::nullopt;
}

}  // namespace slg::devserver
