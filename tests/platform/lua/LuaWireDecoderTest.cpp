// The direct "protobuf.c" decoder on hand-made wire bytes the encoder never writes: each case must give
// the reflection path's table or refusal, and the value scripts read from it.
#include "support/LuaDecodeOracle.h"
#include "support/LuaTestState.h"
#include "support/ProtoTestSchema.h"

#include "platform/lua/LuaProtobuf.h"
#include "platform/lua/LuaWireDecoder.h"

#include <google/protobuf/stubs/logging.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace slg::test {
namespace {

// These tests feed hand-built protobuf bytes to the decoder behind pb.decode and check each result
// twice: LuaDecodeOracle compares it with the reflection path, then a Lua expression or the exact
// refusal text pins down what scripts see. The schemas here are compiled and registered in a fresh
// Lua state for each test. The small builders below compose bytes from the inside out, so
// malformed input can be written as easily as valid input. The remaining tests cover the nesting
// limit, decoding into a table that already has members, and types that must go to the reflection
// path.
const char* const kProbeProto = R"(
syntax = "proto3";
package probe;
enum Color { RED = 0; GREEN = 1; BLUE = 2; }
enum Wide { W_ZERO = 0; W_FAR = 100000; W_BELOW = -5; }
message Inner { int32 v = 1; Inner child = 2; repeated int32 list = 3; string name = 4; }
message Scalars {
  int32 i32 = 1; int64 i64 = 2; uint32 u32 = 3; uint64 u64 = 4; sint32 s32 = 5; sint64 s64 = 6;
  fixed32 f32 = 7; fixed64 f64 = 8; sfixed32 sf32 = 9; sfixed64 sf64 = 10; float fl = 11; double db = 12;
  bool b = 13; string s = 14; bytes by = 15; Color color = 16; repeated Color colors = 17;
  Inner inner = 18; repeated Inner inners = 19; map<string, int64> by_name = 20; map<int64, Inner> by_id = 21;
  map<bool, string> by_flag = 22;
  oneof choice { string text = 23; int32 number = 24; Inner picked = 27; }
  optional int32 maybe = 25;
  repeated int64 packed = 26;
  repeated fixed32 fixeds = 28; repeated double reals = 29; repeated string names = 30;
  repeated sint32 zigzags = 31; map<int32, Color> color_by_id = 32;
  repeated Wide wides = 33; int32 far = 536870911;
}
)";

// A proto2 type reached from a proto3 one: required fields and closed enums are the reflection
// path's to keep.
const char* const kLegacyProto = R"(
syntax = "proto2";
package legacy;
message Old { enum Mode { ON = 1; OFF = 2; } required int32 id = 1; optional Mode mode = 2; }
)";
// The import finds the proto2 file by the name SetUp gives it, so the two strings must stay equal.
const char* const kHolderProto = R"(
syntax = "proto3";
package holder;
import "legacy.proto";
message Holder { legacy.Old old = 1; int32 n = 2; }
)";

// The wire type fills the low three bits of a tag. Values 6 and 7 fit there too but have no
// meaning on the wire, so the refusal cases write them as bare numbers.
constexpr int kVarint = 0;
constexpr int kFixed64 = 1;
constexpr int kBytes = 2;
constexpr int kStartGroup = 3;
constexpr int kEndGroup = 4;
constexpr int kFixed32 = 5;

// Writes seven bits per byte, lowest first, with the top bit set on every byte but the last. 300
// gives 0xAC 0x02: its low seven bits are 0x2C, marked as continued, and 300 >> 7 is 2. Zero still
// yields one byte. The result is always the shortest form, so overlong varints have to be spelled
// out with Raw.
std::string Varint(uint64_t value) {
    std::string out;
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
    return out;
}

// Field 26 as a varint is 26 << 3 = 208, written 0xD0 0x01. Neither the number nor the wire type
// is checked, which lets the cases build field number zero and wire types 6 and 7.
std::string Tag(uint32_t number, int wireType) {
    return Varint((uint64_t{number} << 3) | static_cast<uint64_t>(wireType));
}

// The value goes out as it is given. For sint fields the caller passes the zigzag number, so 1
// reads as -1, and a negative int32 is passed as its 64-bit sign-extended form.
std::string Field(uint32_t number, uint64_t value) {
    return Tag(number, kVarint) + Varint(value);
}

