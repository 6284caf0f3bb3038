// Benchmark: a CMDResult through the Lua "protobuf.c" module against the generated C++ class.
#include "RatioReporter.h"
#include "net/proto/DescriptorSet.h"
#include "platform/lua/LuaModules.h"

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

class LuaBench {
  public:
    LuaBench() : L_(luaL_newstate()) {
        luaL_openlibs(L_);
        slg::platform::PreloadLuaModules(L_);
        slg::platform::RegisterProtoDescriptorSet(L_, slg::proto::GameDescriptorSet());
        Run("pb = require 'protobuf.c'");
        Run(std::string("result = (function() ") + kBuildResult + " end)()");
        Run("bytes = pb.encode('Game.CMDResult', result)");
        Run("function encode() return pb.encode('Game.CMDResult', result) end");
        Run("function decode() return pb.decode('Game.CMDResult', bytes) end");
    }
    ~LuaBench() { lua_close(L_); }

    void Call(const char* function) {
        lua_getglobal(L_, function);
        if (lua_pcall(L_, 0, 1, 0) != LUA_OK) {
            throw std::runtime_error(lua_tostring(L_, -1));
        }
        lua_pop(L_, 1);
    }
    std::string Bytes() {
        lua_getglobal(L_, "bytes");
        size_t length = 0;
        const char* data = lua_tolstring(L_, -1, &length);
        std::string bytes(data, length);
        lua_pop(L_, 1);
        return bytes;
    }

  private:
    void Run(const std::string& code) {
        if (luaL_dostring(L_, code.c_str()) != LUA_OK) {
            throw std::runtime_error(lua_tostring(L_, -1));
        }
    }
    lua_State* L_;
};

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

// Reference: the generated class serializing and parsing the same message.
void BM_CppEncodeResult(benchmark::State& state) {
    Game::CMDResult result;
    result.ParseFromString(Bench().Bytes());
    std::string out;
    for (auto _ : state) {
        out.clear();
        result.SerializeToString(&out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_CppEncodeResult);

void BM_CppDecodeResult(benchmark::State& state) {
    const std::string bytes = Bench().Bytes();
    for (auto _ : state) {
        Game::CMDResult result;
        result.ParseFromString(bytes);
        benchmark::DoNotOptimize(result.items_size());
    }
}
BENCHMARK(BM_CppDecodeResult);

// Prints the console table, then each Lua figure as a multiple of its C++ reference.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const char* step : {"Encode", "Decode"}) {
            const double lua = times_[std::string("BM_Lua") + step + "Result"];
            const double cpp = times_[std::string("BM_Cpp") + step + "Result"];
            if (lua > 0 && cpp > 0) {
                std::printf("ratio %s (protobuf.c / generated class): %.1fx\n", step, lua / cpp);
            }
        }
        std::printf("CMDResult size: %zu bytes\n", Bench().Bytes().size());
    }

  private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    slg::bench::RegisterBenchClasses();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
