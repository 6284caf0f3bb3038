// LuaStateLink: the part of a Lua state that outlives it. Every native handle to a script value keeps
// the link, so it can tell when the state is gone, and it hands its registry slot back through the
// link when it lets go.
#pragma once

#include <lua.hpp>

#include <vector>

namespace slg::platform {

enum class LuaRefKind { Function, Table };

class LuaStateLink {
  public:
    explicit LuaStateLink(lua_State* L);
    LuaStateLink(const LuaStateLink&) = delete;
    LuaStateLink& operator=(const LuaStateLink&) = delete;

    // The main thread of the state; nullptr once the state is closed (or closing).
    lua_State* L() const { return L_; }
    bool alive() const { return L_ != nullptr; }
    // Unique for the life of the process, so handles of different states never compare equal.
    int id() const { return id_; }

    // Native handles currently held, by kind. The function count is what disposal checks.
    int functionRefs() const { return functionRefs_; }
    int tableRefs() const { return tableRefs_; }

    void Retain(LuaRefKind kind);
    // The last handle of a registry slot is gone. The slot is freed by the next maintenance step
    // rather than here: handles die at moments when touching the Lua stack is not safe (inside a
    // metamethod, during a collection, while the state is closing).
    void Release(LuaRefKind kind, int ref);
    // Frees every slot released since the last call; returns how many.
    int FreeReleased();
    size_t pendingReleases() const { return released_.size(); }

    // The state is closing: slots released from now on vanish with it.
    void MarkClosed();

  private:
    lua_State* L_;
    int id_;
    int functionRefs_ = 0;
    int tableRefs_ = 0;
    std::vector<int> released_;
};

}  // namespace slg::platform
