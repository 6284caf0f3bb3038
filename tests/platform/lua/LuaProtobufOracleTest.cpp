// The direct "protobuf.c" codec against the reflection path it replaces, on every message type of the
// game schema filled with random contents from a seeded generator.
#include "support/LuaDecodeOracle.h"
#include "support/LuaTestState.h"

#include "net/proto/DescriptorSet.h"
#include "platform/lua/LuaMessageEncoder.h"
#include "platform/lua/LuaModules.h"
#include "platform/lua/LuaProtoUnknownFields.h"
#include "platform/lua/LuaProtobuf.h"
#include "platform/lua/LuaWireDecoder.h"
#include "platform/lua/LuaWireEncoder.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/stubs/logging.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace slg::test {
namespace {

namespace pb = google::protobuf;

// Builds random Lua tables for a message type: fields left out, values at their defaults, the edges
// of every integer range, integers written as texts or integral floats, -0.0, enum names and numbers
// (known or not), nested messages, lists and maps, and kept unknown fields.
class RandomTables {
  public:
    RandomTables(lua_State* L, uint32_t seed) : L_(L), random_(seed) {}

    void PushMessage(const pb::Descriptor& type, int depth) {
        lua_createtable(L_, 0, type.field_count());
        for (int i = 0; i < type.field_count(); ++i) {
            const pb::FieldDescriptor& field = *type.field(i);
            if (Chance(35)) {
                continue;
            }
            if (field.is_map()) {
                PushMap(field, depth);
            } else if (field.is_repeated()) {
                PushList(field, depth);
            } else {
                PushValue(field, depth);
            }
            lua_setfield(L_, -2, field.name().c_str());
        }
        if (Chance(10)) {
            platform::LuaProtoUnknownFields::PushKey(L_);
            // Field 1999 as a varint, then field 2000 as a short text.
            const char unknown[] = {'\xF8', '\x7C', '\x2A', '\x82', '\x7D', '\x02', 'h', 'i'};
            lua_pushlstring(L_, unknown, sizeof unknown);
            lua_rawset(L_, -3);
        }
    }

  private:
    bool Chance(int percent) { return static_cast<int>(random_() % 100) < percent; }
    int Below(int count) { return static_cast<int>(random_() % static_cast<uint32_t>(count)); }

    void PushList(const pb::FieldDescriptor& field, int depth) {
        const int count = depth > 2 ? Below(2) : Below(5);
        lua_createtable(L_, count, 0);
        for (int i = 1; i <= count; ++i) {
            PushValue(field, depth);
            lua_rawseti(L_, -2, i);
        }
    }

    void PushMap(const pb::FieldDescriptor& field, int depth) {
        const pb::FieldDescriptor& key = *field.message_type()->map_key();
        const pb::FieldDescriptor& value = *field.message_type()->map_value();
        const int count = depth > 2 ? Below(2) : Below(5);
        lua_createtable(L_, 0, count);
        for (int i = 0; i < count; ++i) {
            PushMapKey(key);
            PushValue(value, depth);
            lua_rawset(L_, -3);
        }
    }

    void PushMapKey(const pb::FieldDescriptor& key) {
        switch (key.cpp_type()) {
            case pb::FieldDescriptor::CPPTYPE_STRING:
                lua_pushstring(L_, Chance(20) ? "" : ("k" + std::to_string(Below(50))).c_str());
                return;
            case pb::FieldDescriptor::CPPTYPE_BOOL:
                lua_pushboolean(L_, Chance(50));
                return;
            default:
                lua_pushinteger(L_, Chance(20) ? 0 : Below(100000) - (key.cpp_type() <= 2 ? 50000 : 0));
                return;
        }
    }

    void PushSigned(int64_t lowest, int64_t highest) {
        const int64_t picks[] = {0, 1, -1, 127, 128, 300, -300, lowest, highest, Below(1 << 30)};
        const int64_t value = picks[Below(10)];
        const int form = Below(10);
        if (form == 0) {
            lua_pushstring(L_, std::to_string(value).c_str());
        } else if (form == 1 && value > -(int64_t{1} << 52) && value < (int64_t{1} << 52)) {
            lua_pushnumber(L_, static_cast<lua_Number>(value));
        } else {
            lua_pushinteger(L_, value);
        }
    }

