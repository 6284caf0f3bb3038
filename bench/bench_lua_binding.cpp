// Benchmark: a bound method call, a bound field read, property reads (an int, a Vector3) and a method
// handing back an engine object, from Lua, through the registry-fed binding, against the usual hand binding
// of the same object.
#include "RatioReporter.h"

#include "platform/base/Log.h"
#include "platform/lua/LuaState.h"
#include "platform/reflect/Reflect.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/scene/SceneObject.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstring>
#include <stdexcept>

namespace slg::platform {
namespace {

constexpr int kCallsPerIteration = 1000;

class BenchCounter : public MonoBehaviour {
  public:
    int value = 7;
    int Add(int a, int b) { return a + b + value; }
    int Doubled() const { return value * 2; }
    SceneObject* Owner() const { return gameObject(); }
    Vector3 Where() const { return Vector3(static_cast<float>(value), 1.0f, 2.0f); }
};

const slg::bench::BenchClassRegistration registerBenchCounter([] {
    Reflect::Class<BenchCounter>("BenchCounter")
        .Base<MonoBehaviour>()
        .Field("value", &BenchCounter::value)
        .Property("doubled", &BenchCounter::Doubled)
        .Property("where", &BenchCounter::Where)
        .Method("Add", &BenchCounter::Add)
        .Method("Owner", &BenchCounter::Owner);
});

// --- the plain reference: the usual hand binding --------------------------------------------------
// Methods: the metatable's __index is the method table itself, so a method look-up is one table read
// in the VM, and each method checks its self with luaL_checkudata. Fields: a C __index that checks
// the userdata and compares the name, the usual hand-written getter.
const char* const kRawMethodsMeta = "BenchRawCounter";
const char* const kRawVectorMeta = "BenchRawVector3";
const char* const kRawFieldsMeta = "BenchRawCounterFields";

int RawAdd(lua_State* L) {
    BenchCounter* self = *static_cast<BenchCounter**>(luaL_checkudata(L, 1, kRawMethodsMeta));
    auto a = static_cast<int>(luaL_checkinteger(L, 2));
    auto b = static_cast<int>(luaL_checkinteger(L, 3));
    lua_pushinteger(L, self->Add(a, b));
    return 1;
}

int RawFieldIndex(lua_State* L) {
    BenchCounter* self = *static_cast<BenchCounter**>(luaL_checkudata(L, 1, kRawFieldsMeta));
    const char* key = luaL_checkstring(L, 2);
    if (std::strcmp(key, "value") == 0) {
        lua_pushinteger(L, self->value);
    } else if (std::strcmp(key, "doubled") == 0) {
        lua_pushinteger(L, self->Doubled());
    } else if (std::strcmp(key, "where") == 0) {
        // A math value by copy: a new userdata with the type's metatable, whose __index reads x.
        *static_cast<Vector3*>(lua_newuserdatauv(L, sizeof(Vector3), 0)) = self->Where();
        luaL_setmetatable(L, kRawVectorMeta);
    } else {
        lua_pushnil(L);
    }
    return 1;
}

int RawVectorIndex(lua_State* L) {
    const auto* v = static_cast<const Vector3*>(luaL_checkudata(L, 1, kRawVectorMeta));
    const char* key = luaL_checkstring(L, 2);
    if (std::strcmp(key, "x") == 0) {
        lua_pushnumber(L, v->x);
    } else {
        lua_pushnil(L);
    }
    return 1;
}

// A method handing back an engine object: the hand binding keeps one userdata per object in a
// table keyed by the pointer (its upvalue), as any binding that keeps identity must.
int RawOwner(lua_State* L) {
    BenchCounter* self = *static_cast<BenchCounter**>(luaL_checkudata(L, 1, kRawMethodsMeta));
    lua_rawgetp(L, lua_upvalueindex(1), self->Owner());
    return 1;
}

// For the record, not a reference: the same hand binding with a C __index finding the method in
// the method table. A binding that serves fields from the same metatable pays this metamethod call
// on every method look-up, whatever the method does.
const char* const kRawCIndexMeta = "BenchRawCounterCIndex";

int RawCIndex(lua_State* L) {
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    return 1;
}

int RawAddThroughCIndex(lua_State* L) {
    BenchCounter* self = *static_cast<BenchCounter**>(luaL_checkudata(L, 1, kRawCIndexMeta));
    auto a = static_cast<int>(luaL_checkinteger(L, 2));
    auto b = static_cast<int>(luaL_checkinteger(L, 3));
    lua_pushinteger(L, self->Add(a, b));
    return 1;
}

void PushRawCIndexCounter(lua_State* L, BenchCounter* counter) {
    *static_cast<BenchCounter**>(lua_newuserdatauv(L, sizeof(BenchCounter*), 0)) = counter;
    if (luaL_newmetatable(L, kRawCIndexMeta)) {
        lua_createtable(L, 0, 1);
        lua_pushcfunction(L, RawAddThroughCIndex);
        lua_setfield(L, -2, "Add");
        lua_pushcclosure(L, RawCIndex, 1);
        lua_setfield(L, -2, "__index");
    }
    lua_setmetatable(L, -2);
}

void PushRawCounter(lua_State* L, BenchCounter* counter, const char* meta) {
    *static_cast<BenchCounter**>(lua_newuserdatauv(L, sizeof(BenchCounter*), 0)) = counter;
    if (luaL_newmetatable(L, meta)) {
        if (meta == kRawMethodsMeta) {
            lua_createtable(L, 0, 2);
            lua_pushcfunction(L, RawAdd);
            lua_setfield(L, -2, "Add");
            lua_createtable(L, 0, 1);  // the object cache: the owner's userdata under its pointer
            *static_cast<SceneObject**>(lua_newuserdatauv(L, sizeof(SceneObject*), 0)) = counter->Owner();
            lua_rawsetp(L, -2, counter->Owner());
            lua_pushcclosure(L, RawOwner, 1);
            lua_setfield(L, -2, "Owner");
        } else {
            lua_pushcfunction(L, RawFieldIndex);
            luaL_newmetatable(L, kRawVectorMeta);
            lua_pushcfunction(L, RawVectorIndex);
            lua_setfield(L, -2, "__index");
            lua_pop(L, 1);
        }
        lua_setfield(L, -2, "__index");
    }
    lua_setmetatable(L, -2);
}

class BindingBench {
  public:
    BindingBench() {
        Log::SetConsole(false);
        object_ = SceneObject::Create("bench");
        counter_ = object_->AddComponent<BenchCounter>();
        state_.SetGlobal("bound", Value(static_cast<Object*>(counter_)));
        PushRawCounter(state_.L(), counter_, kRawMethodsMeta);
        lua_setglobal(state_.L(), "raw");
        PushRawCounter(state_.L(), counter_, kRawFieldsMeta);
        lua_setglobal(state_.L(), "rawFields");
        PushRawCIndexCounter(state_.L(), counter_);
        lua_setglobal(state_.L(), "rawCIndex");
        Load("callRawCIndex",
             "local c = rawCIndex; local s = 0; for i = 1, N do s = s + c:Add(i, 1) end; return s");
        Load("callBound", "local c = bound; local s = 0; for i = 1, N do s = s + c:Add(i, 1) end; return s");
        Load("callRaw", "local c = raw; local s = 0; for i = 1, N do s = s + c:Add(i, 1) end; return s");
        Load("readBound", "local c = bound; local s = 0; for i = 1, N do s = s + c.value end; return s");
        Load("readRaw", "local c = rawFields; local s = 0; for i = 1, N do s = s + c.value end; return s");
        Load("propertyBound",
             "local c = bound; local s = 0; for i = 1, N do s = s + c.doubled end; return s");
        Load("propertyRaw",
             "local c = rawFields; local s = 0; for i = 1, N do s = s + c.doubled end; return s");
        Load("vectorBound",
             "local c = bound; local s = 0; for i = 1, N do s = s + math.tointeger(c.where.x) end; return s");
        Load("vectorRaw",
             "local c = rawFields; local s = 0; for i = 1, N do s = s + math.tointeger(c.where.x) end; "
             "return s");
        // Counts the distinct userdata seen, so both sides must keep one per object.
        Load("ownerBound",
             "local c = bound; local s = 0; local first = c:Owner(); "
             "for i = 1, N do if rawequal(c:Owner(), first) then s = s + 1 end end; return s");
        Load("ownerRaw",
             "local c = raw; local s = 0; local first = c:Owner(); "
             "for i = 1, N do if rawequal(c:Owner(), first) then s = s + 1 end end; return s");
    }