// The length counts the payload's bytes, so nested messages are built by wrapping the finished
// inner bytes. Delimited(18, Field(1, 1)) is 0x92 0x01 for the tag, 0x02 for the length, then 0x08
// 0x01. A length that disagrees with its payload must be put together by hand from Tag and Varint.
std::string Delimited(uint32_t number, const std::string& payload) {
    return Tag(number, kBytes) + Varint(payload.size()) + payload;
}

// The size is explicit because many of the literals contain zero bytes, where building a string
// from the bare pointer would stop.
std::string Raw(const char* bytes, size_t size) {
    return std::string(bytes, size);
}

class LuaWireDecoderTest : public ::testing::Test {
  protected:
    // Registration has to come first: both pb.decode and Type look message types up by name in
    // what it registers. The Lua assert turns a failed registration into a script error instead of
    // leaving later cases to fail for an unclear reason.
    void SetUp() override {
        lua.SetGlobalBytes("probe_set", DescriptorSetFromSources({{"probe.proto", kProbeProto},
                                                                  {"legacy.proto", kLegacyProto},
                                                                  {"holder.proto", kHolderProto}}));
        lua.Run("pb = require 'protobuf.c' assert(pb.register(probe_set))");
    }

    // Takes the descriptor from the pool that belongs to this Lua state, so the oracle works on
    // the same registered schema as the script's pb.decode.
    const google::protobuf::Descriptor& Type(const char* name) {
        return platform::LuaProtobuf::PoolOf(lua.L()).MessageType(name);
    }

    LuaTestState lua;
};

// One input with its expected outcome. The two pointers are borrowed, so the text behind them must
// live until the case has been run.
struct ByteCase {
    const char* what;
    std::string bytes;
    // A Lua expression on the decoded table `m` that must be true; nullptr when the bytes are refused.
    const char* check;
};

// Runs one case in two steps. Agreement with the reflection path alone would miss a mistake shared
// by both, so the value or the refusal is also checked against what the case itself states.
void ExpectCase(LuaTestState& lua, const google::protobuf::Descriptor& type, const ByteCase& c) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LuaDecodeOracle::Compare(lua.L(), type, c.bytes), "");
    lua.SetGlobalBytes("bytes", c.bytes);
    if (c.check == nullptr) {
        // A refusal is two results, nil and the reason. The count is asserted before the stack is
        // read because indexes 1 and 2 mean nothing if fewer values came back.
        ASSERT_EQ(lua.Run("return pb.decode('" + type.full_name() + "', bytes)"), 2);
        EXPECT_TRUE(lua_isnil(lua.L(), 1));
        EXPECT_EQ(std::string(lua_tostring(lua.L(), 2)),
                  "cannot decode " + type.full_name() + ": malformed bytes");
        return;
    }
    // The assert in the script makes an unexpected refusal fail with the decoder's own reason,
    // instead of an error about indexing nil in the check.
    EXPECT_TRUE(
        lua.RunForBool("local m = assert(pb.decode('" + type.full_name() + "', bytes)) return " + c.check))
        << c.check;
}

