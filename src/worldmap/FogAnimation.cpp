// FogAnimation: the end step settles the component's state before it calls the script back, so a
// callback that chains the next animation starts it for real and keeps its own end callback.
#include "worldmap/FogAnimation.h"

#include <utility>

#include "platform/reflect/Reflect.h"

namespace slg {

namespace {
constexpr const char* kShowState = "FogAnimation";
constexpr const char* kHideState = "FogAnimation0";
constexpr const char* kIdleState = "Null";
}  // namespace

void FogAnimation::Awake() {
    fogAni = GetComponent<platform::Animator>();
}

void FogAnimation::PlayAnimation(bool bShow, const Callback& start, const Callback& end) {
    platform::Animator* animator = fogAni.get();
    if (animator == nullptr || !playEnd) return;
    if (start) start();
    if (platform::SceneObject* shown = root.get()) shown->SetActive(true);
    playEndFunc = end;
    playEnd = false;
    animator->Play(bShow ? kShowState : kHideState);
}

void FogAnimation::PlayEnd() {
    if (platform::Animator* animator = fogAni.get()) animator->Play(kIdleState);
    if (platform::SceneObject* shown = root.get()) shown->SetActive(false);
    Callback ended = std::exchange(playEndFunc, nullptr);
    playEnd = true;
    if (ended) ended();
}

void RegisterFogAnimation() {
    using platform::Reflect;
    Reflect::Class<FogAnimation>("FogAnimation")
        .Base<platform::MonoBehaviour>()
        .Field("fogs", &FogAnimation::fogs)
        .Field("playEnd", &FogAnimation::playEnd, false)
        .Field("root", &FogAnimation::root)
        .Field("playStartFunc", &FogAnimation::playStartFunc, false)
        .Field("playEndFunc", &FogAnimation::playEndFunc, false)
        .Field("fogAni", &FogAnimation::fogAni, false)
        .Method("PlayAnimation", &FogAnimation::PlayAnimation)
        .Method("PlayEnd", &FogAnimation::PlayEnd)
        .Method("GetPlayEnd", &FogAnimation::GetPlayEnd);
}

}  // namespace slg
