// The event bus from scripts: Lua functions and callable tables as listeners, tables and objects as
// owners, messages and results arriving as decoded tables, and the guarded walk seen from Lua.
#include <Game.pb.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "LuaHostFixture.h"
#include "luahost/NoticeMsg.h"
#include "net/proto/DescriptorSet.h"
#include "platform/lua/LuaError.h"
#include "platform/lua/LuaModules.h"
#include "platform/lua/LuaState.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/scene/SceneObject.h"

namespace slg {
namespace {

using platform::LuaError;

// Runs the event bus between Lua and native code on a Lua state of its own, so no bundles or
// InitLua are needed. Script listeners record what they receive through note into the global
// calls, and Calls copies that list into native strings for comparison. The state is opened after
// the base SetUp and must be closed before the base TearDown, with the bus emptied first.
class NoticeMsgLuaTest : public test::LuaHostFixture {
  protected:
    void SetUp() override {
        LuaHostFixture::SetUp();
        state_ = std::make_unique<platform::LuaState>();
        // The modules must be registered before Run below, whose require of 'protobuf.c' depends
        // on them.
        platform::PreloadLuaModules(state_->L());
        platform::RegisterProtoDescriptorSet(state_->L(), proto::GameDescriptorSet());
        // note looks calls up each time it runs, so a test can clear the record by assigning a new
        // table.
        Run("calls = {}; function note(text) calls[#calls + 1] = text end; pb = require 'protobuf.c'");
    }
    void TearDown() override {
        NoticeMsg::ResetForTests();  // the bus holds script functions of this state
        state_.reset();
        LuaHostFixture::TearDown();
    }
    void Run(const std::string& code) { state_->DoString(code); }
    std::vector<std::string> Calls() {
        const platform::Value calls = state_->GetGlobal("calls");
        std::vector<std::string> out;
        for (const auto& v : calls.AsList()) out.push_back(v.AsString());
        return out;
    }
    std::unique_ptr<platform::LuaState> state_;
};

TEST_F(NoticeMsgLuaTest, ListenersRunInRegistrationOrderWithNoneForTheMissingArgument) {
    // The first listener wraps content in tostring because joining nil to a string raises an error
    // in Lua.
    Run(R"(
        owner = {}
        NoticeMsg.On(E_Msg.CMDDeletRow, function(content, txt) note('first ' .. tostring(content) .. ' ' .. txt) end, owner)
        NoticeMsg.On(E_Msg.CMDDeletRow, function(content, txt) note('second ' .. txt) end, owner)
        NoticeMsg.Emit(E_Msg.CMDDeletRow, 'row 7')
    )");
    EXPECT_EQ(Calls(), (std::vector<std::string>{"first nil row 7", "second row 7"}));
    // A message emitted by native code arrives as its decoded table, with no text.
    Run("calls = {}; NoticeMsg.On(E_Msg.CMDResult, function(content, txt) note(content.Status .. ' ' .. "
        "tostring(txt)) end, {})");
    Game::CMDResult result;
    result.set_status(7);
    NoticeMsg::Emit(E_Msg::CMDResult, result);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"7 nil"}));
}

TEST_F(NoticeMsgLuaTest, AListenerRemovingItsOwnerDuringTheEmitEndsItWithTheModificationError) {
    Run(R"(
        owner = {}
        NoticeMsg.On(E_Msg.CMDDeletRow, function() note('remover'); NoticeMsg.Off(owner) end, owner)
        NoticeMsg.On(E_Msg.CMDDeletRow, function() note('never') end, {})
    )");
    // The error comes after the removing listener returns and before the next one starts, so
    // 'never' is not recorded.
    EXPECT_THROW(NoticeMsg::Emit(E_Msg::CMDDeletRow, std::string("x")), std::logic_error);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"remover"}));
    // Two were registered and Off took one. The failed emit does not undo the removal.
    EXPECT_EQ(NoticeMsg::ListenerCount(E_Msg::CMDDeletRow), 1u);
    // Emitted from a script, the same error reaches the script.
    Run("NoticeMsg.On(E_Msg.CMDDeletRow, function() NoticeMsg.On(E_Msg.CMDDeletRow, function() end, {}) end, "
        "{})");
    try {
        // The list now holds the 'never' listener and one that adds a registration. Adding to the
        // list during the walk is refused just as removing was, and the native error reaches the
        // script as a Lua error.
        Run("NoticeMsg.Emit(E_Msg.CMDDeletRow, 'y')");
        FAIL() << "no error";
    } catch (const LuaError& e) {
        EXPECT_NE(e.message().find("was modified while it was being emitted"), std::string::npos)
            << e.message();
    }
}

