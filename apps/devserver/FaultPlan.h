// FaultPlan: the faults in force, shared by the server threads and whoever sets them (flags, tests).
#pragma once

#include <mutex>
#include <optional>
#include <vector>

#include "devserver/FaultRule.h"

namespace slg::devserver {

class FaultPlan {
  public:
    void Add(FaultRule rule);
    void Add(std::string_view text) { Add(FaultRule::Parse(text)); }
    void Clear();
    std::vector<FaultRule> Rules() const;

    // The first rule that matches and has uses left; one use of it is spent.
    std::optional<FaultRule> Take(std::string_view path, std::uint64_t connectionNumber);

  private:
    mutable std::mutex mutex_;
    std::vector<FaultRule> rules_;
};

}  // namespace slg::devserver
