// The event bus: order of calls, removal by owner on every channel, and the guarded walk.
#include "luahost/NoticeMsg.h"

#include <Game.pb.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace slg {
namespace {

// Checks the event bus with native listeners only, without an engine or a Lua state. Listeners
// append to local containers or add to counters, so the results show who ran, in which order and
// how often. The bus is static, so it is emptied before and after each test; otherwise listeners
// that refer to a finished test's locals would stay registered.
class NoticeMsgTest : public ::testing::Test {
  protected:
    void SetUp() override { NoticeMsg::ResetForTests(); }
    void TearDown() override { NoticeMsg::ResetForTests(); }
};

// A native owner whose methods are bus listeners.
struct Controller {
    std::vector<std::string>* calls = nullptr;
    std::string name;
    // Records the name rather than a count, so the order of calls can be checked too.
    void OnSignal() { calls->push_back(name); }
};

TEST_F(NoticeMsgTest, ListenersRunInRegistrationOrderOncePerRegistration) {
    std::vector<std::string> calls;
    Controller first{&calls, "first"};
    Controller second{&calls, "second"};
    NoticeMsg::On2(1000, NoticeMsg::SignalListener::Bind(&first, &Controller::OnSignal));
    NoticeMsg::On2(1000, NoticeMsg::SignalListener::Bind(&second, &Controller::OnSignal));
    // The same object and method are registered again on purpose. The bus does not merge
    // duplicates, so "first" is called both before and after "second".
    NoticeMsg::On2(1000, NoticeMsg::SignalListener::Bind(&first, &Controller::OnSignal));
    NoticeMsg::Emit2(1000);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "first"}));
    NoticeMsg::Emit2(999);  // no list: silent
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(NoticeMsgTest, RestartedControllerIsTheOnlyOneCalled) {
    std::vector<std::string> calls;
    Controller old{&calls, "old"};
    NoticeMsg::On2(1000, NoticeMsg::SignalListener::Bind(&old, &Controller::OnSignal));
    // On2 was given no separate owner. The object passed to Bind serves as one, so its address is
    // enough to find the registration.
    NoticeMsg::Off(&old);  // destroyed with its scene
    // The old controller is still in scope, so this one is sure to have a different address and
    // cannot be mistaken for it.
    Controller fresh{&calls, "fresh"};
    NoticeMsg::On2(1000, NoticeMsg::SignalListener::Bind(&fresh, &Controller::OnSignal));
    NoticeMsg::Emit2(1000);
    EXPECT_EQ(calls, std::vector<std::string>{"fresh"});
    EXPECT_EQ(NoticeMsg::SignalListenerCount(1000), 1u);
}

TEST_F(NoticeMsgTest, TextAndMessageEmitsPassNoneForTheOtherArgument) {
    std::vector<std::string> seen;
    int owner = 0;
    NoticeMsg::On(
        E_Msg::CMDDeletRow,
        NoticeMsg::MsgListener::Of([&](const google::protobuf::Message* content, const std::string* txt) {
            // Joins both arguments as message/text, with "none" for a null pointer. The text emit
            // gives "none/row 7" and the message emit gives "msg:Game.CMDResult/none".
            seen.push_back(std::string(content ? "msg:" + content->GetTypeName() : "none") + "/" +
                           (txt ? *txt : "none"));
        }),
        &owner);
    NoticeMsg::Emit(E_Msg::CMDDeletRow, std::string("row 7"));
    Game::CMDResult result;
    NoticeMsg::Emit(E_Msg::CMDDeletRow, result);
    EXPECT_EQ(seen, (std::vector<std::string>{"none/row 7", "msg:Game.CMDResult/none"}));
}

