// Tests of the "protobuf.c" Lua module against a probe schema, checked through the runtime in C++.
#include "support/LuaTestState.h"
#include "support/ProtoTestSchema.h"

#include "platform/lua/LuaModules.h"
#include "platform/lua/ProtoSchemaPool.h"

#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/stubs/logging.h>
#include <google/protobuf/text_format.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace slg::test {
namespace {

namespace pb = google::protobuf;

// Checks a Lua protobuf module against the C++ protobuf runtime, so that neither side is judged by
// its own output. One descriptor set built from this schema is registered in a Lua state and also
// loaded into a separate C++ pool. Bytes encoded in Lua are read back as text by C++, and bytes
// written by C++ are decoded in Lua, with each fixture test starting after the schema is
// registered. The tests outside the fixture create their own Lua states, because they check
// registration itself and module loading.
const char* const kProbeProto = R"(
syntax = "proto3";
package probe;
enum Color { RED = 0; GREEN = 1; BLUE = 2; }
message Inner { int32 v = 1; Inner child = 2; }
message Scalars {
  int32 i32 = 1; int64 i64 = 2; uint32 u32 = 3; uint64 u64 = 4; sint32 s32 = 5; sint64 s64 = 6;
  fixed32 f32 = 7; fixed64 f64 = 8; sfixed32 sf32 = 9; sfixed64 sf64 = 10; float fl = 11; double db = 12;
  bool b = 13; string s = 14; bytes by = 15; Color color = 16; repeated Color colors = 17;
  Inner inner = 18; repeated Inner inners = 19; map<string, int64> by_name = 20; map<int64, Inner> by_id = 21;
  map<bool, string> by_flag = 22;
  oneof choice { string text = 23; int32 number = 24; }
  optional int32 maybe = 25;
  repeated int64 packed = 26;
}
)";

// The same schema on the C++ side: an independent pool from the same descriptor set.
class CppProbe {
  public:
    // BuildFile needs a file's imports to be in the pool already, so a set given here must list
    // dependencies first. The probe schema has no imports, so its single file meets this.
    explicit CppProbe(const std::string& setBytes) : factory_(&pool_) {
        pb::FileDescriptorSet set;
        set.ParseFromString(setBytes);
        for (const auto& file : set.file()) {
            pool_.BuildFile(file);
        }
    }
    // A parse failure is recorded with EXPECT, which does not stop the test, so the caller still
    // gets a message holding whatever was read.
    std::unique_ptr<pb::Message> Parse(const std::string& type, const std::string& bytes) {
        auto message = New(type);
        EXPECT_TRUE(message->ParseFromString(bytes));
        return message;
    }
    // Text form makes the comparison independent of the order in which Lua wrote the map entries:
    // fields print by number and map entries sorted by key. Fields the schema does not know print
    // as bare numbers, such as "99: 42".
    std::string Text(const std::string& type, const std::string& bytes) {
        std::string text;
        pb::TextFormat::PrintToString(*Parse(type, bytes), &text);
        return text;
    }
    // Produces the reference bytes: they come from the C++ runtime alone, so a decoding test does
    // not depend on the Lua encoder.
    std::string FromText(const std::string& type, const std::string& text) {
        auto message = New(type);
        EXPECT_TRUE(pb::TextFormat::ParseFromString(text, message.get()));
        return message->SerializeAsString();
    }

  private:
    // The type must be a full name present in the pool, such as probe.Scalars, because the lookup
    // gives null for an unknown one and the result is used directly. The caller owns the new
    // message, which must be destroyed before the factory that made its prototype.
    std::unique_ptr<pb::Message> New(const std::string& type) {
        return std::unique_ptr<pb::Message>(factory_.GetPrototype(pool_.FindMessageTypeByName(type))->New());
    }
    // Declared before the factory, which keeps a pointer to it: members are built in this order
    // and destroyed in reverse, so the pool outlives the factory.
    pb::DescriptorPool pool_;
    pb::DynamicMessageFactory factory_;
};

