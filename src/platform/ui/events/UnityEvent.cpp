// UnityEvent: persistent calls through the registry, listener bookkeeping.
#include "platform/ui/events/UnityEvent.h"

#include <stdexcept>

#include "platform/core/Vector2.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/events/UnityEventReflection.h"

namespace slg::platform {

namespace {

// Stores and runs an event's persistent calls and keeps the books for its runtime listeners.
// Persistent calls live in a plain list that can be read by index, turned into data and back, and
// run through reflection by name. Runtime listeners sit in slots owned by the derived class and
// reached through virtual methods. Removing one only marks its slot; Compact erases marked slots
// once no invoke is running, so indexes stay steady during an invoke.
void CheckIndex(int index, size_t size) {
    if (index < 0 || static_cast<size_t>(index) >= size)
        throw std::out_of_range("UnityEvent: no persistent listener " + std::to_string(index));
}

}  // namespace

Object* UnityEventBase::GetPersistentTarget(int index) const {
    CheckIndex(index, persistent_.size());
    return persistent_[static_cast<size_t>(index)].target.get();
}

const std::string& UnityEventBase::GetPersistentMethodName(int index) const {
    CheckIndex(index, persistent_.size());
    return persistent_[static_cast<size_t>(index)].methodName;
}

UnityEventCallState UnityEventBase::GetPersistentListenerState(int index) const {
    CheckIndex(index, persistent_.size());
    return persistent_[static_cast<size_t>(index)].callState;
}

void UnityEventBase::SetPersistentListenerState(int index, UnityEventCallState state) {
    CheckIndex(index, persistent_.size());
    persistent_[static_cast<size_t>(index)].callState = state;
}

Value UnityEventBase::SerializedCalls() const {
    Value::List calls;
    for (const PersistentCall& call : persistent_) {
        Value::Map entry;
        entry["target"] = Value(call.target);
        entry["method"] = Value(call.methodName);
        entry["argument"] = call.argument;
        entry["callState"] = Value(static_cast<int64_t>(call.callState));
        calls.emplace_back(std::move(entry));
    }
    return Value(std::move(calls));
}

// Replaces the whole list; nil empties it. Everything is parsed into a local list first, so an
// entry that throws leaves the current calls as they were. An entry without callState keeps the
// default, RuntimeOnly.
void UnityEventBase::SetSerializedCalls(const Value& calls) {
    std::vector<PersistentCall> parsed;
    if (!calls.isNil()) {
        for (const Value& entry : calls.AsList()) {
            PersistentCall call;
            call.target = entry["target"].AsObjectRef();
            call.methodName = entry["method"].AsString();
            call.argument = entry["argument"];
            const Value& state = entry["callState"];
            if (!state.isNil()) {
                const int64_t s = state.AsInt();
                if (s < 0 || s > 2) throw ReflectError("UnityEvent: callState must be 0, 1 or 2");
                call.callState = static_cast<UnityEventCallState>(s);
            }
            parsed.push_back(std::move(call));
        }
    }
    persistent_ = std::move(parsed);
}

// Works on a copy, so a call switched off or added by an earlier call takes effect from the next
// invoke. EditorAndRuntime and RuntimeOnly are treated alike here. A fixed argument replaces all
// the event's own arguments.
void UnityEventBase::InvokePersistent(const std::vector<Value>& arguments) const {
    const std::vector<PersistentCall> calls = persistent_;  // a call may change the list
    for (const PersistentCall& call : calls) {
        if (call.callState == UnityEventCallState::Off || !call.target) continue;
        if (call.argument.isNil()) {
            Reflect::Invoke(Value(call.target), call.methodName, arguments);
        } else {
            const Value fixed[] = {call.argument};
            Reflect::Invoke(Value(call.target), call.methodName, fixed);
        }
    }
}

// Marked slots remain until Compact runs, so the slot count can be higher than the number of live
// listeners.
int UnityEventBase::listenerCount() const {
    int live = 0;
    for (size_t i = 0; i < ListenerSlots(); ++i) live += EntryAt(i).removed ? 0 : 1;
    return live;
}

// During an invoke the slot is only marked, and the running loop skips it if its turn has not
// come. Erasing it at once would shift later listeners down and make the loop miss one. An unknown
// id changes nothing.
void UnityEventBase::RemoveListener(int id) {
    for (size_t i = 0; i < ListenerSlots(); ++i)
        if (EntryAt(i).id == id) EntryAt(i).removed = true;
    if (invoking_ == 0) Compact();
}

void UnityEventBase::RemoveListener(const Value& function) {
    // Listeners added from code without a script function hold nil, so a nil argument must not
    // match them.
    if (function.isNil()) return;
    for (size_t i = 0; i < ListenerSlots(); ++i)
        if (!EntryAt(i).scriptFunction.isNil() && EntryAt(i).scriptFunction == function)
            EntryAt(i).removed = true;
    if (invoking_ == 0) Compact();
}

void UnityEventBase::RemoveAllListeners() {
    for (size_t i = 0; i < ListenerSlots(); ++i) EntryAt(i).removed = true;
    if (invoking_ == 0) Compact();
}

void UnityEventBase::Compact() {
    // Goes from the back so an erase moves only slots already checked. With B and C marked in A,
    // B, C, D, it erases C, then B; going forward, erasing B would move C into the slot just
    // passed.
    for (size_t i = ListenerSlots(); i-- > 0;)
        if (EntryAt(i).removed) EraseListenerAt(i);
}

void UnityEventBase::Reflection::Register() {
    Reflect::Enum<UnityEventCallState>("UnityEventCallState")
        .Value("Off", UnityEventCallState::Off)
        .Value("EditorAndRuntime", UnityEventCallState::EditorAndRuntime)
        .Value("RuntimeOnly", UnityEventCallState::RuntimeOnly);
    RegisterUnityEvent<UnityEvent<>>("UnityEvent");
    RegisterUnityEvent<UnityEvent<bool>, bool>("UnityEvent<bool>");
    RegisterUnityEvent<UnityEvent<int>, int>("UnityEvent<int>");
    RegisterUnityEvent<UnityEvent<float>, float>("UnityEvent<float>");
    RegisterUnityEvent<UnityEvent<std::string>, std::string>("UnityEvent<string>");
    RegisterUnityEvent<UnityEvent<Vector2>, Vector2>("UnityEvent<Vector2>");
}

}  // namespace slg::platform
