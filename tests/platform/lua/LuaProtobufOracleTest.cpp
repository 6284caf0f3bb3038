// The direct "protobuf.c" codec against the reflection path it replaces, on every message type of the
// game schema filled with random contents from a seeded generator.
#include "support/LuaDecodeOracle.h"
#include "support/LuaTestState.h"
#include "support/ProtoTestSchema.h"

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
#include <new>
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

// Every message type the descriptor set defines, nested ones included, map entries left out.
std::vector<const pb::Descriptor*> MessageTypesOf(platform::ProtoSchemaPool& pool, std::string_view bytes) {
    pb::FileDescriptorSet set;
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

std::vector<const pb::Descriptor*> GameMessageTypes(platform::ProtoSchemaPool& pool) {
    return MessageTypesOf(pool, proto::GameDescriptorSet());
}

struct PathOutcome {
    bool accepted = false;  // the reflection path wrote the table
    bool direct = false;    // the direct path wrote it instead of handing it over
};

// Both paths must agree on the table at the top of the stack: the same bytes, or both refuse it and
// the module reports the reflection path's text.
PathOutcome ExpectPathsAgree(lua_State* L, platform::ProtoSchemaPool& pool, const pb::Descriptor& type) {
    PathOutcome outcome;
    std::string expected;
    std::string refusal;
    try {
        expected = platform::LuaProtobuf::EncodeByReflection(L, type, -1);
        outcome.accepted = true;
    } catch (const platform::LuaMessageEncodeError& error) {
        refusal = error.what();
    }
    std::string direct;
    try {
        outcome.direct = platform::LuaWireEncoder(L, pool).Encode(-1, type, direct);
    } catch (const platform::LuaMessageEncodeError&) {
        EXPECT_FALSE(outcome.accepted) << "the direct path refused a table the reflection path took";
    }
    if (outcome.direct) {
        EXPECT_TRUE(outcome.accepted) << "the direct path wrote a table the reflection path refused";
        EXPECT_EQ(Hex(direct), Hex(expected));
    }
    try {
        EXPECT_EQ(Hex(platform::LuaProtobuf::Encode(L, type, -1)), Hex(expected));
        EXPECT_TRUE(outcome.accepted);
    } catch (const platform::LuaMessageEncodeError& error) {
        EXPECT_EQ(error.what(), refusal);
    }
    return outcome;
}

// Seeded random tables for every type of a schema; returns how many both paths wrote.
int ExpectPathsAgreeOnRandomTables(lua_State* L, platform::ProtoSchemaPool& pool,
                                   const std::vector<const pb::Descriptor*>& types) {
    int written = 0;
    for (const pb::Descriptor* type : types) {
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(type->full_name() + " seed " + std::to_string(seed));
            RandomTables(L, seed * 7919u + static_cast<uint32_t>(type->index())).PushMessage(*type, 0);
            const PathOutcome outcome = ExpectPathsAgree(L, pool, *type);
            // Random tables need no conversion the direct path leaves to reflection, except for the
            // numbers a proto2 enum does not name.
            if (type->file()->syntax() == pb::FileDescriptor::SYNTAX_PROTO3) {
                EXPECT_EQ(outcome.direct, outcome.accepted);
            }
            if (outcome.accepted) {
                ++written;
            }
            lua_pop(L, 1);
            EXPECT_EQ(lua_gettop(L), 0);
        }
    }
    return written;
}

