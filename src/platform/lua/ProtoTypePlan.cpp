// ProtoTypePlan: what a codec needs to know about one message type, worked out once from its descriptor.
#include "platform/lua/ProtoTypePlan.h"

namespace slg::platform {
namespace {

namespace pb = google::protobuf;

// Types that share a kind are told apart by WireTypeOf: fixed32 is kUInt32 with kFixed32, uint32
// is kUInt32 with kVarint. sint32 and sint64 need kinds of their own because their zigzag form is
// a varint too.
ProtoValueKind KindOf(const pb::FieldDescriptor& field) {
    switch (field.type()) {
        case pb::FieldDescriptor::TYPE_INT32:
        case pb::FieldDescriptor::TYPE_SFIXED32:
            return ProtoValueKind::kInt32;
        case pb::FieldDescriptor::TYPE_SINT32:
            return ProtoValueKind::kSInt32;
        case pb::FieldDescriptor::TYPE_INT64:
        case pb::FieldDescriptor::TYPE_SFIXED64:
            return ProtoValueKind::kInt64;
        case pb::FieldDescriptor::TYPE_SINT64:
            return ProtoValueKind::kSInt64;
        case pb::FieldDescriptor::TYPE_UINT32:
        case pb::FieldDescriptor::TYPE_FIXED32:
            return ProtoValueKind::kUInt32;
        case pb::FieldDescriptor::TYPE_UINT64:
        case pb::FieldDescriptor::TYPE_FIXED64:
            return ProtoValueKind::kUInt64;
        case pb::FieldDescriptor::TYPE_FLOAT:
            return ProtoValueKind::kFloat;
        case pb::FieldDescriptor::TYPE_DOUBLE:
            return ProtoValueKind::kDouble;
        case pb::FieldDescriptor::TYPE_BOOL:
            return ProtoValueKind::kBool;
        // The syntax is that of the file declaring the field, not of the one declaring the enum.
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
        // Varint integers, bools and enums end here. So do groups, for which the answer means
        // nothing; NeedsReflection marks the types that hold one.
        default:
            return ProtoWireType::kVarint;
    }
}

// The order of the tests matters: map and packed fields are repeated as well, so asking
// is_repeated first would hide both.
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
    const ProtoWireType tagWireType =
        plan.shape == ProtoFieldShape::kPacked ? ProtoWireType::kLengthDelimited : plan.wireType;
    // A field number has at most 29 bits, so the shifted tag fits 32 bits and its varint fits the
    // five bytes of tag. Field 16 holding a string gives 16 << 3 | 2 = 130, stored as 0x82 0x01; a
    // packed int32 field 4 gives 34, the single byte 0x22, while its wireType stays kVarint.
    uint64_t tag = (static_cast<uint64_t>(field.number()) << 3) | static_cast<uint64_t>(tagWireType);
    while (tag >= 0x80) {
        plan.tag[plan.tagSize++] = static_cast<uint8_t>((tag & 0x7F) | 0x80);
        tag >>= 7;
    }
    plan.tag[plan.tagSize++] = static_cast<uint8_t>(tag);
    return plan;
}

// True means the type has to go through reflection. Only the type's own declarations count, not
// those of the messages it holds. The synthetic oneof behind a proto3 optional field is not a real
// one, so such a field stays plannable and shows up as hasPresence.
bool ProtoTypePlan::NeedsReflection(const pb::Descriptor& type) {
    if (type.real_oneof_decl_count() > 0 || type.extension_range_count() > 0) {
        return true;
    }
    for (int i = 0; i < type.field_count(); ++i) {
        const pb::FieldDescriptor& field = *type.field(i);
        if (field.is_required() || field.type() == pb::FieldDescriptor::TYPE_GROUP) {
            return true;
        }
    }
    return false;
}

}  // namespace slg::platform
