// NoticeMsg: registration, guarded emits and removal by owner.
#include "luahost/NoticeMsg.h"

#include <Game.pb.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

#include "luahost/LuaNoticeListeners.h"
#include "platform/reflect/Reflect.h"

namespace slg {

namespace {

// Keeps the event bus in static maps: one for messages, one for server results and one for
// signals, each from a code to a listener list with a change counter, plus a map from an owner's
// hash to its registrations. On files a listener both under its code and under its owner, Emit
// walks the list of one code, and Off uses the owner's records to find what to remove. Signals
// have no such records, so Off scans them for their bound object. A list that changes during its
// own emit ends that emit with the error built here.
std::logic_error ModifiedDuringEmit(int32_t key) {
    return std::logic_error("NoticeMsg: the listener list of key " + std::to_string(key) +
                            " was modified while it was being emitted");
}

}  // namespace

// Entries stay once created, even with an empty list; ResetForTests alone clears them. Since map
// references survive insertions, a listener may register under another code while Walk still holds
// its list.
std::map<int32_t, NoticeMsg::ListenerList<NoticeMsg::MsgListener>>& NoticeMsg::EventMap() {
    static std::map<int32_t, ListenerList<MsgListener>> map;
    return map;
}

// Separate from EventMap, so a command code and an E_Msg with the same number do not meet.
std::map<int32_t, NoticeMsg::ListenerList<NoticeMsg::CmdListener>>& NoticeMsg::CmdMap() {
    static std::map<int32_t, ListenerList<CmdListener>> map;
    return map;
}

// Keyed by HashOf(owner). The records say where to look and what to compare; emits do not read
// this map.
std::map<int32_t, std::vector<NoticeMsg::Msg_Callback>>& NoticeMsg::EventTarget() {
    static std::map<int32_t, std::vector<Msg_Callback>> map;
    return map;
}

// The owner of a signal sits in the listener itself, as boundTo.
std::map<int32_t, NoticeMsg::ListenerList<NoticeMsg::SignalListener>>& NoticeMsg::ActionMap() {
    static std::map<int32_t, ListenerList<SignalListener>> map;
    return map;
}

int32_t NoticeMsg::HashOf(const void* owner) {
    // Folded to 32 bits like an object hash code; both halves take part so nearby objects differ.
    auto bits = reinterpret_cast<uintptr_t>(owner);
    // For 0x00007F0012345678 this is 0x12345678 ^ 0x00007F00 = 0x12342978, and nullptr gives 0.
    // Widening to 64 bits first keeps the shift by 32 defined where pointers have 32 bits.
    return static_cast<int32_t>(static_cast<uint32_t>(bits) ^ static_cast<uint32_t>(uint64_t{bits} >> 32));
}

// ---------------------------------------------------------------- registration

void NoticeMsg::On(E_Msg msgCode, MsgListener callback, const void* target) {
    // Duplicates are kept: registering the same listener twice makes it run twice per emit and
    // leaves two records, so one Off removes both.
    auto code = static_cast<int32_t>(msgCode);
    auto& list = EventMap()[code];
    // Copied here because the record below takes the original by move; the two steps cannot be
    // swapped.
    list.listeners.push_back(callback);
    ++list.modifications;
    Msg_Callback record;
    record.msgType = code;
    record.callBack = std::move(callback);
    EventTarget()[HashOf(target)].push_back(std::move(record));
}

// Chosen by argument type: a plain int32_t lands in this channel, an E_Msg in the one above. The
// record fills serverCallBack and leaves callBack empty, which is how Off tells the channels
// apart.
void NoticeMsg::On(int32_t cmdCode, CmdListener callback, const void* target) {
    auto& list = CmdMap()[cmdCode];
    list.listeners.push_back(callback);
    ++list.modifications;
    Msg_Callback record;
    record.cmdType = cmdCode;
    record.serverCallBack = std::move(callback);
    EventTarget()[HashOf(target)].push_back(std::move(record));
}

// Takes no target: the listener has to carry its owner already, or Off by owner cannot reach it.
void NoticeMsg::On2(int32_t msg, SignalListener callback) {
    auto& list = ActionMap()[msg];
    list.listeners.push_back(std::move(callback));
    ++list.modifications;
}

// ---------------------------------------------------------------- emits

template <typename Listener, typename... Args>
void NoticeMsg::Walk(std::map<int32_t, ListenerList<Listener>>& lists, int32_t key, Args&&... args) {
    // find rather than [], so emitting a code nobody registered for adds no entry.
    auto found = lists.find(key);
    if (found == lists.end()) return;
    ListenerList<Listener>& list = found->second;
    for (size_t i = 0; i < list.listeners.size(); ++i) {
        // Compared after the call. If it was 3 and the listener registers another one under the
        // same key, it is 4 and the emit throws, leaving the later listeners uncalled. A count of
        // changes also catches an add followed by a removal, which the list's size would not show.
        const uint64_t before = list.modifications;
        // A copy: the listener may remove itself, which must not destroy the callable while it runs.
        Listener listener = list.listeners[i];
        // The arguments are passed on without forwarding, because the next listener needs them
        // intact.
        listener(args...);
        if (list.modifications != before) throw ModifiedDuringEmit(key);
    }
}

void NoticeMsg::Emit(E_Msg msgCode, const std::string& content) {
    // Message listeners take two pointers, one of them null in each overload: here the text is
    // set, in the next one the message. They point at the caller's objects, so a listener must
    // copy what it wants to keep.
    Walk(EventMap(), static_cast<int32_t>(msgCode), static_cast<const google::protobuf::Message*>(nullptr), &content);
}

void NoticeMsg::Emit(E_Msg msgCode, const google::protobuf::Message& msg) {
    Walk(EventMap(), static_cast<int32_t>(msgCode), &msg, static_cast<const std::string*>(nullptr));
}

void NoticeMsg::Emit(int32_t cmdCode, const Game::CMDResult& result) { Walk(CmdMap(), cmdCode, result); }

void NoticeMsg::Emit2(int32_t msgCode) { Walk(ActionMap(), msgCode); }

// ---------------------------------------------------------------- removal

template <typename Listener>
void NoticeMsg::RemoveFirst(std::map<int32_t, ListenerList<Listener>>& lists, int32_t key, const Listener& listener) {
    // Removes one equal entry, the earliest. A script function registered for two owners gives
    // equal entries, so Off for one owner still leaves one entry for the other.
    auto found = lists.find(key);
    if (found == lists.end()) return;
    auto& listeners = found->second.listeners;
    auto it = std::find(listeners.begin(), listeners.end(), listener);
    // Leaving without touching the counter lets an emit in progress go on when nothing was
    // removed.
    if (it == listeners.end()) return;
    listeners.erase(it);
    ++found->second.modifications;
}

void NoticeMsg::Off(const void* tarrget) {
    // From here on the owner is known by its hash alone, the same value On filed it under.
    const int32_t hash = HashOf(tarrget);
    Off(hash);
}

void NoticeMsg::Off(int32_t ownerHash) {
    auto records = EventTarget().find(ownerHash);
    if (records != EventTarget().end()) {
        // Moved out first: a removal may run listeners' destructors, which must not see the record list.
        std::vector<Msg_Callback> owned = std::move(records->second);
        EventTarget().erase(records);
        for (const Msg_Callback& record : owned) {
            // A filled callBack marks a message registration; otherwise the record came from the
            // command overload.
            if (record.callBack) {
                RemoveFirst(EventMap(), record.msgType, record.callBack);
            } else {
                RemoveFirst(CmdMap(), record.cmdType, record.serverCallBack);
            }
        }
    }
    // Goes through the signal lists of all codes, since no record says which ones the owner used.
    for (auto& [code, list] : ActionMap()) {
        auto bound = [ownerHash](const SignalListener& listener) {
            // The null check matters: nullptr hashes to 0, so Off(0) would otherwise drop the
            // listeners that have no owner.
            return listener.boundTo() != nullptr && HashOf(listener.boundTo()) == ownerHash;
        };
        // The counter moves just for lists that lost something, so a signal listener may call Off
        // for an owner that has nothing in the list being emitted.
        if (std::erase_if(list.listeners, bound) > 0) ++list.modifications;
    }
}

void NoticeMsg::TestRunLuaFunc(const SignalListener& act) {
    if (act) act();
}

// ---------------------------------------------------------------- diagnostics

size_t NoticeMsg::ListenerCount(E_Msg msgCode) {
    // Looks up without creating an entry; duplicates count separately.
    auto found = EventMap().find(static_cast<int32_t>(msgCode));
    return found == EventMap().end() ? 0 : found->second.listeners.size();
}

size_t NoticeMsg::ListenerCount(int32_t cmdCode) {
    auto found = CmdMap().find(cmdCode);
    return found == CmdMap().end() ? 0 : found->second.listeners.size();
}

size_t NoticeMsg::SignalListenerCount(int32_t msg) {
    auto found = ActionMap().find(msg);
    return found == ActionMap().end() ? 0 : found->second.listeners.size();
}

// Must not be called from inside a listener: Walk still reads the counter of its list after the
// listener returns, and clearing destroys that list.
void NoticeMsg::ResetForTests() {
    EventMap().clear();
    CmdMap().clear();
    EventTarget().clear();
    ActionMap().clear();
}

// ---------------------------------------------------------------- scripts

namespace {

using platform::LuaFunction;
using platform::LuaTable;
using platform::Object;

// A message of the schema by full name, parsed from its encoded bytes (what "protobuf.c" encodes).
std::unique_ptr<google::protobuf::Message> ParsedMessage(const std::string& fullName,
                                                         const std::string& bytes) {
    // Finds the message types compiled into the program; the name has to be the full one, package
    // included.
    const auto* type = google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(fullName);
    if (!type) throw std::invalid_argument("NoticeMsg: no message type named \"" + fullName + "\"");
    // The prototype belongs to the factory, while New returns an object the caller owns, hence the
    // unique_ptr.
    std::unique_ptr<google::protobuf::Message> message(
        google::protobuf::MessageFactory::generated_factory()->GetPrototype(type)->New());
    // Empty bytes are a valid encoding and give a message with default values, unless the type has
    // required fields.
    if (!message->ParseFromString(bytes))
        throw std::invalid_argument("NoticeMsg: the bytes are no encoded " + fullName);
    return message;
}

// Lua cannot tell an E_Msg from a command code (both are numbers there), so the server-result
// channel's registration and emit have their own names for scripts: OnCmd and EmitCmd. A message is
// emitted from a script as its full name and encoded bytes (EmitMsg).
}  // namespace

// Exposes the bus to scripts. Names with several entries are overloads told apart by the owner
// argument, a Lua table or an engine object, and both end in an address that OwnerOf returns.
void RegisterNoticeMsg() {
    platform::Reflect::Enum<E_Msg>("E_Msg")
        .Value("Emptey", E_Msg::Emptey)
        .Value("CMDResult", E_Msg::CMDResult)
        .Value("CMDDeletRow", E_Msg::CMDDeletRow);
    platform::Reflect::Enum<MessageType>("MessageType")
        .Value("AccountNotExist", MessageType::AccountNotExist)
        .Value("WrongPassword", MessageType::WrongPassword)
        .Value("AccountHasExisted", MessageType::AccountHasExisted)
        .Value("PasswordInconsistent", MessageType::PasswordInconsistent)
        .Value("AccountHasLogined", MessageType::AccountHasLogined)
        .Value("AccountEmpty", MessageType::AccountEmpty)
        .Value("AccountOnlyNum", MessageType::AccountOnlyNum)
        .Value("PasswordEmpty", MessageType::PasswordEmpty)
        .Value("RegisterSuccess", MessageType::RegisterSuccess)
        .Value("UnknowError", MessageType::UnknowError)
        .Value("GetItemSuccess", MessageType::GetItemSuccess)
        .Value("BuildSuccess", MessageType::BuildSuccess)
        .Value("BuildUpgradeSuccess", MessageType::BuildUpgradeSuccess)
        .Value("LackResoucre", MessageType::LackResoucre)
        .Value("OpenGiftBox", MessageType::OpenGiftBox);
    platform::Reflect::Class<NoticeMsg>("NoticeMsg")
        .StaticMethod("On",
                      [](int32_t code, const LuaFunction& callback, const LuaTable& target) {
                          // The cast selects the message channel. Listener and owner are both
                          // checked while the arguments are built, so a missing one throws before
                          // a map is touched.
                          NoticeMsg::On(static_cast<E_Msg>(code), LuaNoticeListeners::Message(callback),
                                        LuaNoticeListeners::OwnerOf(target));
                      })
        .StaticMethod("On",
                      [](int32_t code, const LuaFunction& callback, Object* target) {
                          NoticeMsg::On(static_cast<E_Msg>(code), LuaNoticeListeners::Message(callback),
                                        LuaNoticeListeners::OwnerOf(target));
                      })
        .StaticMethod("OnCmd",
                      [](int32_t code, const LuaFunction& callback, const LuaTable& target) {
                          // Without the cast the number selects the command overload of On.
                          NoticeMsg::On(code, LuaNoticeListeners::Result(callback),
                                        LuaNoticeListeners::OwnerOf(target));
                      })
        .StaticMethod("OnCmd",
                      [](int32_t code, const LuaFunction& callback, Object* target) {
                          NoticeMsg::On(code, LuaNoticeListeners::Result(callback),
                                        LuaNoticeListeners::OwnerOf(target));
                      })
        .StaticMethod("On2",
                      [](int32_t msg, const LuaFunction& callback) {
                          // With no owner given, a callable table becomes its own owner, while a
                          // plain function cannot be removed by owner.
                          NoticeMsg::On2(msg, LuaNoticeListeners::Signal(callback, nullptr));
                      })
        .StaticMethod("On2",
                      [](int32_t msg, const LuaFunction& callback, const LuaTable& owner) {
                          NoticeMsg::On2(
                              msg, LuaNoticeListeners::Signal(callback, LuaNoticeListeners::OwnerOf(owner)));
                      })
        .StaticMethod("On2",
                      [](int32_t msg, const LuaFunction& callback, Object* owner) {
                          NoticeMsg::On2(
                              msg, LuaNoticeListeners::Signal(callback, LuaNoticeListeners::OwnerOf(owner)));
                      })
        .StaticMethod("Emit",
                      [](int32_t code, const std::string& content) {
                          NoticeMsg::Emit(static_cast<E_Msg>(code), content);
                      })
        .StaticMethod("EmitMsg",
                      [](int32_t code, const std::string& fullName, const std::string& bytes) {
                          // The parsed message lives until this statement ends, which covers the
                          // emit because listeners run within the call.
                          NoticeMsg::Emit(static_cast<E_Msg>(code), *ParsedMessage(fullName, bytes));
                      })
        .StaticMethod(
            "EmitCmd",
            [](int32_t code, const std::string& resultBytes) {
                // Lives on the stack for the duration of the emit; listeners receive a reference
                // to it.
                Game::CMDResult result;
                if (!result.ParseFromString(resultBytes))
                    throw std::invalid_argument("NoticeMsg: the bytes are no encoded Game.CMDResult");
                NoticeMsg::Emit(code, result);
            })
        .StaticMethod("Emit2", &NoticeMsg::Emit2)
        .StaticMethod("Off",
                      [](const LuaTable& target) { NoticeMsg::Off(LuaNoticeListeners::OwnerOf(target)); })
        .StaticMethod("Off", [](Object* target) { NoticeMsg::Off(LuaNoticeListeners::OwnerOf(target)); })
        .StaticMethod("TestRunLuaFunc", [](const LuaFunction& act) {
            // Signal throws for an empty function, so a script passing none gets an error here and
            // the check inside TestRunLuaFunc is not reached.
            NoticeMsg::TestRunLuaFunc(LuaNoticeListeners::Signal(act, nullptr));
        });
}

}  // namespace slg
