// LuaNoticeListeners: how scripts take part in the event bus. A script function (or a callable table)
// becomes a bus listener whose identity is the Lua value itself, so registering the same function
// twice gives two equal registrations and Off removes them like native ones. Owners may be tables
// (identified by the table), engine objects (by the object) or plain instances.
#pragma once

#include <string>

#include "luahost/NoticeMsg.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua/LuaTable.h"
#include "platform/reflect/Value.h"

namespace slg {

class LuaNoticeListeners {
  public:
    // (content, txt): content arrives as the decoded message table, or nil; txt as text or nil.
    static NoticeMsg::MsgListener Message(const platform::LuaFunction& function);
    // The CMDResult arrives as its decoded table.
    static NoticeMsg::CmdListener Result(const platform::LuaFunction& function);
    // A signal listener bound to `owner` (nullptr: bound to nothing, so only its own table, when the
    // listener is a callable table, can remove it).
    static NoticeMsg::SignalListener Signal(const platform::LuaFunction& function, const void* owner);

    // The identity of an owner the scripts pass: the table, the object, the instance.
    static const void* OwnerOf(const platform::LuaTable& table);
    static const void* OwnerOf(const platform::Object* object);

  private:
    static std::string KeyOf(const platform::LuaFunction& function);
};

}  // namespace slg
