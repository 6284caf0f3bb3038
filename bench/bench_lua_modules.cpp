// Benchmark: a CMDResult through the Lua "protobuf.c" module against the generated C++ class.
#include "RatioReporter.h"
#include "net/proto/DescriptorSet.h"
#include "platform/lua/LuaModules.h"
#include "platform/lua/LuaProtobuf.h"

#include "Game.pb.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>

namespace {

// A result of the size a hero screen receives: 50 items, 10 heroes with 3 skills each, texts, maps.
const char* const kBuildResult = R"(
    local r = {Cmd = 'CMD_HeroInfo', Status = 1, MsgTime = 1700000000123,
               Account = {Id = 9007199254740993, Nick = '玩家一号'}, Items = {}, Heroes = {},
               CommonMsg = {}, PlayerInfo = {Id = 42, Nick = 'p', MoreInfo = {}, Leaders = {}}}
    for i = 1, 50 do r.Items[i] = {Id = i, Count = i * 1000003, CountChange = -i} end
    for h = 1, 10 do
        local skills = {}
        for s = 1, 3 do skills[s] = {Id = s, Level = h + s, CostItem = h * s * 100} end
        r.Heroes[h] = {Id = h, Level = h, Level_exp = h * 12345, Star = 3, Star_exp = 7, Aweaken = h % 2 == 0,
                       Skills = skills}
    end
    for k = 1, 5 do r.CommonMsg['key' .. k] = 'value ' .. k end
    for k = 1, 8 do r.PlayerInfo.MoreInfo[k] = k * 7; r.PlayerInfo.Leaders[k] = k end
    return r
)";

// Owns one Lua state whose globals result, bytes, encode and decode are prepared once, so that the
// benchmarks work on the same contents. Its methods leave the Lua stack as they found it when they
// succeed, which lets them run any number of times.
class LuaBench {
  public:
    // The order matters: the module must be preloaded before require finds it, the descriptors
    // registered before a message is encoded by name, and result must exist before bytes is made
    // from it.
    LuaBench() : L_(luaL_newstate()) {
        luaL_openlibs(L_);
        slg::platform::PreloadLuaModules(L_);
        slg::platform::RegisterProtoDescriptorSet(L_, slg::proto::GameDescriptorSet());
        Run("pb = require 'protobuf.c'");
        // The script ends in a return, so it is wrapped in a function that is called at once: its
        // value lands in the global result and its locals stay inside.
        Run(std::string("result = (function() ") + kBuildResult + " end)()");
        Run("bytes = pb.encode('Game.CMDResult', result)");
        // Compiled once here, so a later Call pays for a global look-up and the run, not for
        // parsing Lua source.
        Run("function encode() return pb.encode('Game.CMDResult', result) end");
        Run("function decode() return pb.decode('Game.CMDResult', bytes) end");
    }
    ~LuaBench() { lua_close(L_); }

    // Runs a global function without arguments. lua_pcall replaces the function with one value,
    // the result or the error message; on success that value is dropped.
    void Call(const char* function) {
        lua_getglobal(L_, function);
        if (lua_pcall(L_, 0, 1, 0) != LUA_OK) {
            throw std::runtime_error(lua_tostring(L_, -1));
        }
        lua_pop(L_, 1);
    }
    // The reflection path the module used before (fill a dynamic message, serialize it).
    void EncodeByReflection() {
        // The table is pushed to the top and handed over as index -1, then popped at the end to
        // keep the stack level.
        lua_getglobal(L_, "result");
        const auto& type = slg::platform::LuaProtobuf::PoolOf(L_).MessageType("Game.CMDResult");
        const std::string bytes = slg::platform::LuaProtobuf::EncodeByReflection(L_, type, -1);
        benchmark::DoNotOptimize(bytes.data());
        lua_pop(L_, 1);
    }
    // The reflection path the module used before (parse into a dynamic message, build the tables).
    void DecodeByReflection(const std::string& bytes) {
        const auto& type = slg::platform::LuaProtobuf::PoolOf(L_).MessageType("Game.CMDResult");
        // The decoder's return value serves as the number of Lua values to pop, so the decoded
        // tables do not build up on the stack.
        lua_pop(L_, slg::platform::LuaProtobuf::DecodeByReflection(L_, type, bytes, 0));
    }
    std::string Bytes() {
        lua_getglobal(L_, "bytes");
        size_t length = 0;
        // The pointer belongs to the Lua string, so the contents are copied before the pop. The
        // explicit length matters because encoded messages may contain zero bytes.
        const char* data = lua_tolstring(L_, -1, &length);
        std::string bytes(data, length);
        lua_pop(L_, 1);
        return bytes;
    }

