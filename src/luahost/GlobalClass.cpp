// GlobalClass: the counter's callback and the registration that hands scripts the single instance.
#include "luahost/GlobalClass.h"

#include "platform/core/Singleton.h"
#include "platform/reflect/Reflect.h"

namespace slg {

void GlobalClass::SetReturnFunc(std::function<void()> func) {
    if (FrameRateCounter* counter = fps.get()) counter->SetReturnFunc(std::move(func));
}

namespace {
// Scripts get the single instance itself, not a copy: the box shares it without owning it.
platform::Value TheInstance() {
    GlobalClass& instance = platform::Singleton<GlobalClass>::Instance();
    return platform::Value(
        platform::BoxedValue{std::shared_ptr<void>(&instance, [](void*) {}), typeid(GlobalClass)});
}
}  // namespace

void RegisterGlobalClass() {
    platform::Reflect::Class<GlobalClass>("GlobalClass")
        .Field("fps", &GlobalClass::fps)
        .Method("SetReturnFunc", &GlobalClass::SetReturnFunc)
        .StaticProperty("Instance", &TheInstance);
}

}  // namespace slg
