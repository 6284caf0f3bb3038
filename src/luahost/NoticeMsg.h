// NoticeMsg: the process-wide event bus of native code and scripts: message events, server results
// and plain signals, registered on behalf of owners and removed together by owner.
#pragma once

#include "luahost/NoticeListener.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace google::protobuf {
class Message;
}
namespace Game {
class CMDResult;
}

namespace slg {

// Keys of the message channel.
enum class E_Msg : int32_t { Emptey = 0, CMDResult = 32, CMDDeletRow = 1001 };

// Tip kinds the scripts show; not a key of the bus.
enum class MessageType : int32_t {
    AccountNotExist = 1001,
    WrongPassword = 1002,
    AccountHasExisted = 1003,
    PasswordInconsistent = 1004,
    AccountHasLogined = 1005,
    AccountEmpty = 1006,
    AccountOnlyNum = 1007,
    PasswordEmpty = 1008,
    RegisterSuccess = 1009,
    UnknowError = 1010,
    GetItemSuccess = 20016,
    BuildSuccess = 20020,
    BuildUpgradeSuccess = 20021,
    LackResoucre = 20022,
    OpenGiftBox = 20023,
};

class NoticeMsg {
  public:
    // (content, txt): exactly one of them is set by an emit, the other is none (nullptr).
    using MsgListener = NoticeListener<const google::protobuf::Message*, const std::string*>;
    using CmdListener = NoticeListener<const Game::CMDResult&>;
    using SignalListener = NoticeListener<>;

    // Signals the shell itself sends.
    static constexpr int32_t kHotUpdateApplied = 1000;
    static constexpr int32_t kManifestReceived = 1001;
    static constexpr int32_t kUpdatePromptAccepted = 1003;

    // One registration of an owner on the message or the server-result channel.
    struct Msg_Callback {
        int32_t msgType = 0;
        MsgListener callBack;
        int32_t cmdType = 0;
        CmdListener serverCallBack;
    };

    // An owner's identity on the bus: its 32-bit hash code (object identity for native objects).
    static int32_t HashOf(const void* owner);

    static void On(E_Msg msgCode, MsgListener callback, const void* target);
    static void On(int32_t cmdCode, CmdListener callback, const void* target);
    // The owner of a signal listener is the object it is bound to (NoticeListener::boundTo).
    static void On2(int32_t msg, SignalListener callback);

    static void Emit(E_Msg msgCode, const std::string& content);
    static void Emit(E_Msg msgCode, const google::protobuf::Message& msg);
    static void Emit(int32_t cmdCode, const Game::CMDResult& result);
    static void Emit2(int32_t msgCode);

    // Removes every registration of the owner on all three channels.
    static void Off(const void* tarrget);
    // The same for an owner known only by its hash code (script owners).
    static void Off(int32_t ownerHash);

    static void TestRunLuaFunc(const SignalListener& act);

    // Listener counts, for diagnostics and tests.
    static size_t ListenerCount(E_Msg msgCode);
    static size_t ListenerCount(int32_t cmdCode);
    static size_t SignalListenerCount(int32_t msg);

    // Forgets every registration (a fresh process, for tests).
    static void ResetForTests();

  private:
    // A listener list and a modification counter that a walk over it watches.
    template <typename Listener>
    struct ListenerList {
        std::vector<Listener> listeners;
        uint64_t modifications = 0;
    };

    template <typename Listener, typename... Args>
    static void Walk(std::map<int32_t, ListenerList<Listener>>& lists, int32_t key, Args&&... args);

    template <typename Listener>
    static void RemoveFirst(std::map<int32_t, ListenerList<Listener>>& lists, int32_t key,
                            const Listener& listener);

    // Lists are never erased once made (a key whose list empties keeps an empty list), and std::map
    // keeps references stable, so a walk can hold its list while listeners add other keys.
    static std::map<int32_t, ListenerList<MsgListener>>& EventMap();
    static std::map<int32_t, ListenerList<CmdListener>>& CmdMap();
    static std::map<int32_t, std::vector<Msg_Callback>>& EventTarget();
    static std::map<int32_t, ListenerList<SignalListener>>& ActionMap();
};

}  // namespace slg
