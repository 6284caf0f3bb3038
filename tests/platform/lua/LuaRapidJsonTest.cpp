// Tests of the "rapidjson" Lua module: encoding rules, decoding, markers, errors and files.
#include "support/LuaTestState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace slg::test {
namespace {

// Checks a Lua JSON module by running short Lua chunks and comparing the results in C++. Each test
// gets a new Lua state with the module in the global json, which the chunks share. The tests
// separate two ways of failing: encoding raises a Lua error, while decoding and loading return nil
// and a message. Much of the rest concerns whether a table counts as a list or an object, since
// Lua itself has one table type for both.
class LuaRapidJsonTest : public ::testing::Test {
  protected:
    void SetUp() override { lua.Run("json = require 'rapidjson'"); }

    // Both arguments are Lua source pasted into the chunk, so the default "nil" passes a literal
    // nil as the options.
    std::string Encode(const std::string& luaValue, const std::string& options = "nil") {
        return lua.RunForString("return json.encode(" + luaValue + ", " + options + ")");
    }

    LuaTestState lua;
};

struct EncodeCase {
    const char* value;
    // Lua source for the options table, or "nil" for none.
    const char* options;
    const char* json;
};

TEST_F(LuaRapidJsonTest, EncodesValuesByTheCommonRules) {
    // An unmarked empty table becomes {} unless the option says otherwise, while a table marked
    // with json.array or json.object keeps its kind whatever the option. A small gap is filled
    // with null, as in {1, nil, 3}. With a string key beside list items, an unmarked table is an
    // object and loses the items; a marked array loses the string key instead. Objects with
    // several keys need sort_keys here because Lua's own key order is unspecified.
    const EncodeCase cases[] = {
        {"{1, 2, 3}", "nil", "[1,2,3]"},
        {"{a = 1}", "nil", R"({"a":1})"},
        {"{}", "nil", "{}"},
        {"{}", "{empty_table_as_array = true}", "[]"},
        {"{a = 1}", "{empty_table_as_array = true}", R"({"a":1})"},
        {"json.array()", "nil", "[]"},
        {"json.object({})", "{empty_table_as_array = true}", "{}"},
        {"{1.5, 2.0, 3}", "nil", "[1.5,2.0,3]"},
        {"{math.maxinteger, math.mininteger}", "nil", "[9223372036854775807,-9223372036854775808]"},
        {"json.null", "nil", "null"},
        {"{json.null, false}", "nil", "[null,false]"},
        {"{1, nil, 3}", "nil", "[1,null,3]"},
        // Too sparse for a list: an object, whose non-string keys are skipped.
        {"{[1] = 1, [10] = 2}", "nil", "{}"},
        {"{1, 2, x = 3}", "nil", R"({"x":3})"},
        {R"('中文 "q"\n')", "nil", R"("中文 \"q\"\n")"},
        {"{b = 1, a = {d = 1, c = 2}}", "{sort_keys = true}", R"({"a":{"c":2,"d":1},"b":1})"},
        {"{a = {1, 2}}", "{pretty = true}", "{\n    \"a\": [\n        1,\n        2\n    ]\n}"},
        {"json.array({1, 2, n = 5})", "nil", "[1,2]"},
    };
    for (const EncodeCase& c : cases) {
        EXPECT_EQ(Encode(c.value, c.options), c.json) << c.value << " with " << c.options;
    }
}

TEST_F(LuaRapidJsonTest, DecodesIntegersFloatsNullAndText) {
    lua.Run(R"(
        v = json.decode('[1, 2.0, -3, 9223372036854775807, -9223372036854775808, 1e2, null, "中文\\u00e9", true, {"k": null}]')
    )");
    // A fraction or an exponent makes a float even when the value is whole, so 2.0 and 1e2 are
    // floats and 1 stays an integer.
    EXPECT_EQ(lua.RunForString("return math.type(v[1]) .. ' ' .. math.type(v[2]) .. ' ' .. math.type(v[6])"),
              "integer float float");
    // The two 64-bit limits are compared exactly, so a detour through a double would show.
    EXPECT_EQ(lua.RunForInteger("return v[4]"), std::numeric_limits<lua_Integer>::max());
    EXPECT_EQ(lua.RunForInteger("return v[5]"), std::numeric_limits<lua_Integer>::min());
    // Null is stored as the json.null value rather than nil, which would drop the key k and leave
    // a hole in the list, making its length of 10 unreliable.
    EXPECT_TRUE(lua.RunForBool("return v[7] == json.null and v[10].k == json.null and #v == 10"));
    EXPECT_EQ(lua.RunForString("return v[8]"), "中文é");
}

TEST_F(LuaRapidJsonTest, DecodedTextsEncodeBackUnchanged) {
    // The texts are already compact with keys in sorted order, so output can equal input byte for
    // byte. Empty lists and empty objects appear together because decoding must remember which was
    // which.
    const char* texts[] = {
        "[]",
        "{}",
        R"({"a":[],"b":{},"c":[{}]})",
        R"([null,{"x":null},[null]])",
        R"({"f":0.5,"i":-9223372036854775808,"u":1e300})",
        R"({"nested":{"deeper":{"list":[1,2.25,"three",true,false]}}})",
    };
    for (const char* text : texts) {
        lua.SetGlobalBytes("text", text);
        EXPECT_EQ(lua.RunForString("return json.encode(json.decode(text), {sort_keys = true})"), text);
    }
}

struct DecodeErrorCase {
    const char* text;
    const char* position;
};

TEST_F(LuaRapidJsonTest, DecodeErrorsGiveNilAndThePosition) {
    const DecodeErrorCase cases[] = {
        {"", "at offset 0, line 1, column 1"},
        {"[1,2", "at offset 4, line 1, column 5"},
        {R"({"a" 1})", "at offset 5, line 1, column 6"},
        {"[1] x", "at offset 4, line 1, column 5"},
        {"{\n  \"a\": tru\n}", "at offset 12, line 2, column 11"},
    };
    for (const DecodeErrorCase& c : cases) {
        lua.SetGlobalBytes("text", c.text);
        ASSERT_EQ(lua.Run("return json.decode(text)"), 2) << c.text;
        EXPECT_TRUE(lua_isnil(lua.L(), 1)) << c.text;
        const std::string message = lua_tostring(lua.L(), 2);
        EXPECT_NE(message.find(c.position), std::string::npos) << c.text << " gave: " << message;
    }
}

TEST_F(LuaRapidJsonTest, NestingLimitsRaiseOrFailInsteadOfCrashing) {
    // The table refers to itself, so encoding must stop at a depth limit.
    EXPECT_NE(lua.RunForError("local t = {} t.self = t return json.encode(t)").find("nesting is too deep"),
              std::string::npos);
    // The limit is inclusive: two nested tables pass with max_depth = 2, and the third level in
    // the next check fails.
    EXPECT_EQ(Encode("{{1}}", "{max_depth = 2}"), "[[1]]");
    EXPECT_NE(lua.RunForError("return json.encode({{{1}}}, {max_depth = 2})").find("nesting is too deep"),
              std::string::npos);

    // Brackets are balanced, so depth is the only reason to refuse this text. The refusal comes as
    // nil and a message, not as a raised error.
    lua.SetGlobalBytes("deep", std::string(5000, '[') + std::string(5000, ']'));
    ASSERT_EQ(lua.Run("return json.decode(deep)"), 2);
    EXPECT_NE(std::string(lua_tostring(lua.L(), 2)).find("nesting is too deep"), std::string::npos);
}

TEST_F(LuaRapidJsonTest, ValuesJsonCannotCarryRaiseErrors) {
    EXPECT_NE(lua.RunForError("return json.encode({f = print})").find("unsupported value type: function"),
              std::string::npos);
    // 0/0 gives NaN and math.huge is infinity; JSON has no number for either.
    EXPECT_NE(lua.RunForError("return json.encode({0/0})").find("NaN"), std::string::npos);
    EXPECT_NE(lua.RunForError("return json.encode({math.huge})").find("infinite"), std::string::npos);
}

TEST_F(LuaRapidJsonTest, MarkersDecideTheKindAndRespectOwnMetatables) {
    // json.object returns the table it was given, not a copy. Unmarked tables are judged by
    // content, so {1, 2} is an array and {x = 1} an object, and a value that is not a table gives
    // false.
    EXPECT_TRUE(lua.RunForBool(R"(
        local t = {}
        return json.object(t) == t and json.isobject(t) and not json.isarray(t)
            and json.isarray(json.array()) and json.isarray({1, 2}) and json.isobject({x = 1})
            and not json.isarray('text')
    )"));
    // A table with a metatable of its own keeps it; the mark is added to it.
    EXPECT_EQ(lua.RunForString(R"(
        local t = setmetatable({}, {__index = function() return 'fallback' end})
        json.array(t)
        return t.anything .. ' ' .. json.encode(t)
    )"),
              "fallback []");
    // Re-marking one decoded list as an object must not turn every decoded list into an object.
    EXPECT_EQ(lua.RunForString(R"(
        local a, b = json.decode('[]'), json.decode('[]')
        json.object(a)
        return json.encode(a) .. json.encode(b)
    )"),
              "{}[]");
}

TEST_F(LuaRapidJsonTest, DumpAndLoadUseRealFiles) {
    // The process id in the folder name keeps test processes running at the same time from sharing
    // files.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("slg_rapidjson_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "value.json").string();
    lua.SetGlobalBytes("path", path);

    EXPECT_TRUE(lua.RunForBool("return json.dump({list = {1, 2}, name = 'x'}, path, {sort_keys = true})"));
    // The file is read with C++ streams so that dump is checked without relying on json.load.
    std::ifstream file(path);
    // The extra parentheses around the first iterator are required; without them the line would
    // declare a function.
    const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, R"({"list":[1,2],"name":"x"})");
    EXPECT_TRUE(lua.RunForBool("local v = json.load(path) return v.list[2] == 2 and v.name == 'x'"));

    // This file is never created, so load must report the failure to open it as nil plus a
    // message.
    lua.SetGlobalBytes("missing", (folder / "missing.json").string());
    ASSERT_EQ(lua.Run("return json.load(missing)"), 2);
    EXPECT_TRUE(lua_isnil(lua.L(), 1));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace slg::test
