// Injection: registered so scenes and templates can list a behaviour's injections.
#include "luahost/Injection.h"

#include "platform/reflect/Reflect.h"

namespace slg {

void RegisterInjection() {
    platform::Reflect::Class<Injection>("Injection")
        .Field("name", &Injection::name)
        .Field("value", &Injection::value);
}

}  // namespace slg
