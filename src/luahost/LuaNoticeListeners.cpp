// LuaNoticeListeners: script functions as bus listeners.
#include "luahost/LuaNoticeListeners.h"

#include <Game.pb.h>

#include <stdexcept>

#include "platform/lua/LuaMessageDecoder.h"

namespace slg {

using platform::LuaFunction;

// Wraps Lua functions as bus listeners whose identity comes from the Lua value, so two wraps of
// one function compare equal. Message, Result and Signal reject an empty function and capture a
// copy of it; the first two push their decoded arguments on each call, and KeyOf supplies the
// identity text. A value at address 4096 in state 2 gives "lua:2:4096", which keeps equal
// addresses in different states apart.
std::string LuaNoticeListeners::KeyOf(const LuaFunction& function) {
    return "lua:" + std::to_string(function.ref().stateId()) + ":" +
           std::to_string(reinterpret_cast<uintptr_t>(function.ref().identity()));
}

NoticeMsg::MsgListener LuaNoticeListeners::Message(const LuaFunction& function) {
    if (!function) throw std::invalid_argument("NoticeMsg: a listener function is required");
    // Bound to nullptr because On files the owner in a separate record; Off reaches this listener
    // through that record and the key.
    return NoticeMsg::MsgListener::WithIdentity(
        [function](const google::protobuf::Message* content, const std::string* txt) {
            function.CallWithPusher([content, txt](lua_State* L) {
                // Reserves room for both pushes. Two values are returned in either case, so the
                // argument positions hold even when one is nil.
                luaL_checkstack(L, 2, "NoticeMsg");
                if (content)
                    platform::LuaMessageDecoder(L).Push(*content);
                else
                    lua_pushnil(L);
                if (txt)
                    lua_pushlstring(L, txt->data(), txt->size());
                else
                    lua_pushnil(L);
                return 2;
            });
        },
        nullptr, KeyOf(function));
}

NoticeMsg::CmdListener LuaNoticeListeners::Result(const LuaFunction& function) {
    if (!function) throw std::invalid_argument("NoticeMsg: a listener function is required");
    return NoticeMsg::CmdListener::WithIdentity(
        [function](const Game::CMDResult& result) {
            function.CallWithPusher([&result](lua_State* L) {
                platform::LuaMessageDecoder(L).Push(result);
                return 1;
            });
        },
        nullptr, KeyOf(function));
}

NoticeMsg::SignalListener LuaNoticeListeners::Signal(const LuaFunction& function, const void* owner) {
    if (!function) throw std::invalid_argument("NoticeMsg: a listener function is required");
    // A callable table listens on its own behalf: Off(table) removes it.
    const void* boundTo = owner;
    // A given owner skips this probe. Otherwise the value is pushed just to learn its type and
    // popped again, and a plain function stays bound to nothing.
    if (lua_State* L = function.ref().state(); !boundTo && L && function.Push(L)) {
        if (lua_istable(L, -1)) boundTo = function.ref().identity();
        lua_pop(L, 1);
    }
    return NoticeMsg::SignalListener::WithIdentity([function]() { function.Call(); }, boundTo,
                                                   KeyOf(function));
}

const void* LuaNoticeListeners::OwnerOf(const platform::LuaTable& table) {
    if (!table) throw std::invalid_argument("NoticeMsg: an owner is required");
    return table.ref().identity();
}

const void* LuaNoticeListeners::OwnerOf(const platform::Object* object) {
    // A null owner would hash to 0 and share a bucket with registrations made for a null target.
    if (!object) throw std::invalid_argument("NoticeMsg: the owner is none (nil or destroyed)");
    // The most derived object's address, which is what native code passes as `this`.
    return dynamic_cast<const void*>(object);
}

}  // namespace slg