    lua_Integer Run(const char* name) {
        lua_State* L = state_.L();
        lua_getglobal(L, name);
        lua_call(L, 0, 1);
        lua_Integer result = lua_tointeger(L, -1);
        lua_pop(L, 1);
        return result;
    }

  private:
    void Load(const char* name, const std::string& body) {
        std::string code =
            "N = " + std::to_string(kCallsPerIteration) + "; " + name + " = function() " + body + " end";
        state_.DoString(code, name);
    }

    LuaState state_;
    SceneObject* object_ = nullptr;
    BenchCounter* counter_ = nullptr;
};

BindingBench& Bench() {
    static BindingBench bench;
    return bench;
}

void Measure(benchmark::State& state, const char* function) {
    BindingBench& bench = Bench();
    for (auto _ : state) benchmark::DoNotOptimize(bench.Run(function));
    state.SetItemsProcessed(state.iterations() * kCallsPerIteration);
}

void BM_MethodCall(benchmark::State& state) {
    Measure(state, "callBound");
}
void BM_MethodCallReference(benchmark::State& state) {
    Measure(state, "callRaw");
}
void BM_FieldRead(benchmark::State& state) {
    Measure(state, "readBound");
}
void BM_FieldReadReference(benchmark::State& state) {
    Measure(state, "readRaw");
}

void BM_PropertyRead(benchmark::State& state) {
    Measure(state, "propertyBound");
}
void BM_PropertyReadReference(benchmark::State& state) {
    Measure(state, "propertyRaw");
}
void BM_VectorPropertyRead(benchmark::State& state) {
    Measure(state, "vectorBound");
}
void BM_VectorPropertyReadReference(benchmark::State& state) {
    Measure(state, "vectorRaw");
}
void BM_ObjectResultCall(benchmark::State& state) {
    Measure(state, "ownerBound");
}
void BM_ObjectResultCallReference(benchmark::State& state) {
    Measure(state, "ownerRaw");
}

void BM_MethodCallHandCIndex(benchmark::State& state) {
    Measure(state, "callRawCIndex");
}

BENCHMARK(BM_MethodCall);
BENCHMARK(BM_MethodCallReference);
BENCHMARK(BM_FieldRead);
BENCHMARK(BM_FieldReadReference);
BENCHMARK(BM_PropertyRead);
BENCHMARK(BM_PropertyReadReference);
BENCHMARK(BM_VectorPropertyRead);
BENCHMARK(BM_VectorPropertyReadReference);
BENCHMARK(BM_ObjectResultCall);
BENCHMARK(BM_ObjectResultCallReference);
BENCHMARK(BM_MethodCallHandCIndex);

}  // namespace
}  // namespace slg::platform

int main(int argc, char** argv) {
    slg::bench::RegisterBenchClasses();
    // Both variants must compute the same sums, or the comparison means nothing.
    auto& bench = slg::platform::Bench();
    if (bench.Run("callBound") != bench.Run("callRaw") ||
        bench.Run("callBound") != bench.Run("callRawCIndex") ||
        bench.Run("readBound") != bench.Run("readRaw") ||
        bench.Run("propertyBound") != bench.Run("propertyRaw") ||
        bench.Run("vectorBound") != bench.Run("vectorRaw") ||
        bench.Run("ownerBound") != bench.Run("ownerRaw") ||
        bench.Run("ownerBound") != slg::platform::kCallsPerIteration) {
        std::fprintf(stderr, "the bound and the raw variants disagree\n");
        return 1;
    }
    return slg::bench::RunWithRatios(argc, argv);
}