TEST_F(LuaProtobufOracleTest, DirectEncoderWritesTheReflectionBytesForEveryGameMessage) {
    const std::vector<const pb::Descriptor*> types = GameMessageTypes(Pool());
    ASSERT_FALSE(types.empty());
    const int written = ExpectPathsAgreeOnRandomTables(lua.L(), Pool(), types);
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

// Shapes the game schema lacks or has little of, where a per-type plan could go wrong: recursive maps
// of messages, every map key kind, packed and unpacked lists, long tags, proto3 optional fields,
// negative enum values, and proto2 fields (explicit presence, texts without the UTF-8 rule).
const char* const kEdgeProto = R"(
syntax = "proto3";
package edge;
enum Mood { CALM = 0; HAPPY = 1; ANGRY = -2; }
message Leaf {
  sint32 s32 = 1; sint64 s64 = 2; fixed32 f32 = 3; sfixed64 sf64 = 4; float fl = 5; double db = 6;
  uint64 u64 = 7; int32 i32 = 8; Mood mood = 9; bytes raw = 10; string text = 11; sfixed32 sf32 = 12;
  fixed64 f64 = 13; uint32 u32 = 14; int64 i64 = 15; bool flag = 16;
}
message Branch {
  map<string, Branch> children = 1;
  map<sint32, Leaf> by_signed = 2;
  map<uint64, Leaf> by_unsigned = 3;
  map<bool, Mood> by_flag = 4;
  map<fixed64, double> by_fixed = 5;
  map<int32, string> by_number = 17;
  repeated sint32 packed_s32 = 6;
  repeated sint64 loose_s64 = 7 [packed = false];
  repeated float floats = 8;
  repeated double loose_doubles = 9 [packed = false];
  repeated Mood moods = 10;
  repeated Mood loose_moods = 11 [packed = false];
  repeated string names = 12;
  repeated Leaf leaves = 13;
  optional float maybe_float = 14;
  optional int32 maybe_int = 15;
  optional string maybe_text = 16;
  Leaf leaf = 2047;
  int64 far = 300000;
}
)";

const char* const kOldProto = R"(
syntax = "proto2";
package old;
enum Kind { NONE = 0; FIRST = 1; SECOND = 2; }
message Record {
  optional int32 i32 = 1 [default = 5];
  optional string text = 2;
  repeated int32 loose = 3;
  repeated int32 tight = 4 [packed = true];
  optional double db = 5;
  optional Record next = 6;
  map<string, Record> named = 7;
  optional bool flag = 8;
  optional Kind kind = 9;
  repeated Kind kinds = 10;
  map<int32, Kind> kind_by_id = 11;
}
)";

class LuaProtobufEdgeOracleTest : public LuaProtobufOracleTest {
  protected:
    void SetUp() override {
        LuaProtobufOracleTest::SetUp();
        set = DescriptorSetFromSources({{"edge.proto", kEdgeProto}, {"old.proto", kOldProto}});
        lua.SetGlobalBytes("edge_set", set);
        lua.Run("assert(pb.register(edge_set))");
    }

    std::string set;
};

TEST_F(LuaProtobufEdgeOracleTest, RandomTablesOfEveryShapeGiveTheReflectionBytes) {
    const std::vector<const pb::Descriptor*> types = MessageTypesOf(Pool(), set);
    ASSERT_FALSE(types.empty());
    const int written = ExpectPathsAgreeOnRandomTables(lua.L(), Pool(), types);
    EXPECT_GT(written, static_cast<int>(types.size()) * 20);
}

struct EdgeCase {
    const char* type;
    const char* table;
    // What the runtime writes; empty where only the two paths are compared, null for a refusal.
    const char* hex;
    bool handedOver = false;  // the direct path leaves the table to reflection
};

