// The state's life: native references counted per state, refused and forced disposal, calls after the
// state is gone, the maintenance step, environments and the script loaders.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "platform/lua/LuaError.h"
#include "platform/lua/LuaState.h"
#include "support/EngineFixture.h"
#include "support/ScratchFolder.h"

namespace slg::platform {
namespace {

// These tests drive a real LuaState through its life and watch it from outside: reference counts,
// exceptions, log lines and the results of small scripts. Handles such as LuaFunction and LuaTable
// point into a state and may outlive it, so several tests depend on what is still held when the
// state is disposed or leaves its scope. Releasing a handle lowers the count at once, while the
// slot behind it is handed back by a later Tick. The fixture adds no members; the log that some
// tests read comes from EngineFixture.
class LuaStateTest : public test::EngineFixture {};

TEST_F(LuaStateTest, NativeReferencesAreCountedPerStateAndSharedByCopies) {
    LuaState first;
    LuaState second;
    first.DoString("function f() return 1 end; function g() end; t = {}");
    second.DoString("function f() return 2 end");
    // Functions defined by a script do not count by themselves; the count rises when native code
    // takes a handle.
    EXPECT_EQ(first.NativeFunctionRefCount(), 0);
    LuaFunction f = first.GetGlobalFunction("f");
    LuaFunction copy = f;  // one registry slot, two handles
    LuaFunction g = first.GetGlobalFunction("g");
    LuaTable t = first.Globals().GetTable("t");
    LuaFunction other = second.GetGlobalFunction("f");
    EXPECT_EQ(first.NativeFunctionRefCount(), 2);
    EXPECT_EQ(first.NativeTableRefCount(), 1);
    EXPECT_EQ(second.NativeFunctionRefCount(), 1);
    EXPECT_TRUE(f == copy);
    EXPECT_FALSE(f == other);  // same text, another state
    EXPECT_EQ(other.Call().AsInt(), 2);
    first.Tick();  // hands back the short-lived handles the look-ups above used
    f.reset();
    EXPECT_EQ(first.NativeFunctionRefCount(), 2);  // the copy still holds it
    copy.reset();
    g.reset();
    EXPECT_EQ(first.NativeFunctionRefCount(), 0);
    // The slots are handed back by the maintenance step, not at once.
    EXPECT_EQ(first.Tick(), 2);
    // The first Tick returned 2, one for f with its copy and one for g, because the earlier Tick
    // had already cleared the look-ups. Nothing was released since, so this one finds no work. The
    // table t is still held and stays out of both numbers.
    EXPECT_EQ(first.Tick(), 0);
}

TEST_F(LuaStateTest, DisposalIsRefusedWhileAFunctionIsHeld) {
    LuaState state;
    state.DoString("function handler() return 'alive' end");
    LuaFunction held = state.GetGlobalFunction("handler");
    // A plain try block is used because the exception's own count has to be read as well as its
    // type.
    try {
        state.Dispose();
        FAIL() << "disposal was not refused";
    } catch (const LuaDisposeRefused& e) {
        EXPECT_EQ(e.functionReferences(), 1);
    }
    EXPECT_FALSE(state.disposed());
    EXPECT_EQ(held.Call().AsString(), "alive");  // refused means still usable
    held.reset();
    // No Tick is needed between the reset and this call: refusal goes by the count of held
    // functions, which the reset has already brought to zero.
    state.Dispose();
    EXPECT_TRUE(state.disposed());
    EXPECT_THROW(state.DoString("return 1"), std::logic_error);
}

TEST_F(LuaStateTest, CallsAfterTheStateIsGoneAreSkippedAndLogged) {
    // Both handles are declared outside the inner block so that they outlive the state they point
    // into.
    LuaFunction callback;
    LuaTable table;
    {
        LuaState state;
        state.DoString("calls = 0; function cb() calls = calls + 1 end; tbl = {x = 1}");
        callback = state.GetGlobalFunction("cb");
        table = state.Globals().GetTable("tbl");
        callback.Call();
        EXPECT_EQ(state.GetGlobal("calls").AsInt(), 1);
    }  // the state closes with the handles still held
    // A handle whose state is gone is still not empty, so testing it as a bool does not tell
    // whether it can be called; alive() does.
    EXPECT_TRUE(static_cast<bool>(callback));
    EXPECT_FALSE(callback.alive());
    EXPECT_TRUE(callback.Call(1, "two").isNil());
    EXPECT_TRUE(table.Get("x").isNil());
    // The write has no result to check, so the log line expected below is the evidence that it was
    // skipped.
    table.Set("x", Value(2));
    EXPECT_TRUE(log_->Contains("called after its Lua state was disposed"));
    EXPECT_TRUE(log_->Contains("after its Lua state was disposed; skipped"));
}

TEST_F(LuaStateTest, ValuesHeldByLuaAreReleasedWhenTheStateCloses) {
    // A native callable kept only by Lua must not count as a native reference nor leak at close.
    LuaState state;
    state.DoString("kept = nil");
    state.SetGlobal("kept", Value(Value::Function([](const std::vector<Value>&) { return Value(5); })));
    EXPECT_EQ(state.DoString("return kept()").front().AsInt(), 5);
    EXPECT_EQ(state.NativeFunctionRefCount(), 0);
    // A callable counted as a native reference would make this throw LuaDisposeRefused, as in the
    // test of refused disposal.
    state.Dispose();
    EXPECT_TRUE(state.disposed());
}

TEST_F(LuaStateTest, ChunksRunInTheirEnvironmentWhoseMetatableFallsThroughToGlobals) {
    LuaState state;
    state.DoString("shared = 'from globals'");
    LuaTable env = state.NewTable();
    LuaTable meta = state.NewTable();
    meta.SetTable("__index", state.Globals());
    // Reading shared misses in env and goes through __index to the globals. Assigning own does not
    // consult __index, so the new member lands in env itself.
    env.SetMetatable(meta);
    state.DoString("own = shared .. '!'; function hello() return own end", "Env.lua", env);
    EXPECT_EQ(env.Get("own").AsString(), "from globals!");
    EXPECT_TRUE(state.GetGlobal("own").isNil());  // writes stay in the environment
    // The function keeps the environment of the chunk that defined it, so own is still found there
    // when native code makes the call.
    EXPECT_EQ(env.GetFunction("hello").Call().AsString(), "from globals!");
    EXPECT_TRUE(env.GetFunction("shared").IsNone());  // present but not a function
}

TEST_F(LuaStateTest, LoadersServeRequireInOrderAndNameTheChunk) {
    LuaState state;
    std::map<std::string, std::string> first{{"Alpha", "return 'alpha from first'"}};
    std::map<std::string, std::string> second{{"Alpha", "return 'alpha from second'"},
                                              {"Beta", "local x = nil\nreturn x.field"}};
    // A loader answers nullopt for a name it does not have, which lets the next one try. The name
    // is passed by reference so that the loader can replace it with the chunk's file name. The
    // maps are captured by reference and must live as long as scripts are being required; the
    // prefix is copied.
    auto loaderOf = [](std::map<std::string, std::string>& scripts, std::string prefix) {
        return [&scripts, prefix](std::string& name) -> std::optional<std::string> {
            auto found = scripts.find(name);
            if (found == scripts.end()) return std::nullopt;
            name = prefix + name + ".lua";
            return found->second;
        };
    };
    state.AddLoader(loaderOf(first, "one/"));
    state.AddLoader(loaderOf(second, "two/"));
    EXPECT_EQ(state.DoString("return require 'Alpha'").front().AsString(), "alpha from first");
    try {
        state.DoString("require 'Beta'");
        FAIL();
    } catch (const LuaError& e) {
        // The rewritten name is the chunk's file name in the message.
        EXPECT_NE(e.message().find("two/Beta.lua:2:"), std::string::npos) << e.message();
    }
    try {
        state.DoString("require 'Gamma'");
        FAIL();
    } catch (const LuaError& e) {
        EXPECT_NE(e.message().find("module 'Gamma' not found"), std::string::npos) << e.message();
        EXPECT_NE(e.message().find("no script 'Gamma' in the script loaders"), std::string::npos)
            << e.message();
    }
}

TEST_F(LuaStateTest, LateLoadersComeAfterTheFileSearch) {
    test::ScratchFolder folder;
    folder.Write("Shared.lua", "return 'from the file'");
    LuaState state;
    state.DoString("package.path = '" + folder.Path().string() + "/?.lua'");
    std::map<std::string, std::string> late{{"Shared", "return 'from the late loader'"},
                                            {"Only", "return 'late only'"}};
    state.AddLoader(
        [&late](std::string& name) -> std::optional<std::string> {
            auto found = late.find(name);
            return found == late.end() ? std::nullopt : std::optional<std::string>(found->second);
        },
        LuaState::LoaderPlace::AfterFiles);
    // Shared exists in both places with different text, so the result shows which was asked first.
    // Only is absent from the folder and proves that the search goes on to the late loader.
    EXPECT_EQ(state.DoString("return require 'Shared'").front().AsString(), "from the file");
    EXPECT_EQ(state.DoString("return require 'Only'").front().AsString(), "late only");
}

TEST_F(LuaStateTest, StatesMadeElsewhereAreToldApart) {
    LuaState ours;
    // This state is made with the plain Lua API and has no LuaState around it, so the test must
    // close it itself at the end.
    lua_State* foreign = luaL_newstate();
    EXPECT_EQ(LuaState::Of(ours.L()), &ours);
    lua_State* thread = lua_newthread(ours.L());
    EXPECT_EQ(LuaState::Of(thread), &ours);  // a coroutine of the state
    // The new thread is anchored only by its place on this stack, so it is popped after its last
    // use.
    lua_pop(ours.L(), 1);
    EXPECT_EQ(LuaState::Of(foreign), nullptr);
    lua_pushnil(foreign);
    lua_pushcfunction(foreign, [](lua_State*) { return 0; });
    EXPECT_THROW(LuaFunction::FromStack(foreign, -1), std::logic_error);
    lua_close(foreign);
}

TEST_F(LuaStateTest, PrintGoesToTheEngineLog) {
    LuaState state;
    state.DoString("print('hello', 42, nil, true)");
    EXPECT_TRUE(log_->Contains("LUA: hello\t42\tnil\ttrue"));
}

}  // namespace
}  // namespace slg::platform
