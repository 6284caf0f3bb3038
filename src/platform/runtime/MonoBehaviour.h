// MonoBehaviour: the base of script-like components: a Behaviour with timed calls of its registered
// methods by name and coroutines. Timed calls end when the component is destroyed; coroutines also
// end when its object is deactivated (disabling the component alone does not stop them).
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/Coroutine.h"
#include "platform/base/Time.h"
#include "platform/scene/Behaviour.h"

namespace slg::platform {

class MonoBehaviour : public Behaviour {
public:
    // Calls the named registered method (no arguments) after `time` seconds of scaled time.
    void Invoke(std::string_view methodName, float time);
    // Calls it after `time`, then every `repeatRate` seconds. Throws std::invalid_argument for a
    // rate not above 0.00001 s.
    void InvokeRepeating(std::string_view methodName, float time, float repeatRate);
    void CancelInvoke();
    // Cancels every pending call of that method.
    void CancelInvoke(std::string_view methodName);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view methodName) const;

    // Runs the coroutine to its first wait now. On an inactive object nothing runs: an error is logged
    // and the handle is empty.
    CoroutineHandle StartCoroutine(Coroutine routine);
    CoroutineHandle StartCoroutine(std::string name, Coroutine routine);
    void StopCoroutine(CoroutineHandle handle);
    // Stops every coroutine of this component started with that name.
    void StopCoroutine(std::string_view name);
    void StopAllCoroutines();

protected:
    void OnHierarchyDeactivated() final;
    void OnBeforeDestroy() final;
};

}  // namespace slg::platform
