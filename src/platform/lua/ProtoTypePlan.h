// ProtoTypePlan: what a codec needs to know about one message type, worked out once from its descriptor.
#pragma once

#include <google/protobuf/descriptor.h>

#include <cstdint>
#include <vector>

namespace slg::platform {

// How one value converts between Lua and the wire. Types that share a conversion share a kind; the
// wire type tells the varint form from the fixed one (int32 and sfixed32 are both kInt32).
enum class ProtoValueKind : uint8_t {
    kInt32,
    kSInt32,
    kInt64,
    kSInt64,
    kUInt32,
    kUInt64,
    kFloat,
    kDouble,
    kBool,
    kEnum,        // an open enum (proto3): any int32 number goes on the wire
    kClosedEnum,  // a proto2 enum: a number it does not name is kept apart, as an unknown field
    kText,        // a string field: UTF-8 checked when the file is proto3
    kBytes,       // a bytes field (or a string field of a proto2 file): any bytes
    kMessage,
};

enum class ProtoFieldShape : uint8_t {
    kSingular,
    kRepeated,  // one tag per element
    kPacked,    // one length-delimited run of all elements
    kMap,       // repeated entries of the map entry type (its plan: key first, value second)
};

enum class ProtoWireType : uint8_t {
    kVarint = 0,
    kFixed64 = 1,
    kLengthDelimited = 2,
    kFixed32 = 5,
};

class ProtoTypePlan;

struct ProtoFieldPlan {
    const google::protobuf::FieldDescriptor* field = nullptr;
    // The plan of the value's message type, or of the entry type for a map.
    const ProtoTypePlan* message = nullptr;
    // Where the field's name sits in the plans' name list (from 1), so a codec can keep the names as
    // ready-made strings of its own and skip hashing them again at every message.
    int nameSlot = 0;
    ProtoValueKind kind = ProtoValueKind::kInt32;
    ProtoFieldShape shape = ProtoFieldShape::kSingular;
    // The wire type of one value (a packed run itself is length-delimited).
    ProtoWireType wireType = ProtoWireType::kVarint;
    // Implicit-presence fields at their default stay off the wire.
    bool hasPresence = false;
    // The tag as it goes on the wire: with wireType, or length-delimited for a packed run.
    uint8_t tagSize = 0;
    uint8_t tag[5] = {};
};

// Fields in number order (the order they go on the wire). A type the plan cannot describe for a
// direct codec (oneofs, extensions, required fields, groups) is marked and left to reflection.
class ProtoTypePlan {
  public:
    const google::protobuf::Descriptor* type = nullptr;
    std::vector<ProtoFieldPlan> fields;
    bool needsReflection = false;

    // The plan's own part of one field; message and nameSlot are filled in by whoever caches plans.
    static ProtoFieldPlan PlanField(const google::protobuf::FieldDescriptor& field);
    // Whether a direct codec can do without reflection for the type.
    static bool NeedsReflection(const google::protobuf::Descriptor& type);
};

}  // namespace slg::platform