class LuaProtobufTest : public ::testing::Test {
  protected:
    // The cpp member is built from the set member, which works because set is declared first;
    // member order, not the order written here, decides.
    LuaProtobufTest() : set(DescriptorSetFromSources({{"probe.proto", kProbeProto}})), cpp(set) {}

    // Runs before each test and leaves pb as a Lua global, which later chunks use without
    // requiring the module again. The assert turns a nil or false result from register into a Lua
    // error.
    void SetUp() override {
        lua.SetGlobalBytes("probe_set", set);
        lua.Run("pb = require 'protobuf.c' assert(pb.register(probe_set))");
    }

    // The argument is Lua source for a table, pasted into the chunk, not data. Backslashes meant
    // for Lua must therefore be doubled in an ordinary C++ literal: '\\0\\255' reaches Lua as
    // '\0\255', two bytes.
    std::string LuaEncode(const std::string& table) {
        return lua.RunForString("return pb.encode('probe.Scalars', " + table + ")");
    }

    // Must stay ahead of cpp, whose constructor reads it.
    std::string set;
    CppProbe cpp;
    LuaTestState lua;
};

struct EncodeCase {
    const char* table;
    const char* text;  // the C++ runtime's text form of the bytes
};

TEST_F(LuaProtobufTest, EncodesEveryFieldKindAsTheRuntimeReadsIt) {
    // Lua integers are signed 64-bit, so u64 = -1 stands for the same bits as
    // 18446744073709551615. 9007199254740993 is 2^53 + 1, which a double cannot hold, so that case
    // fails if the text is converted through a float. The number and maybe fields are written even
    // at 0 because a oneof member and an optional field track presence, while i32 = 0 in the last
    // case is dropped. Enum value 9 has no name and is still kept.
    const EncodeCase cases[] = {
        {"{i32 = -5, i64 = math.maxinteger, u32 = 4294967295, s32 = -2, s64 = math.mininteger}",
         "i32: -5\ni64: 9223372036854775807\nu32: 4294967295\ns32: -2\ns64: -9223372036854775808\n"},
        {"{u64 = -1, f32 = 7, f64 = 8, sf32 = -9, sf64 = -10}",
         "u64: 18446744073709551615\nf32: 7\nf64: 8\nsf32: -9\nsf64: -10\n"},
        {"{fl = 0.5, db = 0.1, b = true}", "fl: 0.5\ndb: 0.1\nb: true\n"},
        {"{i64 = '9007199254740993', u64 = '18446744073709551615', i32 = 3.0}",
         "i32: 3\ni64: 9007199254740993\nu64: 18446744073709551615\n"},
        {"{s = '中文', by = '\\0\\255'}", "s: \"\\344\\270\\255\\346\\226\\207\"\nby: \"\\000\\377\"\n"},
        {"{color = 'BLUE', colors = {'GREEN', 2, 9}}",
         "color: BLUE\ncolors: GREEN\ncolors: BLUE\ncolors: 9\n"},
        {"{inner = {v = 1, child = {v = 2}}, inners = {{v = 3}, {}}}",
         "inner {\n  v: 1\n  child {\n    v: 2\n  }\n}\ninners {\n  v: 3\n}\ninners {\n}\n"},
        {"{by_name = {b = 2, a = 1}, by_id = {[7] = {v = 70}}, by_flag = {[true] = 'yes'}}",
         "by_name {\n  key: \"a\"\n  value: 1\n}\nby_name {\n  key: \"b\"\n  value: 2\n}\n"
         "by_id {\n  key: 7\n  value {\n    v: 70\n  }\n}\nby_flag {\n  key: true\n  value: \"yes\"\n}\n"},
        {"{number = 0, maybe = 0, packed = {1, -1}}", "number: 0\nmaybe: 0\npacked: 1\npacked: -1\n"},
        // Defaults are not written; unknown members and the JSON null sentinel are ignored.
        {"{i32 = 0, s = '', b = false, color = 'RED', extra = 'ignored', inner = require('rapidjson').null}",
         ""},
    };
    // The table source is printed on failure to tell the cases apart, and EXPECT lets the
    // remaining cases run.
    for (const EncodeCase& c : cases) {
        EXPECT_EQ(cpp.Text("probe.Scalars", LuaEncode(c.table)), c.text) << c.table;
    }
}