TEST_F(LuaWireDecoderTest, ReadsWhatTheWireAllowsBeyondTheEncodersForm) {
    // The merge cases look for this 1 afterwards: it survives when two pieces of a message are
    // merged, and reads as 0 when the later piece replaced the earlier.
    const std::string innerV1 = Field(1, 1);
    // Some expected numbers need working out. The overlong case spells the tag byte 8 (field 1,
    // varint) in five bytes and the value 3 in ten. The wrong-wire-type case expects 13 bytes back
    // because its four fields, all kept as unknown, take 3 + 2 + 5 + 3. In the unknown-field case
    // the padded value 0x81 0x80 0x00 must come back as the single byte 1. Cases with nullptr must
    // be refused whole, even where valid fields come before the bad bytes.
    const ByteCase cases[] = {
        {"unpacked repeated numbers", Field(26, 1) + Field(26, 2), "#m.packed == 2 and m.packed[2] == 2"},
        {"packed and unpacked runs of one list",
         Delimited(26, Varint(1) + Varint(300)) + Field(26, 7) + Delimited(26, ""),
         "#m.packed == 3 and m.packed[2] == 300 and m.packed[3] == 7"},
        {"packed enums with a number that has no name", Delimited(17, Varint(2) + Varint(9)),
         "m.colors[1] == 'BLUE' and m.colors[2] == 9 and #m.colors == 2"},
        {"packed fixed-width and zigzag lists",
         Delimited(28, Raw("\x01\x00\x00\x00\xff\xff\xff\xff", 8)) + Delimited(31, Varint(3) + Varint(4)) +
             Tag(29, kFixed64) + Raw("\x00\x00\x00\x00\x00\x00\xf0\x3f", 8),
         "m.fixeds[1] == 1 and m.fixeds[2] == 4294967295 and m.zigzags[1] == -2 and m.zigzags[2] == 2 "
         "and m.reals[1] == 1.0"},
        {"a singular field repeated: the last one wins",
         Field(1, 5) + Delimited(14, "first") + Field(1, 6) + Delimited(14, "last"),
         "m.i32 == 6 and m.s == 'last'"},
        {"an explicit zero reads as the default", Field(1, 0) + Field(13, 0), "m.i32 == 0 and m.b == false"},
        {"a message field split in two is merged",
         Delimited(18, innerV1 + Delimited(3, Varint(4)) + Delimited(2, Field(1, 8))) +
             Delimited(18, Delimited(4, "n") + Field(3, 5) + Delimited(2, Delimited(3, Varint(9)))),
         "m.inner.v == 1 and m.inner.name == 'n' and #m.inner.list == 2 and m.inner.list[2] == 5 "
         "and m.inner.child.v == 8 and m.inner.child.list[1] == 9"},
        {"list elements are never merged", Delimited(19, innerV1) + Delimited(19, Delimited(4, "x")),
         "#m.inners == 2 and m.inners[1].name == '' and m.inners[2].v == 0"},
        {"a map value split inside its entry is merged",
         Delimited(21, Field(1, 7) + Delimited(2, innerV1) + Delimited(2, Delimited(4, "x"))),
         "m.by_id[7].v == 1 and m.by_id[7].name == 'x'"},
        {"a map key given twice: the last entry wins",
         Delimited(20, Delimited(1, "a") + Field(2, 1)) + Delimited(20, Delimited(1, "a") + Field(2, 2)),
         "m.by_name.a == 2"},
        {"map entries without key or value read their defaults",
         Delimited(21, "") + Delimited(32, Field(1, 3)) + Delimited(22, Delimited(2, "v")),
         "m.by_id[0].v == 0 and m.by_id[0].child == nil and m.color_by_id[3] == 'RED' and m.by_flag[false] "
         "== 'v'"},
        {"map entry with its value first and members of the wrong wire type",
         Delimited(20, Field(2, 4) + Tag(1, kFixed32) + Raw("abcd", 4) + Field(9, 1) + Delimited(1, "k")),
         "m.by_name.k == 4"},
        {"the last oneof member wins and clears the others",
         Delimited(23, "t") + Field(24, 3) + Delimited(27, innerV1) + Delimited(27, Delimited(4, "p")),
         "m.text == nil and m.number == nil and m.picked.v == 1 and m.picked.name == 'p'"},
        {"a oneof message set again after another member starts afresh",
         Delimited(27, innerV1) + Field(24, 3) + Delimited(27, Delimited(4, "p")),
         "m.number == nil and m.picked.v == 0 and m.picked.name == 'p'"},
        {"an optional scalar at zero is present", Field(25, 0), "m.maybe == 0"},
        {"the highest field number and enum numbers far apart",
         Field(536870911, 7) + Delimited(33, Varint(100000) + Varint(static_cast<uint64_t>(-5)) + Varint(7)),
         "m.far == 7 and m.wides[1] == 'W_FAR' and m.wides[2] == 'W_BELOW' and m.wides[3] == 7"},
        {"integers at their edges",
         Field(1, UINT64_MAX) + Field(3, UINT32_MAX) + Field(4, UINT64_MAX) + Field(5, 1) +
             Field(6, UINT64_MAX) + Tag(9, kFixed32) + Raw("\xff\xff\xff\xff", 4) + Tag(8, kFixed64) +
             Raw("\xff\xff\xff\xff\xff\xff\xff\xff", 8),
         "m.i32 == -1 and m.u32 == 4294967295 and m.u64 == -1 and m.s32 == -1 and m.s64 == math.mininteger "
         "and m.sf32 == -1 and m.f64 == -1"},
        {"an int32 given more than 32 bits keeps the low ones", Field(1, (uint64_t{1} << 40) | 5),
         "m.i32 == 5"},
        {"floats keep their sign and bits",
         Tag(11, kFixed32) + Raw("\x00\x00\x00\x80", 4) + Tag(12, kFixed64) +
             Raw("\x01\x00\x00\x00\x00\x00\xf8\x7f", 8),
         "math.type(m.fl) == 'float' and 1 / m.fl < 0 and m.db ~= m.db"},
        {"overlong varints and tags",
         Raw("\x88\x80\x80\x80\x00", 5) + Raw("\x83\x80\x80\x80\x80\x80\x80\x80\x80\x00", 10), "m.i32 == 3"},
        {"a tenth varint byte past 64 bits is dropped",
         Field(2, 0).substr(0, 1) + std::string(9, '\xff') + "\x7f", "m.i64 == -1"},
        {"unknown fields of every wire type are kept in their normal form",
         Tag(99, kVarint) + Raw("\x81\x80\x00", 3) + Tag(100, kFixed64) + "12345678" + Delimited(101, "abc") +
             Tag(102, kStartGroup) + Field(1, 5) + Tag(7, kStartGroup) + Tag(7, kEndGroup) +
             Tag(102, kEndGroup) + Tag(103, kFixed32) + "wxyz",
         "pb.encode('probe.Scalars', m) == '\\152\\6\\1\\161\\6' .. '12345678' .. '\\170\\6\\3abc' .. "
         "'\\179\\6\\8\\5\\59\\60\\180\\6' .. '\\189\\6wxyz'"},
        {"a known field with another wire type is an unknown field",
         Delimited(1, "x") + Field(14, 5) + Tag(13, kFixed32) + "abcd" + Delimited(3, Varint(7)),
         "m.i32 == 0 and m.s == '' and m.b == false and m.u32 == 0 and #pb.encode('probe.Scalars', m) == 13"},
        {"unknown fields inside a nested message stay with it",
         Delimited(18, innerV1 + Field(50, 1)) + Delimited(18, Field(51, 2)),
         "m.inner.v == 1 and pb.encode('probe.Inner', m.inner) == '\\8\\1\\144\\3\\1\\152\\3\\2'"},
        {"a string with valid UTF-8 and bytes with any",
         Delimited(14, "中文 ✓") + Delimited(15, Raw("\xff\x00", 2)),
         "m.s == '中文 ✓' and m.by == '\\255\\0'"},
        {"truncated varint", Field(1, 300).substr(0, 2), nullptr},
        {"truncated tag", Raw("\x80", 1), nullptr},
        {"eleven-byte varint", Tag(2, kVarint) + std::string(10, '\xff') + "\x01", nullptr},
        {"six-byte tag", Raw("\x88\x80\x80\x80\x80\x00\x01", 7), nullptr},
        {"length past the end", Tag(14, kBytes) + Varint(5) + "ab", nullptr},
        {"nested length past its parent", Delimited(18, Tag(4, kBytes) + Varint(10) + "ab") + "abcdefgh",
         nullptr},
        {"six-byte length", Tag(15, kBytes) + Raw("\x80\x80\x80\x80\x80\x00", 6), nullptr},
        {"packed fixed run of the wrong length", Delimited(28, "abc"), nullptr},
        {"packed varint run cut inside a value", Delimited(26, Raw("\x01\x80", 2)) + Field(1, 1), nullptr},
        {"fixed64 cut short", Tag(8, kFixed64) + "1234", nullptr},
        {"tag zero", Field(1, 1) + Raw("\x00", 1), nullptr},
        {"field number zero", Delimited(0, "x"), nullptr},
        {"end of a group that never started", Tag(40, kEndGroup), nullptr},
        {"group closed with another number", Tag(40, kStartGroup) + Tag(41, kEndGroup), nullptr},
        {"group never closed", Tag(40, kStartGroup) + Field(1, 1), nullptr},
        {"wire types 6 and 7", Tag(40, 6), nullptr},
        {"wire type 7", Tag(1, 7), nullptr},
        {"invalid UTF-8 in a string", Delimited(14, Raw("\xff", 1)), nullptr},
        {"overlong UTF-8 in a string", Delimited(14, Raw("\xc0\x80", 2)), nullptr},
        {"a UTF-16 surrogate in a string", Delimited(14, Raw("\xed\xa0\x80", 3)), nullptr},
        {"invalid UTF-8 in a list of strings", Delimited(30, "ok") + Delimited(30, Raw("\xfe", 1)), nullptr},
        {"invalid UTF-8 in a map key", Delimited(20, Delimited(1, Raw("\x80", 1))), nullptr},
        {"invalid UTF-8 in a nested message", Delimited(18, Delimited(4, Raw("\xe4\xb8", 2))), nullptr},
        {"end group inside a nested message", Delimited(18, Tag(5, kEndGroup)), nullptr},
        {"a malformed unknown group inside a map entry", Delimited(21, Tag(5, kStartGroup)), nullptr},
    };
    // The runtime logs every string it refuses for bad UTF-8.
    const google::protobuf::LogSilencer quiet;
    // A failed ASSERT inside ExpectCase leaves only that function, so the cases after it still run
    // and each failure carries its own label.
    for (const ByteCase& c : cases) {
        ExpectCase(lua, Type("probe.Scalars"), c);
    }
}

