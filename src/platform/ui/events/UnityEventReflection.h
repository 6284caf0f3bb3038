// UnityEventReflection: registers UnityEvent types for scripts, and exposes a component's event as
//   a property (e.g. "onClick") handing scripts the event object itself (AddListener, Invoke, ...), and
//   a serialized field (e.g. "m_OnClick") holding the persistent calls as data for templates and
//   instantiation.
// Components keep their events in shared pointers so a script holding an event never outlives it.
#pragma once

#include <memory>
#include <string>

#include "platform/reflect/Reflect.h"
#include "platform/ui/events/UnityEvent.h"

namespace slg::platform {

template <typename E, typename... Args>
void RegisterUnityEvent(const std::string& name) {
    Reflect::Class<E>(name)
        .Method("AddListener",
                [](E& e, const Value& listener) {
                    if (!listener.isFunction()) throw ReflectError("UnityEvent.AddListener needs a function");
                    auto function = FromValue<std::function<void(Args...)>>(listener);
                    return e.AddListener(std::move(function), listener);
                })
        .Method("RemoveListener",
                [](E& e, const Value& listenerOrId) {
                    if (listenerOrId.isInt())
                        e.RemoveListener(static_cast<int>(listenerOrId.AsInt()));
                    else
                        e.RemoveListener(listenerOrId);
                })
        .Method("RemoveAllListeners", [](E& e) { e.RemoveAllListeners(); })
        .Method("Invoke", [](E& e, Args... args) { e.Invoke(args...); })
        .Method("GetPersistentEventCount", [](const E& e) { return e.GetPersistentEventCount(); })
        .Method("GetPersistentMethodName", [](const E& e, int i) { return e.GetPersistentMethodName(i); })
        .Method("GetPersistentTarget", [](const E& e, int i) { return e.GetPersistentTarget(i); })
        .Method("SetPersistentListenerState",
                [](E& e, int i, UnityEventCallState s) { e.SetPersistentListenerState(i, s); })
        .Method("GetPersistentListenerState",
                [](const E& e, int i) { return e.GetPersistentListenerState(i); })
        .Property("listenerCount", [](const E& e) { return e.listenerCount(); });
}

template <typename C, typename E>
void RegisterEventMember(const std::string& className, const std::string& property, const std::string& field,
                         std::shared_ptr<E> C::*member) {
    ClassInfo& info = Reflect::ClassSlot(className, typeid(C));
    FieldInfo f;
    f.name = field;
    f.type = reflect_detail::TypeRefOf<Value>();
    f.serialized = true;
    f.get = [member](void* self) -> Value { return (static_cast<C*>(self)->*member)->SerializedCalls(); };
    f.set = [member](void* self, const Value& v) { (static_cast<C*>(self)->*member)->SetSerializedCalls(v); };
    info.AddField(std::move(f));
    PropertyInfo p;
    p.name = property;
    p.type = reflect_detail::TypeRefOf<E>();
    p.get = [member](void* self) -> Value {
        return Value(BoxedValue{std::static_pointer_cast<void>(static_cast<C*>(self)->*member), typeid(E)});
    };
    info.AddProperty(std::move(p));
}

}  // namespace slg::platform
