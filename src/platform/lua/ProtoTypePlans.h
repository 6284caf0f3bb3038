// ProtoTypePlans: the plans of the message types one schema pool has been asked about, kept for its life.
#pragma once

#include "platform/lua/ProtoTypePlan.h"

#include <google/protobuf/descriptor.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace slg::platform {

// A plan links to the plans of the message types its fields hold, so asking for one type plans every
// type reachable from it (a type that holds itself links to its own plan). Plans never move once made.
class ProtoTypePlans {
  public:
    ProtoTypePlans();
    ProtoTypePlans(const ProtoTypePlans&) = delete;
    ProtoTypePlans& operator=(const ProtoTypePlans&) = delete;

    const ProtoTypePlan& PlanFor(const google::protobuf::Descriptor& type);

    // Every planned field's name, slot n at index n - 1; new plans only append.
    const std::vector<std::string>& Names() const { return names_; }

    // Tells this object from any other made in the process, even one later made at the same address,
    // so whatever a codec keeps per plans object is never taken for another's.
    uint64_t Serial() const { return serial_; }

  private:
    ProtoTypePlan& Make(const google::protobuf::Descriptor& type);
    int NameSlot(const std::string& name);

    std::unordered_map<const google::protobuf::Descriptor*, std::unique_ptr<ProtoTypePlan>> plans_;
    std::unordered_map<std::string, int> slots_;
    std::vector<std::string> names_;
    uint64_t serial_;
};

}  // namespace slg::platform