// Values whose bytes are easy to get wrong, each checked against the runtime's own bytes and the
// direct path's.
TEST_F(LuaProtobufEdgeOracleTest, HandPickedValuesGiveTheRuntimeBytes) {
    const EdgeCase cases[] = {
        // A negative int32 (and a negative enum) is a 10-byte varint; sint is zigzag.
        {"edge.Leaf", "{i32 = -1}", "40ffffffffffffffffff01"},
        {"edge.Leaf", "{mood = 'ANGRY'}", "48feffffffffffffffff01"},
        {"edge.Leaf", "{mood = -2}", "48feffffffffffffffff01"},
        {"edge.Leaf", "{s32 = -1, s64 = -2}", "08011003"},
        {"edge.Leaf", "{s32 = 2147483647, s64 = math.mininteger}", "08feffffff0f10ffffffffffffffffff01"},
        // -0.0 has bits and so is written; 0.0 is the default and is not.
        {"edge.Leaf", "{fl = -0.0, db = 0.0}", "2d00000080"},
        {"edge.Leaf", "{db = -0.0}", "310000000000000080"},
        // Large unsigned values: a negative Lua integer stands for the same 64 bits.
        {"edge.Leaf", "{u64 = -1, u32 = 4294967295}", "38ffffffffffffffffff0170ffffffff0f"},
        {"edge.Leaf", "{u64 = '18446744073709551615'}", "38ffffffffffffffffff01"},
        {"edge.Leaf", "{f32 = 4294967295, sf32 = -1, f64 = -1, sf64 = -2}",
         "1dffffffff21feffffffffffffff65ffffffff69ffffffffffffffff"},
        // Long tags.
        {"edge.Branch", "{leaf = {flag = true}, far = 1}", "fa7f0380010180be920101"},
        // Packed by default in proto3, unpacked where asked; empty lists write nothing.
        {"edge.Branch", "{packed_s32 = {-1, 1}, loose_s64 = {-1, 1}, floats = {}, moods = {'ANGRY', 1}}",
         "3202010238013802520bfeffffffffffffffff0101"},
        {"edge.Branch", "{loose_doubles = {0.0, -0.0}, loose_moods = {'HAPPY', 0}}",
         "49000000000000000049000000000000008058015800"},
        // proto3 optional: zero is written because it is set.
        {"edge.Branch", "{maybe_float = 0.0, maybe_int = 0, maybe_text = ''}", "75000000007800820100"},
        // Map entries in key order whatever order the table walk gives, signed keys as signed.
        {"edge.Branch", "{by_signed = {[3] = {}, [-1] = {i32 = 1}, [0] = {}}}",
         "1206080112024001120408001200120408061200"},
        {"edge.Branch", "{by_unsigned = {[-1] = {}, [1] = {}}}",
         "1a04080112001a0d08ffffffffffffffffff011200"},
        {"edge.Branch", "{by_flag = {[true] = 'ANGRY', [false] = 'CALM'}}",
         "220408001000220d080110feffffffffffffffff01"},
        {"edge.Branch", "{by_fixed = {[2] = 0.5, [1] = 0.0}}",
         "2a120901000000000000001100000000000000002a1209020000000000000011000000000000e03f"},
        {"edge.Branch", "{by_number = {[1] = 'a', [1000] = 'b', [-5] = 'c'}}", ""},
        // Nested maps of messages, deeper maps inside, text keys in byte order.
        {"edge.Branch",
         "{children = {b = {children = {y = {far = 2}, x = {}}}, a = {by_signed = {[2] = {}, [1] = {}}}}}",
         ""},
        // proto2: explicit presence writes defaults, texts need not be UTF-8, lists unpacked unless asked.
        {"old.Record", "{i32 = 0, text = '\\255', db = 0.0, flag = false}",
         "08001201ff2900000000000000004000"},
        {"old.Record", "{loose = {1, 2}, tight = {1, 2}, next = {next = {i32 = 5}}}",
         "1801180222020102320432020805"},
        {"old.Record", "{named = {z = {}, y = {named = {k = {i32 = 1}}}}}", ""},
        // A proto2 enum is closed: a number it does not name goes after the known fields (inside the
        // entry, after a default value, for a map), which only the reflection path writes.
        {"old.Record", "{kind = 'SECOND', kinds = {1, 'FIRST'}}", "480250015001"},
        {"old.Record", "{kind = 7, kinds = {1}}", "50014807", true},
        {"old.Record", "{kind_by_id = {[1] = 9}}", "5a06080110001009", true},
        // Length prefixes past one byte, nested.
        {"edge.Branch",
         "{leaf = {text = string.rep('x', 200)}, children = {big = {leaves = {{raw = string.rep('y', "
         "20000)}}}}}",
         ""},
        // Refusals: the module reports the reflection path's text.
        {"edge.Branch", "{by_signed = {[2147483648] = {}}}", nullptr},
        {"edge.Branch", "{names = {'ok', require('rapidjson').null}}", nullptr},
        {"edge.Branch", "{leaves = {{text = '\\255'}}}", nullptr},
        {"edge.Branch", "{by_number = {[1] = 7, ['2'] = 'text key'}}", "", true},
        {"edge.Leaf", "{u32 = -1}", nullptr},
        {"edge.Leaf", "{mood = 'SAD'}", nullptr},
        {"edge.Leaf", "{i32 = 1.5}", nullptr},
    };
    lua_State* L = lua.L();
    // The runtime logs the proto2 text that is not UTF-8 as it writes it; that case is meant.
    const pb::LogSilencer quiet;
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.table);
        lua.Run(std::string("return ") + c.table);
        const pb::Descriptor& type = Pool().MessageType(c.type);
        const PathOutcome outcome = ExpectPathsAgree(L, Pool(), type);
        EXPECT_EQ(outcome.accepted, c.hex != nullptr);
        EXPECT_EQ(outcome.direct, outcome.accepted && !c.handedOver);
        if (outcome.accepted && *c.hex != '\0') {
            EXPECT_EQ(Hex(platform::LuaProtobuf::Encode(L, type, -1)), c.hex);
        }
        lua_settop(L, 0);
    }
}

