// ProtoTypePlan: what the codecs need to know about one message type, worked out once from its descriptor.
#include "platform/lua/ProtoTypePlan.h"

#include <google/protobuf/descriptor.pb.h>

#include <algorithm>

namespace slg::platform {
namespace {

namespace pb = google::protobuf;

// Field numbers up to this go through a direct table; rarer large numbers through a hash map.
constexpr uint32_t kDenseNumbers = 1024;
// Defaults of the first fields are kept as bits of one word.
constexpr int kNarrowFields = 64;

ProtoValueKind KindOf(const pb::FieldDescriptor& field) {
    switch (field.type()) {
        case pb::FieldDescriptor::TYPE_INT32:
            return ProtoValueKind::kInt32;
        case pb::FieldDescriptor::TYPE_SINT32:
            return ProtoValueKind::kSInt32;
        case pb::FieldDescriptor::TYPE_SFIXED32:
            return ProtoValueKind::kSFixed32;
        case pb::FieldDescriptor::TYPE_INT64:
            return ProtoValueKind::kInt64;
        case pb::FieldDescriptor::TYPE_SINT64:
            return ProtoValueKind::kSInt64;
        case pb::FieldDescriptor::TYPE_SFIXED64:
            return ProtoValueKind::kSFixed64;
        case pb::FieldDescriptor::TYPE_UINT32:
            return ProtoValueKind::kUInt32;
        case pb::FieldDescriptor::TYPE_FIXED32:
            return ProtoValueKind::kFixed32;
        case pb::FieldDescriptor::TYPE_UINT64:
            return ProtoValueKind::kUInt64;
        case pb::FieldDescriptor::TYPE_FIXED64:
            return ProtoValueKind::kFixed64;
        case pb::FieldDescriptor::TYPE_FLOAT:
            return ProtoValueKind::kFloat;
        case pb::FieldDescriptor::TYPE_DOUBLE:
            return ProtoValueKind::kDouble;
        case pb::FieldDescriptor::TYPE_BOOL:
            return ProtoValueKind::kBool;
        case pb::FieldDescriptor::TYPE_ENUM:
            return field.file()->syntax() == pb::FileDescriptor::SYNTAX_PROTO3 ? ProtoValueKind::kEnum
                                                                               : ProtoValueKind::kClosedEnum;
        case pb::FieldDescriptor::TYPE_STRING:
            return field.file()->syntax() == pb::FileDescriptor::SYNTAX_PROTO3 ? ProtoValueKind::kText
                                                                               : ProtoValueKind::kBytes;
        case pb::FieldDescriptor::TYPE_BYTES:
            return ProtoValueKind::kBytes;
        default:
            return ProtoValueKind::kMessage;
    }
}

ProtoWireType WireTypeOf(const pb::FieldDescriptor& field) {
    switch (field.type()) {
        case pb::FieldDescriptor::TYPE_DOUBLE:
        case pb::FieldDescriptor::TYPE_FIXED64:
        case pb::FieldDescriptor::TYPE_SFIXED64:
            return ProtoWireType::kFixed64;
        case pb::FieldDescriptor::TYPE_FLOAT:
        case pb::FieldDescriptor::TYPE_FIXED32:
        case pb::FieldDescriptor::TYPE_SFIXED32:
            return ProtoWireType::kFixed32;
        case pb::FieldDescriptor::TYPE_STRING:
        case pb::FieldDescriptor::TYPE_BYTES:
        case pb::FieldDescriptor::TYPE_MESSAGE:
            return ProtoWireType::kLengthDelimited;
        case pb::FieldDescriptor::TYPE_GROUP:
            return ProtoWireType::kStartGroup;
        default:
            return ProtoWireType::kVarint;
    }
}

ProtoFieldShape ShapeOf(const pb::FieldDescriptor& field) {
    if (field.is_map()) {
        return ProtoFieldShape::kMap;
    }
    if (field.is_packed()) {
        return ProtoFieldShape::kPacked;
    }
    return field.is_repeated() ? ProtoFieldShape::kRepeated : ProtoFieldShape::kSingular;
}

}  // namespace

ProtoFieldPlan ProtoTypePlan::PlanField(const pb::FieldDescriptor& field) {
    ProtoFieldPlan plan;
    plan.field = &field;
    plan.kind = KindOf(field);
    plan.shape = ShapeOf(field);
    plan.wireType = WireTypeOf(field);
    plan.hasPresence = field.has_presence();
    plan.packable = field.is_packable();
    plan.omittedWhenAbsent =
        !field.is_repeated() && (plan.kind == ProtoValueKind::kMessage || plan.hasPresence);
    const ProtoWireType tagWireType =
        plan.shape == ProtoFieldShape::kPacked ? ProtoWireType::kLengthDelimited : plan.wireType;
    uint64_t tag = (static_cast<uint64_t>(field.number()) << 3) | static_cast<uint64_t>(tagWireType);
    while (tag >= 0x80) {
        plan.tag[plan.tagSize++] = static_cast<uint8_t>((tag & 0x7F) | 0x80);
        tag >>= 7;
    }
    plan.tag[plan.tagSize++] = static_cast<uint8_t>(tag);
    return plan;
}

bool ProtoTypePlan::EncodesDirectly(const pb::Descriptor& type) {
    if (type.real_oneof_decl_count() > 0 || type.extension_range_count() > 0) {
        return false;
    }
    for (int i = 0; i < type.field_count(); ++i) {
        const pb::FieldDescriptor& field = *type.field(i);
        if (field.is_required() || field.type() == pb::FieldDescriptor::TYPE_GROUP) {
            return false;
        }
    }
    return true;
}

// Only proto3 files are read directly: they have no required fields, closed enums, groups, extensions
// or declared defaults, each of which changes what the reflection path keeps.
bool ProtoTypePlan::DecodesDirectly(const pb::Descriptor& type) {
    return type.file()->syntax() == pb::FileDescriptor::SYNTAX_PROTO3 && type.extension_range_count() == 0;
}

void ProtoTypePlan::PlanReading() {
    uint32_t highestDense = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
        const auto number = static_cast<uint32_t>(fields[i].field->number());
        if (number < kDenseNumbers) {
            highestDense = std::max(highestDense, number);
        }
        if (!fields[i].omittedWhenAbsent) {
            defaultSlots.push_back(static_cast<int>(i));
            if (i < static_cast<size_t>(kNarrowFields)) {
                narrowDefaults |= uint64_t{1} << i;
                firstWideDefault = defaultSlots.size();
            }
        }
    }
    denseSlots.assign(highestDense + 1, 0);
    for (size_t i = 0; i < fields.size(); ++i) {
        const auto number = static_cast<uint32_t>(fields[i].field->number());
        if (number < denseSlots.size()) {
            denseSlots[number] = static_cast<int32_t>(i) + 1;
        } else {
            sparseSlots.emplace(number, static_cast<int>(i));
        }
    }
    for (int i = 0; i < type->oneof_decl_count(); ++i) {
        const pb::OneofDescriptor& oneof = *type->oneof_decl(i);
        if (oneof.is_synthetic()) {
            continue;  // a proto3 `optional`: presence only, nothing to clear
        }
        std::vector<int>& members = oneofs.emplace_back();
        for (int m = 0; m < oneof.field_count(); ++m) {
            const int slot = oneof.field(m)->index();
            members.push_back(slot);
            fields[static_cast<size_t>(slot)].oneof = static_cast<int>(oneofs.size()) - 1;
        }
    }
    for (ProtoFieldPlan& field : fields) {
        hasContainers = hasContainers || field.shape != ProtoFieldShape::kSingular;
        field.plainScalar = field.shape == ProtoFieldShape::kSingular &&
                            field.kind != ProtoValueKind::kMessage && field.oneof < 0;
    }
    if (type->options().map_entry()) {
        mapKeySlot = Find(1);
        mapValueSlot = Find(2);
        mapKeyTag = static_cast<uint8_t>((1 << 3) |
                                         static_cast<int>(fields[static_cast<size_t>(mapKeySlot)].wireType));
        mapValueTag = static_cast<uint8_t>(
            (2 << 3) | static_cast<int>(fields[static_cast<size_t>(mapValueSlot)].wireType));
    }
}

}  // namespace slg::platform
