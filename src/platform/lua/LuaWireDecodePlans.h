// LuaWireDecodePlans: how each message type is read from the wire into Lua tables, worked out once per type.
#pragma once

#include <lua.hpp>

#include <google/protobuf/descriptor.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace slg::platform {

// One cache per Lua state, beside the state's schema pool. Every text a decoded table uses as a key or
// an enum name (field names, enum value names) is made into a Lua string once and kept in a list that
// lives with the cache, so the decoder pushes it by its number instead of hashing the text per value.
class LuaWireDecodePlans {
  public:
    // What a value is on the wire and which Lua value it becomes.
    enum class Kind : uint8_t {
        Int32,
        Int64,
        UInt32,
        UInt64,
        SInt32,
        SInt64,
        Fixed32,
        Fixed64,
        SFixed32,
        SFixed64,
        Float,
        Double,
        Bool,
        Enum,
        String,
        Bytes,
        Message,
    };
    enum class Shape : uint8_t { Singular, List, Map };

    // Number to name of one enum type; numbers without a name stay numbers.
    struct EnumPlan {
        bool dense = true;
        int lowest = 0;
        std::vector<int> denseKeys;  // number - lowest -> text number, 0 when unnamed
        std::unordered_map<int, int> sparseKeys;
        // The text number of the number's name, or 0 when it has none.
        int NameKey(int number) const;
    };

    struct MessagePlan;

    struct FieldPlan {
        Kind kind = Kind::Int32;
        Shape shape = Shape::Singular;
        uint8_t wireType = 0;
        // A list of numbers, which the wire may carry packed in one length-delimited run.
        bool packable = false;
        // Messages and scalars with tracked presence have no default to show and stay out when unset.
        bool omittedWhenAbsent = false;
        // A singular scalar outside any oneof: read and stored with nothing else to do.
        bool plainScalar = false;
        int key = 0;     // text number of the field name
        int oneof = -1;  // index into MessagePlan::oneofs for members of a real oneof
        const EnumPlan* enumPlan = nullptr;
        const MessagePlan* message = nullptr;  // the field's type, or the map's entry type
        const google::protobuf::FieldDescriptor* descriptor = nullptr;
    };

    struct MessagePlan {
        const google::protobuf::Descriptor* type = nullptr;
        // False when the type, or a type it reaches, has rules only the reflection path keeps (a file
        // that is not proto3: required fields, closed enums, groups, extensions, declared defaults).
        bool direct = true;
        std::vector<FieldPlan> fields;         // in declaration order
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
    };

    LuaWireDecodePlans() = default;
    LuaWireDecodePlans(const LuaWireDecodePlans&) = delete;
    LuaWireDecodePlans& operator=(const LuaWireDecodePlans&) = delete;

    // The state's cache, made on first use and released with the state. Pushes the list of texts.
    static LuaWireDecodePlans& PushWithTexts(lua_State* L);

    // The plan of the type, built with the plans of every type it reaches. The list of texts must be on
    // the stack at textsIndex (new texts are added to it).
    const MessagePlan& PlanOf(lua_State* L, int textsIndex, const google::protobuf::Descriptor& type);

  private:
    MessagePlan& Build(lua_State* L, int textsIndex, const google::protobuf::Descriptor& type);
    void FillFields(lua_State* L, int textsIndex, MessagePlan& plan);
    FieldPlan FieldOf(lua_State* L, int textsIndex, const google::protobuf::FieldDescriptor& field);
    const EnumPlan& EnumOf(lua_State* L, int textsIndex, const google::protobuf::EnumDescriptor& type);
    int TextKey(lua_State* L, int textsIndex, const std::string& text);
    void MarkIndirect();

    std::unordered_map<const google::protobuf::Descriptor*, std::unique_ptr<MessagePlan>> messages_;
    std::unordered_map<const google::protobuf::EnumDescriptor*, std::unique_ptr<EnumPlan>> enums_;
    std::unordered_map<std::string, int> textKeys_;
};

}  // namespace slg::platform