// Map keys of every integer kind not in the edge schema, in a type whose fields are declared out of
// number order: the writer must put fields in number order and order signed keys (fixed-width ones
// too) as signed numbers; the reader must find each field by its number and give the reflection
// tables. One state does both, so they share its plans and its names.
const char* const kKeysProto = R"(
syntax = "proto3";
package keys;
enum Side { NONE = 0; LEFT = -1; RIGHT = 1; }
message Keys {
  map<sfixed32, Side> by_sf32 = 6;
  map<sfixed64, string> by_sf64 = 5;
  map<int64, string> by_i64 = 4;
  map<sint64, string> by_s64 = 3;
  map<fixed32, Keys> by_f32 = 2;
  map<uint32, string> by_u32 = 1;
  Side side = 8;
  sfixed32 last = 7;
}
)";

TEST_F(LuaProtobufOracleTest, IntegerMapKeysAndFieldsOutOfNumberOrderAgreeBothWays) {
    lua.SetGlobalBytes("keys_set", DescriptorSetFromSources({{"keys.proto", kKeysProto}}));
    lua.Run("assert(pb.register(keys_set))");
    lua_State* L = lua.L();
    const pb::Descriptor& type = Pool().MessageType("keys.Keys");
    const char* const tables[] = {
        "{by_sf32 = {[5] = 'RIGHT', [-3] = 'LEFT', [0] = 'NONE'}, last = -1, side = 'LEFT'}",
        "{by_sf64 = {[math.maxinteger] = 'c', [math.mininteger] = 'a', [-1] = 'b'}}",
        "{by_i64 = {[1] = 'b', [-1] = 'a'}, by_s64 = {[2] = 'y', [-2] = 'x'}}",
        "{by_f32 = {[4294967295] = {last = 1}, [1] = {by_u32 = {[7] = 'q', [2] = 'p'}}}}",
        "{by_u32 = {[4294967295] = 'z', [0] = 'a'}, side = 5}",
    };
    for (const char* table : tables) {
        SCOPED_TRACE(table);
        lua.Run(std::string("return ") + table);
        const PathOutcome outcome = ExpectPathsAgree(L, Pool(), type);
        EXPECT_TRUE(outcome.direct);
        const std::string bytes = platform::LuaProtobuf::Encode(L, type, -1);
        EXPECT_EQ(LuaDecodeOracle::Compare(L, type, bytes), "");
        // Decoding gives back what was written.
        ASSERT_EQ(platform::LuaWireDecoder(L).Push(type, bytes), platform::LuaWireDecoder::Outcome::Decoded);
        EXPECT_EQ(platform::LuaProtobuf::Encode(L, type, -1), bytes);
        lua_settop(L, 0);
    }
}

// The per-state table of field names belongs to one pool; a pool made later, even at the same
// address, must not read its names from the table an earlier pool left behind.
TEST_F(LuaProtobufEdgeOracleTest, APoolMadeLaterDoesNotReuseAnotherPoolsNames) {
    lua_State* L = lua.L();
    const std::string first = DescriptorSetFromSources(
        {{"a.proto", R"(syntax = "proto3"; package p; message M { int32 alpha = 1; int32 beta = 2; })"}});
    const std::string second = DescriptorSetFromSources(
        {{"b.proto", R"(syntax = "proto3"; package p; message M { int32 beta = 1; int32 alpha = 2; })"}});
    lua.Run("return {alpha = 1, beta = 2}");
    std::string bytes;
    for (const std::string* schema : {&first, &second}) {
        alignas(platform::ProtoSchemaPool) unsigned char memory[sizeof(platform::ProtoSchemaPool)];
        auto* pool = new (memory) platform::ProtoSchemaPool();
        pool->Register(*schema);
        bytes.clear();
        ASSERT_TRUE(platform::LuaWireEncoder(L, *pool).Encode(-1, pool->MessageType("p.M"), bytes));
        pool->~ProtoSchemaPool();
        EXPECT_EQ(Hex(bytes), schema == &first ? "08011002" : "08021001");
    }
    lua_settop(L, 0);
}

}  // namespace
}  // namespace slg::test