  private:
    // Runs a chunk of Lua source and turns a compile or run-time error into a C++ exception that
    // carries Lua's message.
    void Run(const std::string& code) {
        if (luaL_dostring(L_, code.c_str()) != LUA_OK) {
            throw std::runtime_error(lua_tostring(L_, -1));
        }
    }
    lua_State* L_;
};

// Made on first use and shared by the benchmarks and the reporter's closing size line.
LuaBench& Bench() {
    static LuaBench bench;
    return bench;
}

void BM_LuaEncodeResult(benchmark::State& state) {
    for (auto _ : state) {
        Bench().Call("encode");
    }
}
BENCHMARK(BM_LuaEncodeResult);

void BM_LuaDecodeResult(benchmark::State& state) {
    for (auto _ : state) {
        Bench().Call("decode");
    }
}
BENCHMARK(BM_LuaDecodeResult);

void BM_LuaEncodeResultByReflection(benchmark::State& state) {
    for (auto _ : state) {
        Bench().EncodeByReflection();
    }
}
BENCHMARK(BM_LuaEncodeResultByReflection);

void BM_LuaDecodeResultByReflection(benchmark::State& state) {
    // Copied out before the loop so the copy is not timed. These are the bytes the Lua encoder
    // produced, the same input that the other decoders read.
    const std::string bytes = Bench().Bytes();
    for (auto _ : state) {
        Bench().DecodeByReflection(bytes);
    }
}
BENCHMARK(BM_LuaDecodeResultByReflection);

// The same contents as the Lua table, filled into the generated class.
void FillResult(Game::CMDResult& r) {
    r.set_cmd(Game::CMD_HeroInfo);
    r.set_status(1);
    r.set_msgtime(1700000000123);
    // This id is 2^53 + 1, which a double cannot hold exactly, so it has to travel as an integer.
    r.mutable_account()->set_id(9007199254740993);
    r.mutable_account()->set_nick("玩家一号");
    for (int i = 1; i <= 50; ++i) {
        // operator[] on a protobuf map inserts an empty entry for a new key and returns it for
        // filling. The key equals the id, as in the Lua table.
        Game::Item& item = (*r.mutable_items())[i];
        item.set_id(i);
        item.set_count(int64_t{i} * 1000003);
        item.set_countchange(-i);
    }
    for (int h = 1; h <= 10; ++h) {
        Game::Hero& hero = (*r.mutable_heroes())[h];
        hero.set_id(h);
        hero.set_level(h);
        hero.set_level_exp(int64_t{h} * 12345);
        hero.set_star(3);
        hero.set_star_exp(7);
        hero.set_aweaken(h % 2 == 0);
        // Three skills for each of ten heroes make 30 nested entries. Hero 10 with skill 3 gets
        // level 13 and cost 3000.
        for (int s = 1; s <= 3; ++s) {
            Game::Skill& skill = (*hero.mutable_skills())[s];
            skill.set_id(s);
            skill.set_level(h + s);
            skill.set_costitem(int64_t{h} * s * 100);
        }
    }
    for (int k = 1; k <= 5; ++k) {
        (*r.mutable_commonmsg())["key" + std::to_string(k)] = "value " + std::to_string(k);
    }
    Game::PlayerInfo& player = *r.mutable_playerinfo();
    player.set_id(42);
    player.set_nick("p");
    for (int k = 1; k <= 8; ++k) {
        (*player.mutable_moreinfo())[k] = k * 7;
        (*player.mutable_leaders())[k] = k;
    }
}