struct MismatchCase {
    const char* table;
    // Compared as a substring, so any text around it in the raised error does not matter.
    const char* error;
};

TEST_F(LuaProtobufTest, TypeMismatchesRaiseErrorsNamingTheField) {
    // The path in the message grows with nesting: list elements add their 1-based position, as in
    // inners[1], and map entries add their key, as in by_id[1].v. A key of the wrong type is
    // itself shown in the brackets, as in by_id[k]. 2147483648 is 2^31, one above the largest
    // int32.
    const MismatchCase cases[] = {
        {"{i32 = 'abc'}", "probe.Scalars.i32: integer expected, got string 'abc'"},
        {"{i32 = 1.5}", "probe.Scalars.i32: integer expected, got number"},
        {"{i32 = 2147483648}", "probe.Scalars.i32: 2147483648 is out of range for int32"},
        {"{u32 = -1}", "probe.Scalars.u32: -1 is out of range for uint32"},
        {"{b = 1}", "probe.Scalars.b: boolean expected, got number"},
        {"{db = {}}", "probe.Scalars.db: number expected, got table"},
        {"{s = {}}", "probe.Scalars.s: string expected, got table"},
        {"{s = '\\255'}", "probe.Scalars.s: text is not valid UTF-8"},
        {"{color = 'PURPLE'}", "probe.Scalars.color: 'PURPLE' is not a value of probe.Color"},
        {"{inner = 5}", "probe.Scalars.inner: table expected, got number"},
        {"{inners = {1}}", "probe.Scalars.inners[1]: table expected, got number"},
        {"{colors = 'RED'}", "probe.Scalars.colors: table (list) expected, got string"},
        {"{by_id = {[1] = {v = 'x'}}}", "probe.Scalars.by_id[1].v: integer expected, got string 'x'"},
        {"{by_id = {k = {}}}", "probe.Scalars.by_id[k]: integer expected, got string 'k'"},
    };
    for (const MismatchCase& c : cases) {
        const std::string error =
            lua.RunForError(std::string("return pb.encode('probe.Scalars', ") + c.table + ")");
        EXPECT_NE(error.find(c.error), std::string::npos) << c.table << " gave: " << error;
    }
    // An unknown type name raises an error rather than returning nil, even with an empty table.
    EXPECT_NE(lua.RunForError("return pb.encode('probe.Nope', {})").find("unknown message type 'probe.Nope'"),
              std::string::npos);
    // The table contains itself, so only a depth limit can end the encoding; without one the
    // recursion would have no end.
    EXPECT_NE(lua.RunForError("local t = {} t.child = t return pb.encode('probe.Inner', t)")
                  .find("nesting is too deep"),
              std::string::npos);
}

