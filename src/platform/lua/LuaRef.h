// LuaRef: a native handle to one Lua value (a function or a table) kept in the state's registry.
// Copies share the registry slot; the slot is handed back when the last copy goes. The handle knows
// its state through the state's link, so it reads as gone (and pushes nothing) once the state is
// closed, instead of touching freed memory.
#pragma once

#include <lua.hpp>

#include <memory>

#include "platform/lua/LuaStateLink.h"

namespace slg::platform {

class LuaRef {
  public:
    LuaRef() = default;
    // References the value at `index` of a stack of a state made by LuaState (std::logic_error for
    // any other state).
    LuaRef(lua_State* L, int index, LuaRefKind kind);

    // Never referenced anything (or reset).
    bool empty() const { return !slot_; }
    // Holds a value whose state is still open.
    bool alive() const { return slot_ && slot_->link->alive(); }
    // The main thread of the value's state, nullptr when empty or gone.
    lua_State* state() const { return alive() ? slot_->link->L() : nullptr; }
    int stateId() const { return slot_ ? slot_->link->id() : 0; }
    LuaRefKind kind() const { return slot_ ? slot_->kind : LuaRefKind::Function; }
    // The value's address inside Lua (lua_topointer); names the value together with stateId().
    const void* identity() const { return slot_ ? slot_->identity : nullptr; }
    // Pushes the value onto L, a thread of the same state. Pushes nothing and returns false when the
    // handle is empty, its state is gone or L belongs to another state.
    bool Push(lua_State* L) const;
    void reset() { slot_.reset(); }

    // The same Lua value of the same state.
    bool SameValueAs(const LuaRef& other) const {
        return stateId() == other.stateId() && identity() == other.identity();
    }

  private:
    struct Slot {
        Slot(std::shared_ptr<LuaStateLink> l, int r, LuaRefKind k, const void* id);
        ~Slot();
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;
        std::shared_ptr<LuaStateLink> link;
        int ref;
        LuaRefKind kind;
        const void* identity;
    };
    std::shared_ptr<Slot> slot_;
};

}  // namespace slg::platform