// The runtime allows a hundred nested messages (map entries and groups count too).
TEST_F(LuaWireDecoderTest, NestingStopsWhereTheRuntimeStops) {
    // The depth counts the levels inside the outermost message, which is itself not counted.
    struct Nesting {
        const char* what;
        uint32_t number;  // field of Inner that nests: 2 (child) or an unknown group
        int depth;
        bool decodes;
    };
    // Each kind is tried on both sides of the limit, since a count that is off by one would pass
    // at any other depth. Groups use a field number Inner does not have, so they show that
    // skipping unknown data is held to the limit too.
    const Nesting cases[] = {
        {"messages", 2, 100, true}, {"messages", 2, 101, false}, {"groups", 60, 99, true},
        {"groups", 60, 100, true},  {"groups", 60, 101, false},
    };
    for (const Nesting& c : cases) {
        // The innermost content is a plain v = 1, and each turn wraps everything built so far in
        // one more level. A group has no length, only a start and an end tag, and both must carry
        // the same number.
        std::string bytes = Field(1, 1);
        for (int i = 0; i < c.depth; ++i) {
            bytes = c.number == 2 ? Delimited(2, bytes)
                                  : Tag(c.number, kStartGroup) + bytes + Tag(c.number, kEndGroup);
        }
        const std::string what = std::string(c.what) + " " + std::to_string(c.depth) + " deep";
        // The label is kept in a named string because the case stores only a pointer to its
        // characters.
        ExpectCase(lua, Type("probe.Inner"), {what.c_str(), bytes, c.decodes ? "m ~= nil" : nullptr});
    }
    // In a map of messages the entry is one level and its value another.
    std::string inner = Field(1, 1);
    // After 98 wraps the levels add up to exactly the limit: 1 for the map entry, 1 for its value
    // and 98 children make 100. The second case below adds one child, reaches 101 and must be
    // refused. The entry carries no key, so the value is found under 0.
    for (int i = 0; i < 98; ++i) {
        inner = Delimited(2, inner);
    }
    ExpectCase(lua, Type("probe.Scalars"),
               {"map value 99 deep", Delimited(21, Delimited(2, inner)), "m.by_id[0] ~= nil"});
    ExpectCase(lua, Type("probe.Scalars"),
               {"map value 100 deep", Delimited(21, Delimited(2, Delimited(2, inner))), nullptr});
}

