// ProtoTypePlan: what the codecs need to know about one message type, worked out once from its descriptor.
#pragma once

#include "platform/lua/ProtoEnumPlan.h"

#include <google/protobuf/descriptor.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace slg::platform {

// How one value converts between Lua and the wire: one kind per wire encoding of a number, so the
// reader needs no second look at the wire type and the writer takes the kinds that share a
// conversion together (int32 and sfixed32 both check the int32 range).
enum class ProtoValueKind : uint8_t {
    kInt32,
    kSInt32,
    kSFixed32,
    kInt64,
    kSInt64,
    kSFixed64,
    kUInt32,
    kFixed32,
    kUInt64,
    kFixed64,
    kFloat,
    kDouble,
    kBool,
    kEnum,        // an open enum (proto3): any int32 number goes on the wire
    kClosedEnum,  // a proto2 enum: a number it does not name is kept apart, as an unknown field
    kText,        // a string field: UTF-8 checked when the file is proto3
    kBytes,       // a bytes field (or a string field of a proto2 file): any bytes
    kMessage,     // a message or a group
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
    kStartGroup = 3,
    kFixed32 = 5,
};

class ProtoTypePlan;

struct ProtoFieldPlan {
    const google::protobuf::FieldDescriptor* field = nullptr;
    // The plan of the value's message type, or of the entry type for a map.
    const ProtoTypePlan* message = nullptr;
    // Number to name of an enum field's type.
    const ProtoEnumPlan* enumPlan = nullptr;
    // Where the field's name sits in the plans' name list (from 1), so the codecs keep the names as
    // ready-made Lua strings and skip hashing them again at every message.
    int nameSlot = 0;
    // Index into ProtoTypePlan::oneofs for members of a real oneof, else -1.
    int oneof = -1;
    ProtoValueKind kind = ProtoValueKind::kInt32;
    ProtoFieldShape shape = ProtoFieldShape::kSingular;
    // The wire type of one value (a packed run itself is length-delimited).
    ProtoWireType wireType = ProtoWireType::kVarint;
    // Implicit-presence fields at their default stay off the wire.
    bool hasPresence = false;
    // A list of numbers, which the wire may carry packed or not whatever the schema says.
    bool packable = false;
    // Messages and scalars with tracked presence have no default to show and stay out of a decoded
    // table when the bytes lack them.
    bool omittedWhenAbsent = false;
    // A singular scalar outside any oneof: read and stored with nothing else to do.
    bool plainScalar = false;
    // The tag as it goes on the wire: with wireType, or length-delimited for a packed run.
    uint8_t tagSize = 0;
    uint8_t tag[5] = {};

    bool IsList() const { return shape == ProtoFieldShape::kRepeated || shape == ProtoFieldShape::kPacked; }
};

// One plan per type serves both directions. Fields sit in declaration order, so a field's slot is
// its descriptor index; the writer walks them in number order (the order they go on the wire).
class ProtoTypePlan {
  public:
    const google::protobuf::Descriptor* type = nullptr;
    std::vector<ProtoFieldPlan> fields;
    std::vector<const ProtoFieldPlan*> numberOrder;
    // False for a type the writer leaves to reflection: oneofs, extensions, required fields, groups.
    bool encodesDirectly = true;
    // False when the type, or a type it reaches, has rules only the reflection path keeps when
    // reading (a file that is not proto3: required fields, closed enums, groups, extensions,
    // declared defaults).
    bool decodesDirectly = true;

    // What the reader needs beyond the fields.
    std::vector<int> defaultSlots;         // fields that show a default when the bytes lack them
    uint64_t narrowDefaults = 0;           // the same for the first 64 fields, as bits
    size_t firstWideDefault = 0;           // the first of defaultSlots past those
    std::vector<std::vector<int>> oneofs;  // members of each real oneof
    std::vector<int32_t> denseSlots;       // field number -> slot + 1, 0 for none
    std::unordered_map<uint32_t, int> sparseSlots;
    bool hasContainers = false;  // it has lists or maps
    int mapKeySlot = -1;         // for map entries: the slots of key and value
    int mapValueSlot = -1;
    uint8_t mapKeyTag = 0;  // and the one-byte tags they are written with
    uint8_t mapValueTag = 0;

    // The slot of the field with that number, or -1.
    int Find(uint32_t number) const {
        if (number < denseSlots.size()) {
            return denseSlots[number] - 1;
        }
        const auto found = sparseSlots.find(number);
        return found == sparseSlots.end() ? -1 : found->second;
    }

    // The plan's own part of one field; message, enumPlan, nameSlot and oneof are filled in by
    // whoever caches plans.
    static ProtoFieldPlan PlanField(const google::protobuf::FieldDescriptor& field);
    // Whether the writer can do without reflection for the type.
    static bool EncodesDirectly(const google::protobuf::Descriptor& type);
    // Whether the reader can, for the type itself (the types it reaches aside).
    static bool DecodesDirectly(const google::protobuf::Descriptor& type);
    // Fills the reader's slot look-up, defaults, oneofs and map entry slots from the planned fields.
    void PlanReading();
};

}  // namespace slg::platform
