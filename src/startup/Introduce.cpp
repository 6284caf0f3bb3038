// Introduce: the video's texture taken from the pool, shown, and given back.
#include "startup/Introduce.h"

#include "platform/base/Log.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneObject.h"
#include "shell/layers/BlurLayer.h"

namespace slg {

// The video object's state is checked only here. If it is inactive, rt stays empty, which tells
// OnDestroy that there is nothing to return.
void Introduce::Start() {
    platform::VideoPlayer* player = vp.get();
    const bool active = player != nullptr && player->gameObject()->activeSelf();
    platform::Log::Info(std::string("sssssssss") + (active ? "True" : "False"));
    if (!active) return;
    rt = BlurLayer::GetRT();
    // Player and image share one texture: the player draws into it and the image displays it.
    player->targetTexture = rt;
    if (platform::RawImage* image = ri.get()) image->SetTexture(rt);
}

void Introduce::OnDestroy() {
    if (!rt) return;
    BlurLayer::CollectRT(rt);
    // Cleared so that the same texture cannot be handed back twice.
    rt = {};
}

void RegisterIntroduce() {
    platform::Reflect::Class<Introduce>("Introduce")
        .Base<platform::MonoBehaviour>()
        .Field("vp", &Introduce::vp)
        .Field("ri", &Introduce::ri)
        .Field("rt", &Introduce::rt, false);
}

}  // namespace slg