TEST_F(NoticeMsgLuaTest, OffRemovesAnOwnersRegistrationsOnBothChannels) {
    // One owner registers for a message, a command result and a signal, so a single Off has to
    // clear three kinds of list.
    Run(R"(
        panel = {}
        other = {}
        NoticeMsg.On(E_Msg.Emptey, function() note('message') end, panel)
        NoticeMsg.OnCmd(0, function(result) note('result ' .. result.Status) end, panel)
        NoticeMsg.OnCmd(0, function(result) note('other ' .. result.Status) end, other)
        NoticeMsg.On2(1000, function() note('signal') end, panel)
    )");
    Game::CMDResult result;
    result.set_status(3);
    NoticeMsg::Emit(0, result);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"result 3", "other 3"}));
    Run("calls = {}; NoticeMsg.Off(panel)");
    NoticeMsg::Emit(E_Msg::Emptey, std::string("m"));
    NoticeMsg::Emit(0, result);
    NoticeMsg::Emit2(1000);
    // A panel registration that survived would show up here as 'message', 'result 3' or 'signal'.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"other 3"}));
}

TEST_F(NoticeMsgLuaTest, ObjectsAndCallableTablesAreOwnersAcrossScriptAndNativeCode) {
    auto* component = platform::SceneObject::Create("panel")->AddComponent<platform::MonoBehaviour>();
    // Passing the component as an Object lets the bus match the owner given by the script with the
    // native pointer passed to Off below.
    state_->SetGlobal("component", platform::Value(static_cast<platform::Object*>(component)));
    Run(R"(
        NoticeMsg.On2(1003, function() note('component') end, component)
        listener = setmetatable({}, {__call = function() note('table') end})
        NoticeMsg.On2(1003, listener)
        NoticeMsg.On2(1003, listener)   -- twice: called twice
    )");
    NoticeMsg::Emit2(1003);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"component", "table", "table"}));
    NoticeMsg::Off(component);  // native removal of a script registration, by the same object
    Run("calls = {}; NoticeMsg.Emit2(1003)");
    EXPECT_EQ(Calls(), (std::vector<std::string>{"table", "table"}));
    // No owner was given for the table, so it counts as its own owner, and one Off removes both of
    // its registrations.
    Run("NoticeMsg.Off(listener)");
    EXPECT_EQ(NoticeMsg::SignalListenerCount(1003), 0u);
    Run("NoticeMsg.TestRunLuaFunc(function() note('once') end)");
    EXPECT_EQ(Calls().back(), "once");
}

TEST_F(NoticeMsgLuaTest, ScriptsEmitResultsAndMessagesAsEncodedBytes) {
    std::vector<int> statuses;
    // Only the address is used, to identify the owner; the value is not read.
    int owner = 0;
    NoticeMsg::On(
        100, NoticeMsg::CmdListener::Of([&](const Game::CMDResult& r) { statuses.push_back(r.status()); }),
        &owner);
    std::string texts;
    NoticeMsg::On(E_Msg::CMDResult,
                  NoticeMsg::MsgListener::Of([&](const google::protobuf::Message* m, const std::string*) {
                      texts += m ? m->GetTypeName() : "none";
                  }),
                  &owner);
    Run(R"(
        NoticeMsg.EmitCmd(100, pb.encode('Game.CMDResult', {Status = 42, CommonMsg = {k = 'v'}}))
        NoticeMsg.EmitMsg(E_Msg.CMDResult, 'Game.CMDResult', pb.encode('Game.CMDResult', {Status = 1}))
    )");
    // The bytes encoded by the script arrive as a typed message. The second emit, with Status 1,
    // goes to the message channel and so adds nothing here.
    EXPECT_EQ(statuses, std::vector<int>{42});
    EXPECT_EQ(texts, "Game.CMDResult");
    // The type name has to be known, and an unknown one raises an error in the script.
    EXPECT_THROW(Run("NoticeMsg.EmitMsg(32, 'Game.Nothing', '')"), LuaError);
}

TEST_F(NoticeMsgLuaTest, ListenersOfAClosedStateAreSkipped) {
    Run("NoticeMsg.On2(1000, function() note('x') end)");
    // This reverses the order used in TearDown: the state goes while the bus still holds one of
    // its functions. TearDown then resets an already empty pointer, which does nothing.
    state_.reset();
    NoticeMsg::Emit2(1000);  // skipped and logged, not a crash
    EXPECT_TRUE(log_->Contains("called after its Lua state was disposed"));
}

}  // namespace
}  // namespace slg
