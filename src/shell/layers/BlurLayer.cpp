// BlurLayer: the texture pool, arming, the capture routine and the layer's draw order.
#include "shell/layers/BlurLayer.h"

#include <algorithm>

#include "luahost/LuaInitGlobal.h"
#include "platform/assets/AssetRefTraits.h"
#include "platform/base/Application.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "platform/runtime/Screen.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/tween/DOTween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RawImage.h"
#include "shell/layers/LayerCamera.h"
#include "shell/layers/TopLayer.h"

namespace slg {

namespace {

BlurLayer::Texture ScreenTexture() {
    const int w = std::max(1, platform::Screen::width());
    const int h = std::max(1, platform::Screen::height());
    return BlurLayer::Texture(platform::RenderTexture::Make(w, h, 0, platform::RenderTextureFormat::Default));
}

}  // namespace

// ---------------------------------------------------------------- the pool

void BlurLayer::InitRTPool() {
    if (platform::Application::isMobilePlatform()) RTRotate = -1;
    if (RTPool) return;
    RTPool.emplace();
    for (int i = 0; i < kPoolSize; ++i) {
        Texture rt = ScreenTexture();
        rt->SetFilterMode(platform::FilterMode::Bilinear);
        RTPool->push_back(rt);
    }
}

BlurLayer::Texture BlurLayer::GetRT() {
    // Before InitRTPool there is no pool yet; a texture is still owed to whoever asks.
    if (!RTPool) RTPool.emplace();
    while (!RTPool->empty()) {
        Texture rt = RTPool->front();
        RTPool->pop_front();
        if (rt) return rt;  // a texture destroyed while pooled is skipped
    }
    return ScreenTexture();
}

void BlurLayer::CollectRT(const Texture& rt) {
    if (!rt) return;
    if (!RTPool) RTPool.emplace();
    // The same texture twice in the queue would be handed to two holders.
    if (std::find(RTPool->begin(), RTPool->end(), rt) != RTPool->end()) return;
    RTPool->push_back(rt);
}

void BlurLayer::ResetForTests() {
    Open = false;
    OpenUI = 0;
    ActiveRT = {};
    RTPool.reset();
    RTRotate = 1;
}

// ---------------------------------------------------------------- life

void BlurLayer::Awake() {
    if (platform::Canvas* canvas = GetComponent<platform::Canvas>()) LayerCamera::Apply(*canvas);
    if (platform::RawImage* image = rawImg.get())
        image->transform()->SetLocalScale({1.0f, static_cast<float>(RTRotate), 1.0f});
}

void BlurLayer::OnDestroy() {
    // The passes must not keep writing into a texture that another layer may take next.
    if (ActiveRT == CurRT) ActiveRT = {};
    CollectRT(CurRT);
    CurRT = {};
}

// ---------------------------------------------------------------- arming and release

void BlurLayer::OnSceneShot() {
    Open = true;
    Arm();
}

void BlurLayer::OnSceneUIShot() {
    OpenUI = kUIRenders;
    Arm();
}

void BlurLayer::Arm() {
    // The layer keeps its texture across armings: taking a new one each time would drain the pool.
    if (!CurRT) CurRT = GetRT();
    ActiveRT = CurRT;
    StopCoroutine(kCaptureRoutine);
    if (platform::RawImage* image = rawImg.get()) {
        platform::DOTween::Kill(image, false);
        platform::DOTween::Kill(image->transform(), false);
        image->SetTexture(platform::AssetRef<platform::Asset>(CurRT));
    }
    StartCoroutine(kCaptureRoutine, CaptureRoutine());
}

platform::Coroutine BlurLayer::CaptureRoutine() {
    if (platform::RawImage* image = rawImg.get()) image->SetMaterial({});
    co_await platform::WaitForEndOfFrame{};
    if (LuaInitGlobal::luaBlurCallBack) LuaInitGlobal::luaBlurCallBack.Call();
}

void BlurLayer::OnSceneShotRelease() {
    platform::RawImage* image = rawImg.get();
    if (image == nullptr) return;
    image->SetTexture({});
    image->SetMaterial({});
    image->SetColor(platform::Color(1, 1, 1, 0));
}

void BlurLayer::UpdateMask(int Count) {
    platform::Canvas* canvas = GetComponent<platform::Canvas>();
    if (canvas == nullptr) return;
    canvas->SetSortingOrder(Open ? 19 : TopLayer::kOrderStep * Count + 9);
}

void RegisterBlurLayer() {
    platform::Reflect::Class<BlurLayer>("BlurLayer")
        .Base<platform::MonoBehaviour>()
        .Field("rawImg", &BlurLayer::rawImg)
        .Field("CurRT", &BlurLayer::CurRT, false)
        .StaticField("Open", &BlurLayer::Open)
        .StaticField("OpenUI", &BlurLayer::OpenUI)
        .StaticField("ActiveRT", &BlurLayer::ActiveRT)
        .StaticField("RTRotate", &BlurLayer::RTRotate)
        .StaticMethod("InitRTPool", &BlurLayer::InitRTPool)
        .StaticMethod("GetRT", &BlurLayer::GetRT)
        .StaticMethod("CollectRT", &BlurLayer::CollectRT)
        .Method("OnSceneShot", &BlurLayer::OnSceneShot)
        .Method("OnSceneUIShot", &BlurLayer::OnSceneUIShot)
        .Method("OnSceneShotRelease", &BlurLayer::OnSceneShotRelease)
        .Method("GetBlurIndex", &BlurLayer::GetBlurIndex)
        .Method("UpdateMask", &BlurLayer::UpdateMask);
}

}  // namespace slg