TEST_F(LuaProtobufTest, DecodesValuesExactlyWithEnumNamesAndDefaults) {
    // The input covers values that are easily damaged: integers beyond 2^53, a zero byte inside
    // bytes, an enum number without a name, an empty nested message and a false map key.
    lua.SetGlobalBytes("bytes", cpp.FromText("probe.Scalars", R"(
        i64: 9007199254740993 u64: 18446744073709551615 fl: 0.25 s: "中文" by: "\000\377"
        color: BLUE colors: [GREEN, 9] inner { v: 1 } inners { v: 2 } inners { }
        by_name { key: "a" value: -3 } by_id { key: 5 value { v: 50 } } by_flag { key: false value: "no" }
        packed: [4, 5])"));
    lua.Run("m = assert(pb.decode('probe.Scalars', bytes))");
    EXPECT_EQ(lua.RunForInteger("return m.i64"), 9007199254740993LL);
    // The largest uint64 has all 64 bits set, which as a signed Lua integer is -1.
    EXPECT_EQ(lua.RunForInteger("return m.u64"), -1);
    // 0.25 is exact in single precision, so plain equality is valid here.
    EXPECT_TRUE(lua.RunForBool("return m.fl == 0.25 and math.type(m.fl) == 'float' and m.by == '\\0\\255'"));
    EXPECT_EQ(lua.RunForString("return m.s"), "中文");
    // Enum value 9 has no name and comes back as a number. The joined text also proves its
    // subtype, since a float would print as 9.0.
    EXPECT_EQ(lua.RunForString(
                  "return m.color .. ' ' .. m.colors[1] .. ' ' .. math.type(m.colors[2]) .. m.colors[2]"),
              "BLUE GREEN integer9");
    // A nested message follows the same default rules: the empty second element of inners reads v
    // as 0, while the absent child message is nil.
    EXPECT_TRUE(lua.RunForBool(R"(return m.inner.v == 1 and m.inner.child == nil and #m.inners == 2
        and m.inners[1].v == 2 and m.inners[2].v == 0 and m.by_name.a == -3 and m.by_id[5].v == 50
        and m.by_flag[false] == 'no' and m.packed[2] == 5)"));
    // Fields the bytes do not carry read as their defaults, except messages and tracked presence.
    EXPECT_TRUE(lua.RunForBool(R"(
        local e = pb.decode('probe.Scalars', '')
        return e.i32 == 0 and math.type(e.i32) == 'integer' and e.s == '' and e.b == false
            and e.color == 'RED' and next(e.colors) == nil and next(e.by_id) == nil and e.inner == nil
            and e.text == nil and e.number == nil and e.maybe == nil and e.db == 0.0
    )"));
}

TEST_F(LuaProtobufTest, DecodeAndEncodeRoundTripKeepsUnknownFields) {
    // Field 99 (varint), field 100 (bytes) at the top and field 9 inside a nested message are
    // unknown to the schema.
    const std::string nestedInner = std::string("\x92\x01\x04\x08\x02\x48\x07", 7);
    // The tag is the field number times 8 plus the wire type. 0x98 0x06 is 24 + 6 * 128 = 792 = 99
    // * 8, a varint with value 42; 0xa2 0x06 is 802 = 100 * 8 + 2, followed by length 2 and two
    // bytes. In the nested message 0x48 is 72 = 9 * 8, with value 7. Explicit lengths are needed
    // because the data holds a zero byte, where a plain literal would end.
    const std::string unknownTail = std::string("\x98\x06\x2a", 3) + std::string("\xa2\x06\x02\x00\x01", 5);
    // Known fields stand in number order with the unknown ones last at each level, so the
    // re-encoded bytes can be compared exactly.
    const std::string withUnknown = std::string("\x08\x01", 2) + nestedInner + unknownTail;
    // Confirms through the C++ runtime that the handwritten bytes mean what the test assumes;
    // ASSERT stops here if not, since the later comparisons would prove nothing.
    ASSERT_EQ(cpp.Text("probe.Scalars", withUnknown),
              "i32: 1\ninner {\n  v: 2\n  9: 7\n}\n99: 42\n100: \"\\000\\001\"\n");
    lua.SetGlobalBytes("bytes", withUnknown);
    EXPECT_EQ(lua.RunForString("return pb.encode('probe.Scalars', pb.decode('probe.Scalars', bytes))"),
              withUnknown);
    EXPECT_EQ(
        lua.RunForString(
            "local m = pb.decode('probe.Scalars', bytes) m.i32 = 3 return pb.encode('probe.Scalars', m)"),
        std::string("\x08\x03", 2) + nestedInner + unknownTail);
    // The kept bytes are no member a script sees by name or a JSON encoder writes.
    EXPECT_EQ(lua.RunForString("return require('rapidjson').encode(pb.decode('probe.Inner', '\\72\\7'))"),
              R"({"v":0})");
}

TEST_F(LuaProtobufTest, BadBytesGiveNilAndAReason) {
    // The runtime logs the invalid UTF-8 case itself; the result is what matters here.
    const google::protobuf::LogSilencer quiet;
    // The four inputs are a tag without its value, a length of 5 with only two bytes behind it, a
    // varint that never ends, and field 14 (a string) holding the byte 0xff, which is not UTF-8.
    // The second literal is split because "\x05ab" would be read as one long hex escape.
    for (const std::string& bytes : {std::string("\x08", 1),
                                     std::string("\x0a\x05"
                                                 "ab",
                                                 4),
                                     std::string("\xff\xff\xff", 3), std::string("\x72\x01\xff", 3)}) {
        lua.SetGlobalBytes("bytes", bytes);
        // Two results mean nil plus a message, not a raised error. The checks below read them at
        // stack indexes 1 and 2.
        ASSERT_EQ(lua.Run("return pb.decode('probe.Scalars', bytes)"), 2);
        EXPECT_TRUE(lua_isnil(lua.L(), 1));
        EXPECT_NE(std::string(lua_tostring(lua.L(), 2)).find("cannot decode probe.Scalars"),
                  std::string::npos);
    }
}

TEST_F(LuaProtobufTest, DecodeIntoATableReplacesCarriedFieldsOnly) {
    lua.SetGlobalBytes("bytes", cpp.FromText("probe.Scalars", "i32: 4 colors: [BLUE]"));
    // The two old colors are replaced by the single decoded one, not extended to three. The text
    // field s keeps its value although the bytes lack it, and b, absent from both, is filled with
    // its default.
    EXPECT_TRUE(lua.RunForBool(R"(
        local t = {i32 = 1, s = 'kept', colors = {'RED', 'RED'}, mine = true}
        local r = pb.decode('probe.Scalars', bytes, t)
        return r == t and t.i32 == 4 and t.s == 'kept' and #t.colors == 1 and t.colors[1] == 'BLUE'
            and t.mine == true and t.b == false
    )"));
}

TEST_F(LuaProtobufTest, JsonFormBothWays) {
    lua.SetGlobalBytes(
        "bytes",
        cpp.FromText("probe.Scalars", "i64: 9007199254740993 color: GREEN by_name { key: \"a\" value: 1 }"));
    // The same call takes serialized bytes here and a decoded table below, and both must give
    // identical JSON.
    const std::string fromBytes = lua.RunForString("return pb.tojson('probe.Scalars', bytes)");
    const std::string fromTable =
        lua.RunForString("return pb.tojson('probe.Scalars', pb.decode('probe.Scalars', bytes))");
    EXPECT_EQ(fromBytes, fromTable);
    // Schema field names, defaults written, 64-bit integers as texts (the protobuf JSON mapping).
    EXPECT_NE(fromBytes.find(R"("i64":"9007199254740993")"), std::string::npos) << fromBytes;
    EXPECT_NE(fromBytes.find(R"("color":"GREEN")"), std::string::npos) << fromBytes;
    EXPECT_NE(fromBytes.find(R"("by_name":{"a":"1"})"), std::string::npos) << fromBytes;
    EXPECT_NE(fromBytes.find(R"("i32":0)"), std::string::npos) << fromBytes;

    lua.SetGlobalBytes("json", fromBytes);
    // Defaults written into the JSON disappear again on encoding, so the bytes match the original.
    // The map has a single entry because the order of several entries in serialized bytes is not
    // fixed.
    EXPECT_EQ(
        lua.RunForString("return pb.encode('probe.Scalars', assert(pb.fromjson('probe.Scalars', json)))"),
        cpp.FromText("probe.Scalars", "i64: 9007199254740993 color: GREEN by_name { key: \"a\" value: 1 }"));
    EXPECT_NE(lua.RunForString("return pb.tojson('probe.Inner', {v = 1}, {pretty = true})").find('\n'),
              std::string::npos);

    // Text that cannot become the field's type gives nil and a reason, as bad bytes do in decode.
    ASSERT_EQ(lua.Run("return pb.fromjson('probe.Scalars', '{\"i32\": \"x\"}')"), 2);
    EXPECT_TRUE(lua_isnil(lua.L(), 1));
    EXPECT_NE(std::string(lua_tostring(lua.L(), 2)).find("cannot read probe.Scalars from JSON"),
              std::string::npos);
}

const char* const kBaseProto = R"(syntax = "proto3"; package dep; message Base { int32 id = 1; })";
const char* const kUserProto =
    R"(syntax = "proto3"; package dep; import "base.proto"; message User { Base base = 1; })";

TEST(LuaProtobufRegistrationTest, RegistersInAnyOrderIgnoresDuplicatesAndRefusesConflicts) {
    LuaTestState lua;
    // Dependent file first: the pool still builds it after its dependency.
    const std::string both =
        DescriptorSetFromSources({{"user.proto", kUserProto}, {"base.proto", kBaseProto}});
    platform::RegisterProtoDescriptorSet(lua.L(), both);
    // The second registration has identical contents and must pass without an exception.
    platform::RegisterProtoDescriptorSet(lua.L(), both);
    lua.Run("pb = require 'protobuf.c'");
    // The leading dot marks a fully qualified name and is accepted. The expected bytes are field 1
    // with length 2, holding field 1 = 1. Schemas registered from C++ are visible to a module
    // required afterwards.
    EXPECT_EQ(lua.RunForString("return pb.encode('.dep.User', {base = {id = 1}})"),
              std::string("\x0a\x02\x08\x01", 4));

    // Same file name and message as before, but id is now a string, so accepting it would change
    // the meaning of a type already in use.
    const std::string conflicting = DescriptorSetFromSources(
        {{"base.proto", R"(syntax = "proto3"; package dep; message Base { string id = 1; })"}});
    // The C++ entry point reports the conflict as an exception, while the Lua function below turns
    // it into a Lua error.
    EXPECT_THROW(platform::RegisterProtoDescriptorSet(lua.L(), conflicting), platform::ProtoSchemaError);
    lua.SetGlobalBytes("conflicting", conflicting);
    EXPECT_NE(lua.RunForError("pb.register(conflicting)").find("already registered with other contents"),
              std::string::npos);

    // A second state is needed because the first already knows base.proto; the error also shows
    // that registrations are not shared between states.
    LuaTestState fresh;
    fresh.SetGlobalBytes("user_only", DescriptorSetFromSources({{"user.proto", kUserProto}}));
    EXPECT_NE(
        fresh.RunForError("require('protobuf.c').register(user_only)").find("missing dependency base.proto"),
        std::string::npos);
    EXPECT_NE(fresh.RunForError("require('protobuf.c').register('garbage')")
                  .find("not a serialized FileDescriptorSet"),
              std::string::npos);
}

TEST(LuaModulesTest, AllThreeModulesLoadThroughRequire) {
    LuaTestState lua;
    // Looks at package.preload before any require, so it sees the loaders themselves, not modules
    // already loaded.
    EXPECT_EQ(
        lua.RunForString("return type(package.preload['lpeg']) .. type(package.preload['rapidjson']) .. "
                         "type(package.preload['protobuf.c'])"),
        "functionfunctionfunction");
    EXPECT_EQ(lua.RunForString("return require('lpeg').version()"), "1.0.2");
    // A pattern with captures: comma-separated numbers into a list.
    EXPECT_EQ(lua.RunForString(R"(
        local lpeg = require 'lpeg'
        local number = lpeg.C(lpeg.R('09') ^ 1) / tonumber
        local list = lpeg.Ct(number * (',' * number) ^ 0) * -1
        local t = list:match('10,20,3')
        return #t .. ':' .. t[1] + t[2] + t[3] .. ':' .. tostring(list:match('1,,2'))
    )"),
              "3:33:nil");
    EXPECT_TRUE(lua.RunForBool("return require('rapidjson') == require('rapidjson')"));
}

}  // namespace
}  // namespace slg::test