    void PushUnsigned(bool wide) {
        const uint64_t picks[] = {0, 1, 127, 128, 65535, UINT32_MAX, uint64_t{1} << 40, UINT64_MAX};
        const uint64_t value = picks[Below(wide ? 8 : 6)];
        if (Below(8) == 0) {
            lua_pushstring(L_, std::to_string(value).c_str());
        } else {
            lua_pushinteger(L_, static_cast<lua_Integer>(value));
        }
    }

    void PushReal() {
        const double picks[] = {0.0, -0.0, 0.5, -1.25, 1e300, 3.4028234663852886e38, 1e-45, 123456.789};
        lua_pushnumber(L_, picks[Below(8)]);
    }

    void PushText(bool bytes) {
        static const char* const texts[] = {"", "a", "hello world", "中文 ✓", "x\0y"};
        if (bytes && Chance(30)) {
            std::string raw;
            for (int i = Below(20); i > 0; --i) {
                raw.push_back(static_cast<char>(random_() & 0xFF));
            }
            lua_pushlstring(L_, raw.data(), raw.size());
            return;
        }
        if (Chance(5)) {
            lua_pushinteger(L_, Below(1000));  // a number is written as its text
            return;
        }
        const int pick = Below(5);
        lua_pushlstring(L_, texts[pick], pick == 4 ? 3 : std::char_traits<char>::length(texts[pick]));
    }

    void PushEnum(const pb::EnumDescriptor& type) {
        const int form = Below(4);
        const pb::EnumValueDescriptor& value = *type.value(Below(type.value_count()));
        if (form == 0) {
            lua_pushinteger(L_, value.number());
        } else if (form == 1) {
            lua_pushinteger(L_, Chance(50) ? 77 : -3);  // enums are open
        } else {
            lua_pushstring(L_, value.name().c_str());
        }
    }

    void PushValue(const pb::FieldDescriptor& field, int depth) {
        switch (field.type()) {
            case pb::FieldDescriptor::TYPE_INT32:
            case pb::FieldDescriptor::TYPE_SINT32:
            case pb::FieldDescriptor::TYPE_SFIXED32:
                return PushSigned(INT32_MIN, INT32_MAX);
            case pb::FieldDescriptor::TYPE_INT64:
            case pb::FieldDescriptor::TYPE_SINT64:
            case pb::FieldDescriptor::TYPE_SFIXED64:
                return PushSigned(INT64_MIN, INT64_MAX);
            case pb::FieldDescriptor::TYPE_UINT32:
            case pb::FieldDescriptor::TYPE_FIXED32:
                return PushUnsigned(false);
            case pb::FieldDescriptor::TYPE_UINT64:
            case pb::FieldDescriptor::TYPE_FIXED64:
                return PushUnsigned(true);
            case pb::FieldDescriptor::TYPE_FLOAT:
            case pb::FieldDescriptor::TYPE_DOUBLE:
                return PushReal();
            case pb::FieldDescriptor::TYPE_BOOL:
                return lua_pushboolean(L_, Chance(50));
            case pb::FieldDescriptor::TYPE_STRING:
                return PushText(false);
            case pb::FieldDescriptor::TYPE_BYTES:
                return PushText(true);
            case pb::FieldDescriptor::TYPE_ENUM:
                return PushEnum(*field.enum_type());
            default:
                if (depth >= 4) {
                    lua_createtable(L_, 0, 0);
                    return;
                }
                return PushMessage(*field.message_type(), depth + 1);
        }
    }

    lua_State* L_;
    std::mt19937 random_;
};

std::vector<const pb::Descriptor*> GameMessageTypes(platform::ProtoSchemaPool& pool) {
    pb::FileDescriptorSet set;
    const std::string_view bytes = proto::GameDescriptorSet();
    EXPECT_TRUE(set.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())));
    std::vector<const pb::Descriptor*> types;
    std::vector<const pb::Descriptor*> pending;
    for (const auto& file : set.file()) {
        for (const auto& message : file.message_type()) {
            const std::string prefix = file.package().empty() ? "" : file.package() + ".";
            pending.push_back(&pool.MessageType(prefix + message.name()));
        }
    }
    while (!pending.empty()) {
        const pb::Descriptor* type = pending.back();
        pending.pop_back();
        if (!type->options().map_entry()) {
            types.push_back(type);
        }
        for (int i = 0; i < type->nested_type_count(); ++i) {
            pending.push_back(type->nested_type(i));
        }
    }
    return types;
}

class LuaProtobufOracleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::RegisterProtoDescriptorSet(lua.L(), proto::GameDescriptorSet());
        lua.Run("pb = require 'protobuf.c'");
    }

    platform::ProtoSchemaPool& Pool() { return platform::LuaProtobuf::PoolOf(lua.L()); }

    LuaTestState lua;
};

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

// Both paths must agree: the same bytes, or both refuse the table with the same text.
TEST_F(LuaProtobufOracleTest, DirectEncoderWritesTheReflectionBytesForEveryGameMessage) {
    lua_State* L = lua.L();
    const std::vector<const pb::Descriptor*> types = GameMessageTypes(Pool());
    ASSERT_FALSE(types.empty());
    int written = 0;
    for (const pb::Descriptor* type : types) {
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(type->full_name() + " seed " + std::to_string(seed));
            RandomTables(L, seed * 7919u + static_cast<uint32_t>(type->index())).PushMessage(*type, 0);
            std::string expected;
            std::string refusal;
            try {
                expected = platform::LuaProtobuf::EncodeByReflection(L, *type, -1);
            } catch (const platform::LuaMessageEncodeError& error) {
                refusal = error.what();
            }
            std::string direct;
            bool directDone = false;
            try {
                directDone = platform::LuaWireEncoder(L, Pool()).Encode(-1, *type, direct);
            } catch (const platform::LuaMessageEncodeError&) {
                EXPECT_FALSE(refusal.empty()) << "the direct path refused a table the reflection path took";
            }
            if (refusal.empty()) {
                ASSERT_TRUE(directDone);
                ASSERT_EQ(Hex(direct), Hex(expected));
                ++written;
            }
            try {
                EXPECT_EQ(platform::LuaProtobuf::Encode(L, *type, -1), expected);
                EXPECT_TRUE(refusal.empty());
            } catch (const platform::LuaMessageEncodeError& error) {
                EXPECT_EQ(error.what(), refusal);
            }
            lua_pop(L, 1);
            ASSERT_EQ(lua_gettop(L), 0);
        }
    }
    // Refusals (invalid UTF-8 is never generated) must stay rare, or the comparison says little.
    EXPECT_GT(written, static_cast<int>(types.size()) * 20);
}

// The direct decoder must build the reflection path's tables (or give its refusal) for what the encoder
// writes, for two encodings one after the other (which the runtime merges: lists grow, messages merge,
// the last scalar wins) and for an encoding cut short; both into a new table and into one with members.
TEST_F(LuaProtobufOracleTest, DirectDecoderBuildsTheReflectionTablesForEveryGameMessage) {
    // Cut encodings can split a text inside its UTF-8; the runtime logs each of those.
    const pb::LogSilencer quiet;
    lua_State* L = lua.L();
    const std::vector<const pb::Descriptor*> types = GameMessageTypes(Pool());
    ASSERT_FALSE(types.empty());
    for (const pb::Descriptor* type : types) {
        // Each game type is read directly, so the comparison is never reflection against itself.
        ASSERT_EQ(platform::LuaWireDecoder(L).Push(*type, ""), platform::LuaWireDecoder::Outcome::Decoded)
            << type->full_name();
        lua_pop(L, 1);
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(type->full_name() + " seed " + std::to_string(seed));
            const auto salt = static_cast<uint32_t>(type->index());
            RandomTables(L, seed * 104729u + salt).PushMessage(*type, 0);
            RandomTables(L, seed * 15485863u + salt).PushMessage(*type, 0);
            std::string first;
            std::string second;
            try {
                first = platform::LuaProtobuf::EncodeByReflection(L, *type, -2);
                second = platform::LuaProtobuf::EncodeByReflection(L, *type, -1);
            } catch (const platform::LuaMessageEncodeError&) {
                lua_pop(L, 2);
                continue;
            }
            lua_pop(L, 2);
            const size_t cut = first.empty() ? 0 : (seed * 7919u) % first.size();
            for (const std::string& bytes : {first, first + second, first.substr(0, cut)}) {
                ASSERT_EQ(LuaDecodeOracle::Compare(L, *type, bytes), "") << Hex(bytes);
            }
            ASSERT_EQ(lua_gettop(L), 0);
        }
    }
}

}  // namespace
}  // namespace slg::test
