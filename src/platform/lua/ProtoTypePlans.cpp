// ProtoTypePlans: the plans of the message types one schema pool has been asked about, kept for its life.
#include "platform/lua/ProtoTypePlans.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace slg::platform {
namespace {

namespace pb = google::protobuf;

std::atomic<uint64_t> lastSerial{0};

// Enum numbers spread wider than this are looked up by hash.
constexpr int kDenseEnumSpread = 4096;

}  // namespace

ProtoTypePlans::ProtoTypePlans() : serial_(++lastSerial) {}

const ProtoTypePlan& ProtoTypePlans::PlanFor(const pb::Descriptor& type) {
    const auto found = plans_.find(&type);
    if (found != plans_.end()) {
        return *found->second;
    }
    ProtoTypePlan& plan = Make(type);
    SettleDirectDecoding();
    return plan;
}

ProtoTypePlan& ProtoTypePlans::Reach(const pb::Descriptor& type) {
    const auto found = plans_.find(&type);
    return found != plans_.end() ? *found->second : Make(type);
}

// The plan is entered before its fields are planned, so a type that (indirectly) holds itself finds
// its own plan instead of planning forever.
ProtoTypePlan& ProtoTypePlans::Make(const pb::Descriptor& type) {
    ProtoTypePlan& plan = *plans_.emplace(&type, std::make_unique<ProtoTypePlan>()).first->second;
    plan.type = &type;
    plan.encodesDirectly = ProtoTypePlan::EncodesDirectly(type);
    plan.decodesDirectly = ProtoTypePlan::DecodesDirectly(type);
    plan.fields.reserve(static_cast<size_t>(type.field_count()));
    for (int i = 0; i < type.field_count(); ++i) {
        const pb::FieldDescriptor& field = *type.field(i);
        ProtoFieldPlan fieldPlan = ProtoTypePlan::PlanField(field);
        fieldPlan.nameSlot = NameSlot(field.name());
        if (const pb::EnumDescriptor* values = field.enum_type()) {
            fieldPlan.enumPlan = &EnumPlanFor(*values);
        }
        if (const pb::Descriptor* held = field.message_type()) {
            fieldPlan.message = &Reach(*held);
        }
        plan.fields.push_back(fieldPlan);
    }
    for (const ProtoFieldPlan& field : plan.fields) {
        plan.numberOrder.push_back(&field);
    }
    std::sort(plan.numberOrder.begin(), plan.numberOrder.end(),
              [](const auto* a, const auto* b) { return a->field->number() < b->field->number(); });
    plan.PlanReading();
    return plan;
}

const ProtoEnumPlan& ProtoTypePlans::EnumPlanFor(const pb::EnumDescriptor& type) {
    const auto found = enums_.find(&type);
    if (found != enums_.end()) {
        return *found->second;
    }
    auto plan = std::make_unique<ProtoEnumPlan>();
    int lowest = type.value(0)->number();
    int highest = lowest;
    for (int i = 0; i < type.value_count(); ++i) {
        lowest = std::min(lowest, type.value(i)->number());
        highest = std::max(highest, type.value(i)->number());
    }
    plan->dense = int64_t{highest} - lowest < kDenseEnumSpread;
    plan->lowest = lowest;
    if (plan->dense) {
        plan->denseSlots.assign(static_cast<size_t>(highest - lowest + 1), 0);
    }
    for (int i = 0; i < type.value_count(); ++i) {
        const int number = type.value(i)->number();
        // With aliases the name is the one the runtime gives for the number.
        const int slot = NameSlot(type.FindValueByNumber(number)->name());
        if (plan->dense) {
            plan->denseSlots[static_cast<size_t>(number - lowest)] = slot;
        } else {
            plan->sparseSlots.emplace(number, slot);
        }
    }
    return *enums_.emplace(&type, std::move(plan)).first->second;
}

int ProtoTypePlans::NameSlot(const std::string& name) {
    const auto [slot, added] = slots_.emplace(name, static_cast<int>(names_.size()) + 1);
    if (added) {
        names_.push_back(name);
    }
    return slot->second;
}

// A type is read directly only when every type it reaches is; settled over all plans until nothing
// changes, so cycles are covered.
void ProtoTypePlans::SettleDirectDecoding() {
    bool changed = true;
    while (changed) {
        changed = false;
        for (auto& [type, plan] : plans_) {
            if (!plan->decodesDirectly) {
                continue;
            }
            for (const ProtoFieldPlan& field : plan->fields) {
                if (field.message != nullptr && !field.message->decodesDirectly) {
                    plan->decodesDirectly = false;
                    changed = true;
                    break;
                }
            }
        }
    }
}

}  // namespace slg::platform
