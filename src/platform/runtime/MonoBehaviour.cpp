// MonoBehaviour: forwards to the timed-call and coroutine schedulers.
#include "platform/runtime/MonoBehaviour.h"

#include <fmt/format.h>

#include <stdexcept>

#include "platform/reflect/Reflect.h"
#include "platform/runtime/CoroutineScheduler.h"
#include "platform/runtime/InvokeScheduler.h"
#include "platform/base/Log.h"
#include "platform/scene/SceneObject.h"

namespace slg::platform {

// Gives components timed calls and coroutines by passing each request, with the component as
// owner, to `InvokeScheduler` or `CoroutineScheduler`. The component keeps no list of its own, so
// stopping and cancelling work by owner. The two kinds of work end differently: coroutines stop
// when the hierarchy is deactivated, timed calls only on cancellation or destruction.
void MonoBehaviour::Invoke(std::string_view methodName, float time) { InvokeScheduler::Schedule(this, methodName, time, 0.0); }

void MonoBehaviour::InvokeRepeating(std::string_view methodName, float time, float repeatRate) {
    // Written as a negated comparison so that NaN is rejected too. A period of zero must not get
    // through, because the scheduler would treat it as a single call.
    if (!(repeatRate > 0.00001f)) throw std::invalid_argument("Invoke repeat rate has to be larger than 0.00001F");
    InvokeScheduler::Schedule(this, methodName, time, repeatRate);
}

void MonoBehaviour::CancelInvoke() { InvokeScheduler::Cancel(this); }

void MonoBehaviour::CancelInvoke(std::string_view methodName) { InvokeScheduler::Cancel(this, methodName); }

bool MonoBehaviour::IsInvoking() const { return InvokeScheduler::IsInvoking(this); }

bool MonoBehaviour::IsInvoking(std::string_view methodName) const { return InvokeScheduler::IsInvoking(this, methodName); }

// Started under an empty name, so the handle is the way to stop this one routine.
CoroutineHandle MonoBehaviour::StartCoroutine(Coroutine routine) { return StartCoroutine(std::string(), std::move(routine)); }

CoroutineHandle MonoBehaviour::StartCoroutine(std::string name, Coroutine routine) {
    // On an inactive object the routine is not handed to the scheduler, and the caller gets a
    // default handle instead of an exception.
    if (!gameObject() || !gameObject()->activeInHierarchy()) {
        // `this->` is needed because the parameter `name` hides the method.
        Log::Error(fmt::format("Coroutine couldn't be started because the game object '{}' is inactive!", this->name()));
        return {};
    }
    return CoroutineScheduler::Start(this, std::move(routine), std::move(name));
}

void MonoBehaviour::StopCoroutine(CoroutineHandle handle) { CoroutineScheduler::Stop(handle); }

// A name is matched only among this component's coroutines, so other components can use the same
// one.
void MonoBehaviour::StopCoroutine(std::string_view name) { CoroutineScheduler::Stop(this, name); }

void MonoBehaviour::StopAllCoroutines() { CoroutineScheduler::StopAll(this); }

void MonoBehaviour::OnHierarchyDeactivated() { StopAllCoroutines(); }

// Both schedulers are told to let go of this component before it is destroyed, so neither is left
// with work for it.
void MonoBehaviour::OnBeforeDestroy() {
    StopAllCoroutines();
    CancelInvoke();
}

// The lambdas pick one overload each, since the address of an overloaded method is ambiguous.
// Starting a coroutine and stopping one by handle are not registered.
void RegisterMonoBehaviour() {
    Reflect::Class<MonoBehaviour>("MonoBehaviour")
        .Base<Behaviour>()
        .Method("Invoke", &MonoBehaviour::Invoke)
        .Method("InvokeRepeating", &MonoBehaviour::InvokeRepeating)
        .Method("CancelInvoke", [](MonoBehaviour& m) { m.CancelInvoke(); })
        .Method("CancelInvoke", [](MonoBehaviour& m, const std::string& name) { m.CancelInvoke(name); })
        .Method("IsInvoking", [](const MonoBehaviour& m) { return m.IsInvoking(); })
        .Method("IsInvoking", [](const MonoBehaviour& m, const std::string& name) { return m.IsInvoking(name); })
        .Method("StopCoroutine", [](MonoBehaviour& m, const std::string& name) { m.StopCoroutine(name); })
        .Method("StopAllCoroutines", &MonoBehaviour::StopAllCoroutines);
}

}  // namespace slg::platform
