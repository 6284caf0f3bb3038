// ProtoTypePlans: the plans of the message types one schema pool has been asked about, kept for its life.
#include "platform/lua/ProtoTypePlans.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace slg::platform {
namespace {

namespace pb = google::protobuf;

std::atomic<uint64_t> lastSerial{0};

}  // namespace

ProtoTypePlans::ProtoTypePlans() : serial_(++lastSerial) {}

const ProtoTypePlan& ProtoTypePlans::PlanFor(const pb::Descriptor& type) {
    const auto found = plans_.find(&type);
    if (found != plans_.end()) {
        return *found->second;
    }
    return Make(type);
}

// The plan is entered before its fields are planned, so a type that (indirectly) holds itself finds
// its own plan instead of planning forever.
ProtoTypePlan& ProtoTypePlans::Make(const pb::Descriptor& type) {
    ProtoTypePlan& plan = *plans_.emplace(&type, std::make_unique<ProtoTypePlan>()).first->second;
    plan.type = &type;
    plan.needsReflection = ProtoTypePlan::NeedsReflection(type);
    std::vector<const pb::FieldDescriptor*> fields;
    fields.reserve(static_cast<size_t>(type.field_count()));
    for (int i = 0; i < type.field_count(); ++i) {
        fields.push_back(type.field(i));
    }
    std::sort(fields.begin(), fields.end(),
              [](const auto* a, const auto* b) { return a->number() < b->number(); });
    plan.fields.reserve(fields.size());
    for (const pb::FieldDescriptor* field : fields) {
        ProtoFieldPlan fieldPlan = ProtoTypePlan::PlanField(*field);
        fieldPlan.nameSlot = NameSlot(field->name());
        if (const pb::Descriptor* held = field->message_type()) {
            fieldPlan.message = &PlanFor(*held);
        }
        plan.fields.push_back(fieldPlan);
    }
    return plan;
}

int ProtoTypePlans::NameSlot(const std::string& name) {
    const auto [slot, added] = slots_.emplace(name, static_cast<int>(names_.size()) + 1);
    if (added) {
        names_.push_back(name);
    }
    return slot->second;
}

}  // namespace slg::platform