TEST_F(NoticeMsgTest, OffRemovesMessageAndServerResultRegistrationsIncludingKeyZero) {
    int owner = 0, other = 0;
    int calls = 0;
    auto onMsg =
        NoticeMsg::MsgListener::Of([&](const google::protobuf::Message*, const std::string*) { ++calls; });
    auto onCmd = NoticeMsg::CmdListener::Of([&](const Game::CMDResult&) { ++calls; });
    NoticeMsg::On(E_Msg::Emptey, onMsg, &owner);
    NoticeMsg::On(0, onCmd, &owner);  // CMD_TEST
    // Adds 10 instead of 1, so the final total tells the listeners apart: one left over from the
    // removed owner would make it 11.
    NoticeMsg::On(0, NoticeMsg::CmdListener::Of([&](const Game::CMDResult&) { calls += 10; }), &other);
    NoticeMsg::Off(&owner);
    NoticeMsg::Emit(E_Msg::Emptey, std::string("x"));
    NoticeMsg::Emit(0, Game::CMDResult{});
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(NoticeMsg::ListenerCount(E_Msg::Emptey), 0u);  // the key keeps an empty list
    NoticeMsg::Off(&owner);                                  // nothing left: silent
}

TEST_F(NoticeMsgTest, OffRemovesOnlyTheFirstOccurrencePerRecord) {
    int owner = 0, other = 0, calls = 0;
    auto shared = NoticeMsg::CmdListener::Of([&](const Game::CMDResult&) { ++calls; });
    NoticeMsg::On(5, shared, &owner);
    NoticeMsg::On(5, shared, &other);
    // Both owners registered the same listener under key 5. Off must take out one entry for this
    // owner and leave the other, so one emit gives 1; removing every equal entry would give 0 and
    // removing none would give 2.
    NoticeMsg::Off(&owner);
    NoticeMsg::Emit(5, Game::CMDResult{});
    EXPECT_EQ(calls, 1);
}

TEST_F(NoticeMsgTest, ModifyingTheEmittedListStopsTheWalkWithAnError) {
    int owner = 0;
    std::vector<std::string> calls;
    NoticeMsg::On(E_Msg::CMDResult,
                  NoticeMsg::MsgListener::Of([&](const google::protobuf::Message*, const std::string*) {
                      calls.push_back("self-removing");
                      // Shrinks the list that Emit is walking at this moment. The change is
                      // noticed once this listener returns, so its own entry is recorded and the
                      // bystander is not reached.
                      NoticeMsg::Off(&owner);
                  }),
                  &owner);
    int bystander = 0;
    NoticeMsg::On(E_Msg::CMDResult,
                  NoticeMsg::MsgListener::Of([&](const google::protobuf::Message*, const std::string*) {
                      calls.push_back("after");
                  }),
                  &bystander);
    EXPECT_THROW(NoticeMsg::Emit(E_Msg::CMDResult, std::string("t")), std::logic_error);
    EXPECT_EQ(calls, std::vector<std::string>{"self-removing"});
}

TEST_F(NoticeMsgTest, OtherKeysMayChangeDuringAWalkAndListenerErrorsPropagate) {
    std::vector<int> calls;
    // The first listener registers under key 2 while key 1 is being walked. The walk guards only
    // the list it is on, so this is allowed.
    NoticeMsg::On2(1, NoticeMsg::SignalListener::Of([&] {
                       calls.push_back(1);
                       NoticeMsg::On2(2, NoticeMsg::SignalListener::Of([&] { calls.push_back(2); }));
                   }));
    NoticeMsg::On2(1, NoticeMsg::SignalListener::Of([&] { throw std::runtime_error("listener failed"); }));
    NoticeMsg::On2(1, NoticeMsg::SignalListener::Of([&] { calls.push_back(3); }));
    // The second listener's own exception comes out of Emit2 unchanged and ends the walk, so the
    // third never adds its 3.
    EXPECT_THROW(NoticeMsg::Emit2(1), std::runtime_error);
    // The registration made during the failed walk is still there, which adds the 2.
    NoticeMsg::Emit2(2);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace slg