// Filling a table: carried fields replace members, defaults only fill nils, the caller's other
// members stay; refused bytes change nothing.
TEST_F(LuaWireDecoderTest, DecodeIntoATableKeepsTheReflectionRules) {
    // Field 1 is sent as an explicit zero on purpose. In proto3 that cannot be told from an absent
    // field, so it counts as a default and must not overwrite the 7 already in the table. Field 2
    // carries a real value and does replace its member.
    const std::string bytes = Field(1, 0) + Field(2, 9) + Delimited(17, Varint(1)) +
                              Delimited(18, Field(1, 4)) + Delimited(20, Delimited(1, "a") + Field(2, 1)) +
                              Field(99, 1);
    ASSERT_EQ(LuaDecodeOracle::Compare(lua.L(), Type("probe.Scalars"), bytes), "");
    lua.SetGlobalBytes("bytes", bytes);
    // The list and the inner message are replaced, not merged: colors shrinks from two elements to
    // one, and inner becomes a new table without the old member gone. Members the bytes do not
    // carry, such as packed and text, stay as the caller left them, while those that were nil get
    // defaults, so b is false and by_id an empty table.
    EXPECT_TRUE(lua.RunForBool(R"(
        local old_inner = {v = 1, gone = true}
        local t = {i32 = 7, i64 = 1, s = 'kept', colors = {'RED', 'RED'}, inner = old_inner, packed = {5},
                   text = 'stays', mine = true}
        local r = pb.decode('probe.Scalars', bytes, t)
        return r == t and t.i32 == 7 and t.i64 == 9 and t.s == 'kept' and #t.colors == 1
            and t.colors[1] == 'GREEN' and t.inner ~= old_inner and t.inner.v == 4 and t.inner.gone == nil
            and t.packed[1] == 5 and t.text == 'stays' and t.mine == true and t.b == false
            and t.by_name.a == 1 and next(t.by_id) == nil
    )"));
    // The single byte 8 is the tag of field 1 with no value after it. The nested next call asks
    // for a second member of t; nil shows that no defaults were filled in before the refusal.
    EXPECT_TRUE(lua.RunForBool(R"(
        local t = {i32 = 7}
        local r, reason = pb.decode('probe.Scalars', '\8', t)
        return r == nil and reason == 'cannot decode probe.Scalars: malformed bytes' and t.i32 == 7 and next(t, next(t)) == nil
    )"));
}

// A type that reaches a proto2 one is read by the reflection path, with its rules.
TEST_F(LuaWireDecoderTest, TypesReachingProto2AreLeftToTheReflectionPath) {
    // The bytes are empty, so the type alone decides the outcome. A caller must handle this answer
    // by taking the other path, and the stack check after it shows that nothing was pushed.
    EXPECT_EQ(platform::LuaWireDecoder(lua.L()).Push(Type("holder.Holder"), ""),
              platform::LuaWireDecoder::Outcome::NeedsReflection);
    EXPECT_EQ(lua_gettop(lua.L()), 0);
    // Mode has no value 7, and a closed enum does not accept an unnamed number, so mode reads as
    // nil where a proto3 enum would have given 7. The second case leaves out the required id. It
    // must stay last, because the message is read from the stack after the loop.
    const ByteCase cases[] = {
        {"required field present, closed enum value unknown",
         Delimited(1, Field(1, 3) + Field(2, 7)) + Field(2, 4),
         "m.old.id == 3 and m.old.mode == nil and m.n == 4"},
        {"required field missing", Delimited(1, Field(2, 1)), nullptr},
    };
    for (const ByteCase& c : cases) {
        EXPECT_EQ(LuaDecodeOracle::Compare(lua.L(), Type("holder.Holder"), c.bytes), "") << c.what;
        lua.SetGlobalBytes("bytes", c.bytes);
        // Success returns the table alone; refusal returns nil and a reason.
        ASSERT_EQ(lua.Run("return pb.decode('holder.Holder', bytes)"), c.check == nullptr ? 2 : 1) << c.what;
    }
    EXPECT_NE(std::string(lua_tostring(lua.L(), 2))
                  .find("cannot decode holder.Holder: missing required fields old.id"),
              std::string::npos)
        << lua_tostring(lua.L(), 2);
    // The loop checked only how many results came back, so the first case is decoded once more to
    // look at its values.
    lua.SetGlobalBytes("bytes", cases[0].bytes);
    EXPECT_TRUE(
        lua.RunForBool(std::string("local m = pb.decode('holder.Holder', bytes) return ") + cases[0].check));
}

}  // namespace
}  // namespace slg::test