// Reads every field the result carries, as a consumer of the message would.
int64_t ReadResult(const Game::CMDResult& r) {
    // Everything is folded into one sum, strings by their length, so the result depends on the
    // fields read and the compiler cannot drop the reads once the caller keeps the sum.
    int64_t sum = r.cmd() + r.status() + r.msgtime() + r.account().id() +
                  static_cast<int64_t>(r.account().nick().size());
    for (const auto& [id, item] : r.items()) {
        sum += id + item.id() + item.count() + item.countchange();
    }
    for (const auto& [id, hero] : r.heroes()) {
        // The bool adds 0 or 1. Hero 2 gives 2 + 2 + 2 + 24690 + 3 + 7 + 1 = 24707 before its
        // skills.
        sum +=
            id + hero.id() + hero.level() + hero.level_exp() + hero.star() + hero.star_exp() + hero.aweaken();
        for (const auto& [sid, skill] : hero.skills()) {
            sum += sid + skill.id() + skill.level() + skill.costitem();
        }
    }
    for (const auto& [key, value] : r.commonmsg()) {
        sum += static_cast<int64_t>(key.size() + value.size());
    }
    const Game::PlayerInfo& player = r.playerinfo();
    sum += player.id() + static_cast<int64_t>(player.nick().size());
    for (const auto& [key, value] : player.moreinfo()) {
        sum += key + value;
    }
    for (const auto& [key, value] : player.leaders()) {
        sum += key + value;
    }
    return sum;
}

// Reference: the generated class filled with the same contents and serialized.
void BM_CppEncodeResult(benchmark::State& state) {
    // Lives outside the loop so its capacity is reused; clear() drops the contents and in practice
    // keeps the buffer. The message itself is built anew each time, so filling it is part of the
    // figure.
    std::string out;
    for (auto _ : state) {
        Game::CMDResult result;
        FillResult(result);
        out.clear();
        result.SerializeToString(&out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_CppEncodeResult);

// Reference: the generated class parsing the bytes and reading every field.
void BM_CppDecodeResult(benchmark::State& state) {
    const std::string bytes = Bench().Bytes();
    for (auto _ : state) {
        // A new message for each iteration means its allocation and destruction are measured along
        // with parsing and reading.
        Game::CMDResult result;
        result.ParseFromString(bytes);
        benchmark::DoNotOptimize(ReadResult(result));
    }
}
BENCHMARK(BM_CppDecodeResult);

// Prints the console table, then each Lua figure as a multiple of its C++ reference.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Stores one time per benchmark name while the normal table is printed. Later runs of the same
    // name overwrite earlier ones, which is how the median replaces the single runs.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // With repetitions the median stands for the benchmark (it comes after the single runs).
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") {
                // Without this skip, another aggregate such as the standard deviation could
                // overwrite the median and end up in the ratios.
                continue;
            }
            // run_name carries no aggregate suffix, so the median lands under the plain name that
            // Finalize looks up. The times can be divided because these benchmarks share one time
            // unit.
            times_[run.run_name.str()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const char* step : {"Encode", "Decode"}) {
            // The key is put together from parts, for example "BM_LuaEncodeResult", so renaming a
            // benchmark function means changing this too. A benchmark that was filtered out reads
            // as 0, and the test below then skips its ratio.
            const double lua = times_[std::string("BM_Lua") + step + "Result"];
            const double cpp = times_[std::string("BM_Cpp") + step + "Result"];
            if (lua > 0 && cpp > 0) {
                std::printf("ratio %s (protobuf.c / generated class): %.1fx\n", step, lua / cpp);
            }
        }
        // Here the older path is the numerator, so a value above 1 means the direct path is
        // faster: 60 against 20 prints 3.0x.
        const double before = times_["BM_LuaEncodeResultByReflection"];
        const double after = times_["BM_LuaEncodeResult"];
        if (before > 0 && after > 0) {
            std::printf("ratio Encode (reflection path / direct path): %.1fx\n", before / after);
        }
        const double decodeBefore = times_["BM_LuaDecodeResultByReflection"];
        const double decodeAfter = times_["BM_LuaDecodeResult"];
        if (decodeBefore > 0 && decodeAfter > 0) {
            std::printf("ratio Decode (reflection path / direct path): %.1fx\n", decodeBefore / decodeAfter);
        }
        // Uses the shared state, which is created at this point if no benchmark that ran has
        // needed it.
        std::printf("CMDResult size: %zu bytes\n", Bench().Bytes().size());
    }

  private:
    std::map<std::string, double> times_;
};

}  // namespace

// Written out by hand so that the reporter above can be passed to the run. Initialize comes first
// because it reads the benchmark flags, such as filters and repetitions, from the command line.
int main(int argc, char** argv) {
    slg::bench::RegisterBenchClasses();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
