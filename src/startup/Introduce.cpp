// Introduce: the video's texture taken from the pool, shown, and given back.
#include "startup/Introduce.h"

#include "platform/base/Log.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "platform/runtime/Screen.h"
#include "platform/scene/SceneObject.h"

namespace slg {

namespace {

platform::AssetRef<platform::RenderTexture> TakeTexture() {
    if (Introduce::takeTexture) return Introduce::takeTexture();
    return platform::RenderTexture::GetTemporary(platform::Screen::width(), platform::Screen::height());
}

void ReturnTexture(const platform::AssetRef<platform::RenderTexture>& texture) {
    if (Introduce::returnTexture) {
        Introduce::returnTexture(texture);
    } else {
        platform::RenderTexture::ReleaseTemporary(texture);
    }
}

}  // namespace

void Introduce::Start() {
    platform::VideoPlayer* player = vp.get();
    const bool active = player != nullptr && player->gameObject()->activeSelf();
    platform::Log::Info(std::string("sssssssss") + (active ? "True" : "False"));
    if (!active) return;
    rt = TakeTexture();
    player->targetTexture = rt;
    if (platform::RawImage* image = ri.get()) image->SetTexture(rt);
}

void Introduce::OnDestroy() {
    if (!rt) return;
    ReturnTexture(rt);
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
