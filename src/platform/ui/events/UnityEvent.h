// UnityEvent: a UI event with two kinds of listeners, run in this order by Invoke:
//   persistent calls  set by templates: a target object, a registered method name and an optional fixed
//                     argument (otherwise the event's own arguments are passed); each can be switched off;
//   runtime listeners added by code and scripts (AddListener returns an id to remove it by).
// Listeners may add or remove listeners while the event runs: removed ones that have not run yet are
// skipped, added ones first run on the next Invoke. Copying an event copies its persistent calls only,
// as instantiating an object does; runtime listeners stay with the original.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/reflect/Value.h"
#include "platform/reflect/ValueTraits.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace slg::platform {

enum class UnityEventCallState { Off = 0, EditorAndRuntime = 1, RuntimeOnly = 2 };

struct PersistentCall {
    Ref<Object> target;
    std::string methodName;
    Value argument;  // nil: pass the event's arguments
    UnityEventCallState callState = UnityEventCallState::RuntimeOnly;
};

class UnityEventBase {
  public:
    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

    UnityEventBase() = default;
    UnityEventBase(const UnityEventBase& other) : persistent_(other.persistent_) {}
    UnityEventBase& operator=(const UnityEventBase& other) {
        if (this != &other) persistent_ = other.persistent_;
        return *this;
    }
    virtual ~UnityEventBase() = default;

    int GetPersistentEventCount() const { return static_cast<int>(persistent_.size()); }
    // Throws std::out_of_range for a bad index.
    Object* GetPersistentTarget(int index) const;
    const std::string& GetPersistentMethodName(int index) const;
    UnityEventCallState GetPersistentListenerState(int index) const;
    void SetPersistentListenerState(int index, UnityEventCallState state);
    void AddPersistentListener(PersistentCall call) { persistent_.push_back(std::move(call)); }
    const std::vector<PersistentCall>& persistentCalls() const { return persistent_; }

    // The persistent calls as data: a list of {target, method, argument, callState} maps, the form
    // templates write and instantiation copies (object references in it are re-targeted to copies).
    Value SerializedCalls() const;
    void SetSerializedCalls(const Value& calls);

    // Runtime listeners.
    int listenerCount() const;
    void RemoveListener(int id);
    // Removes every runtime listener added with this script function (same function value).
    void RemoveListener(const Value& function);
    void RemoveAllListeners();

  protected:
    struct Entry {
        int id = 0;
        bool removed = false;
        Value scriptFunction;  // what a script passed, for removal by function
    };
    int NextId() { return ++lastId_; }
    void InvokePersistent(const std::vector<Value>& arguments) const;
    // Runs `call` for every live runtime listener present when the invoke began.
    template <typename Run>
    void ForEachListener(Run&& run);
    virtual void EraseListenerAt(size_t index) = 0;
    virtual size_t ListenerSlots() const = 0;
    virtual Entry& EntryAt(size_t index) = 0;
    virtual const Entry& EntryAt(size_t index) const = 0;

  private:
    void Compact();

    std::vector<PersistentCall> persistent_;
    int lastId_ = 0;
    int invoking_ = 0;
};

template <typename... Args>
class UnityEvent : public UnityEventBase {
  public:
    using Listener = std::function<void(Args...)>;

    UnityEvent() = default;
    UnityEvent(const UnityEvent& other) : UnityEventBase(other) {}
    UnityEvent& operator=(const UnityEvent& other) {
        UnityEventBase::operator=(other);
        return *this;
    }

    int AddListener(Listener listener, Value scriptFunction = {}) {
        const int id = NextId();
        listeners_.push_back({{id, false, std::move(scriptFunction)}, std::move(listener)});
        return id;
    }

    void Invoke(Args... args) {
        if (GetPersistentEventCount() > 0) InvokePersistent(std::vector<Value>{ToValue(args)...});
        ForEachListener([&](size_t index) {
            Listener listener = listeners_[index].listener;  // the slot may move while it runs
            if (listener) listener(args...);
        });
    }

  private:
    struct Slot {
        Entry entry;
        Listener listener;
    };
    void EraseListenerAt(size_t index) override {
        listeners_.erase(listeners_.begin() + static_cast<ptrdiff_t>(index));
    }
    size_t ListenerSlots() const override { return listeners_.size(); }
    Entry& EntryAt(size_t index) override { return listeners_[index].entry; }
    const Entry& EntryAt(size_t index) const override { return listeners_[index].entry; }

    std::vector<Slot> listeners_;
};

template <typename Run>
void UnityEventBase::ForEachListener(Run&& run) {
    const size_t count = ListenerSlots();
    ++invoking_;
    struct Leave {
        UnityEventBase* self;
        ~Leave() {
            if (--self->invoking_ == 0) self->Compact();
        }
    } leave{this};
    for (size_t i = 0; i < count && i < ListenerSlots(); ++i) {
        if (EntryAt(i).removed) continue;
        run(i);
    }
}

}  // namespace slg::platform
