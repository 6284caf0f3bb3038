// slg-player --lua: a file run in a prepared Lua state exits 0 at its end and non-zero with the
// Lua traceback on stderr when it raises.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/TempDir.h"

namespace {

// Runs the built slg-player on Lua files through the shell and checks its exit status, stdout and
// stderr, the two streams captured apart so that a successful run can be shown to leave stderr
// empty. Each test first writes its scripts into a temporary folder, then hands the command-line
// tail to RunLua and searches the text that comes back.
struct LuaRun {
    int status;
    std::string out;
    std::string err;
};

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// `arguments` goes into the shell command as it is, so callers put their own quotes round paths. A
// second run in the same `dir` overwrites out.txt and err.txt.
LuaRun RunLua(const std::string& arguments, const slg::test::TempDir& dir) {
    const std::string binary = std::string(SLG_TEST_BINARY_DIR) + "/apps/player/slg-player";
    const auto out = dir.path() / "out.txt";
    const auto err = dir.path() / "err.txt";
    const std::string command = "'" + binary + "' --data '" + (dir.path() / "data").string() + "' " +
                                arguments + " > '" + out.string() + "' 2> '" + err.string() + "'";
    const int raw = std::system(command.c_str());
    // system() returns a wait status, not an exit code; -1 stands for no normal exit and matches
    // no status expected here.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadText(out), ReadText(err)};
}

TEST(PlayerLua, RunsAFileWithTheModulesTheSchemaAndTheShellClasses) {
    slg::test::TempDir dir;
    dir.Write("scripts/helper.lua", "return {twice = function(x) return x * 2 end}");
    const auto file = dir.Write("scripts/main.lua", R"(
        local helper = require 'helper'               -- beside the file
        local pb = require 'protobuf.c'
        local json = require 'rapidjson'
        local lpeg = require 'lpeg'
        local bytes = pb.encode('Game.CMDResult', {Status = helper.twice(21), MsgTime = math.maxinteger})
        local result = pb.decode('Game.CMDResult', bytes)
        print('result ' .. json.encode({status = result.Status, time = result.MsgTime}, {sort_keys = true}))
        print('md5 ' .. GUtils.Md5Str('abc') .. ' args ' .. table.concat({...}, ',') .. ' ' .. arg[0]:match('main.lua'))
        print('lpeg ' .. tostring(lpeg.match(lpeg.P('ab'), 'abc')))
    )");
    // The script sees `one` and `--two`: the bare `--` is not passed on, and what follows it is
    // not read as a player option.
    LuaRun run = RunLua("--lua '" + file.string() + "' one -- --two", dir);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // twice(21) gives 42; the time is 2^63 - 1, which a double cannot hold, so it shows that
    // integers stay exact through protobuf and JSON.
    EXPECT_NE(run.out.find(R"(result {"status":42,"time":9223372036854775807})"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("md5 900150983cd24fb0d6963f7d28e17f72 args one,--two main.lua"), std::string::npos)
        << run.out;
    // lpeg.match returns the position after the match: `ab` fills 1 and 2, hence 3.
    EXPECT_NE(run.out.find("lpeg 3"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "");
}

TEST(PlayerLua, AnErrorExitsNonZeroWithTheTracebackOnStderr) {
    slg::test::TempDir dir;
    const auto file =
        dir.Write("fails.lua", "local function inner()\n  error('script broke')\nend\ninner()\n");
    struct Case {
        std::string arguments;
        int status;
        // Every fragment must occur in stderr, in any order.
        std::vector<std::string> inErr;
    } cases[] = {
        {"--lua '" + file.string() + "'",
         3,
         {"fails.lua:2: script broke", "stack traceback:", "in local 'inner'"}},
        {"--lua '" + (dir.path() / "missing.lua").string() + "'", 3, {"cannot read the Lua file"}},
        {"stray words", 2, {"only taken with --lua"}},
    };
    for (const auto& c : cases) {
        LuaRun run = RunLua(c.arguments, dir);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.err;
        for (const auto& fragment : c.inErr)
            EXPECT_NE(run.err.find(fragment), std::string::npos) << fragment << "\n" << run.err;
    }
}

}  // namespace
