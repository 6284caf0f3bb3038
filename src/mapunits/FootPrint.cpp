// FootPrint: the pool, placement and fading.
#include "mapunits/FootPrint.h"

#include "assets/AB.h"
#include "platform/assets/TemplateAsset.h"
#include "platform/core/Quaternion.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/Transform.h"

namespace slg {

using platform::Color;
using platform::SpriteRenderer;
using platform::Vector3;

void FootPrint::Start() {
    // The tick is found by its string name, which must match the FadeTick entry made in
    // RegisterFootPrint.
    InvokeRepeating("FadeTick", kFirstTick, kTick);
}

// Pops pooled prints until one is still alive, dropping references to destroyed ones on the way.
// With none left it instantiates a new print under this object, or returns null if the template
// can't be loaded.
SpriteRenderer* FootPrint::TakeIdle() {
    while (!fpPool.empty()) {
        SpriteRenderer* print = fpPool.front().get();
        fpPool.pop_front();
        if (print) return print;
    }
    auto asset = AB::GetAssetSceneObject("pf", "FootPoint");
    if (!asset) return nullptr;
    platform::SceneObject* copy = asset->Instantiate(transform());
    SpriteRenderer* print = copy->GetComponent<SpriteRenderer>();
    if (!print) print = copy->AddComponent<SpriteRenderer>();
    return print;
}

void FootPrint::GetFootPrint(platform::SceneObject* obj, int idx, float r) {
    if (!obj) return;
    SpriteRenderer* print = TakeIdle();
    if (!print) return;
    const Vector3 side = idx == 2 ? Vector3::right : Vector3::left;
    platform::Transform* t = print->transform();
    // The offset starts from obj's local position but is applied in this object's space, so the
    // two must share a parent space to line up. With r 0 and idx 2 the print lands 0.004 to the
    // right.
    t->SetLocalPosition(obj->transform()->localPosition() +
                        platform::Quaternion::Euler(0.0f, r, 0.0f) * side * kStride);
    t->SetLocalEulerAngles(Vector3(90.0f, r, 0.0f));
    Color c = print->color();
    // Pooled prints have alpha 0, so it is restored before reuse. Appending at the back keeps
    // fadeFP ordered from oldest to newest.
    c.a = 1.0f;
    print->SetColor(c);
    fadeFP.emplace_back(print);
}

void FootPrint::ReturnToPool(SpriteRenderer* print) {
    Color c = print->color();
    c.a = 0.0f;
    print->SetColor(c);
    fpPool.emplace_back(print);
}

// Dead references go first because both steps below dereference each entry unchecked. Since the
// oldest print is at the front and has the lowest alpha, the second loop can stop at the first one
// still visible. From alpha 1, fifty ticks of 0.02 bring a print below 0.01.
void FootPrint::FadeTick() {
    std::erase_if(fadeFP, [](const platform::Ref<SpriteRenderer>& p) { return !p; });
    for (const auto& ref : fadeFP) {
        SpriteRenderer* print = ref.get();
        print->SetColor(Color(1.0f, 1.0f, 1.0f, print->color().a - kFadePerTick));
    }
    while (!fadeFP.empty() && fadeFP.front()->color().a < kFadedAlpha) {
        ReturnToPool(fadeFP.front().get());
        fadeFP.pop_front();
    }
}

void FootPrint::CleanFootPrint() {
    // Pools the prints at once, without waiting for the fade; destroyed ones vanish with the
    // clear.
    for (const auto& ref : fadeFP)
        if (SpriteRenderer* print = ref.get()) ReturnToPool(print);
    fadeFP.clear();
}

void RegisterFootPrint() {
    platform::Reflect::Class<FootPrint>("FootPrint")
        .Base<platform::MonoBehaviour>()
        .Property("poolCount", [](const FootPrint& f) { return static_cast<int>(f.fpPool.size()); })
        .Property("fadingCount", [](const FootPrint& f) { return static_cast<int>(f.fadeFP.size()); })
        .Method("GetFootPrint", &FootPrint::GetFootPrint)
        .Method("CleanFootPrint", &FootPrint::CleanFootPrint)
        .Method("FadeTick", &FootPrint::FadeTick);
}

}  // namespace slg
