// UpdateMaterial2: the animation shader's parameters.
#include "mapunits/UpdateMaterial2.h"

#include "mapunits/UnitRandom.h"
#include "platform/base/Time.h"
#include "platform/reflect/Reflect.h"

namespace slg {

using platform::MeshRenderer;

namespace {
// Writes animation parameters into the shared materials of a unit's body and shadow. The setters
// fetch the material through this lookup, which gives null for a missing renderer or material, and
// they then do nothing. The forms that take a renderer do the writing; the forms without one call
// them for the body and then the shadow with matching values. Because the materials are shared, a
// write shows on whatever else draws with the same material.
platform::Material* SharedMaterial(MeshRenderer* render) {
    if (!render) return nullptr;
    platform::AssetRef<platform::Material> material = render->sharedMaterial();
    return material ? material.get() : nullptr;
}
}  // namespace

void UpdateMaterial2::SetMat(std::int32_t index) {
    platform::Material* material = SharedMaterial(meshRenderer.get());
    if (!material) return;
    // The start wraps in blocks of 50 and the end lies 12 after it: index 137 gives 37 and 49.
    // Only the body's material is written here.
    material->SetFloat("_StartIndex", static_cast<float>(index % 50));
    material->SetFloat("_EndIndex", static_cast<float>(index % 50 + 12));
}

void UpdateMaterial2::SetMatFrame(MeshRenderer* render, std::int32_t SIdx, std::int32_t Count,
                                  std::int32_t Dir, std::int32_t Flip, bool isRand, std::int32_t SIdx2,
                                  std::int32_t Rand) {
    platform::Material* material = SharedMaterial(render);
    if (!material) return;
    float actTime = platform::Time::timeSinceLevelLoad();
    // Moves the stored start back by 0.05 for each unit of Count, so a Count of 12 stores a time
    // 0.6 before now.
    if (isRand) actTime -= 0.05f * static_cast<float>(Count);
    material->SetFloat("_ActTime", actTime);
    material->SetFloat("_StartIndex", static_cast<float>(SIdx));
    material->SetFloat("_Count", static_cast<float>(Count));
    // Callers count directions from 1 and the shader parameter from 0, so Dir 1 is stored as 0.
    material->SetFloat("_Dir", static_cast<float>(Dir - 1));
    material->SetFloat("_Flip", static_cast<float>(Flip));
    material->SetFloat("_StartIndex2", static_cast<float>(SIdx2));
    // With no second start index the material keeps the _Rand it had.
    if (SIdx2 > 0) material->SetFloat("_Rand", static_cast<float>(Rand));
}

void UpdateMaterial2::SetMatFrame(std::int32_t SIdx, std::int32_t Count, std::int32_t Dir, std::int32_t Flip,
                                  bool isRand, std::int32_t SIdx2) {
    // Drawn once and handed to both renderers, so body and shadow get the same value and stay in
    // step. The 0 chosen otherwise is not written to a material.
    const std::int32_t rand = SIdx2 > 0 ? UnitRandom::Range(kRandMin, kRandMaxExclusive) : 0;
    SetMatFrame(meshRenderer.get(), SIdx, Count, Dir, Flip, isRand, SIdx2, rand);
    SetMatFrame(shadowRender.get(), SIdx, Count, Dir, Flip, isRand, SIdx2, rand);
}

void UpdateMaterial2::SetMatDir(MeshRenderer* render, std::int32_t Dir, std::int32_t Flip) {
    platform::Material* material = SharedMaterial(render);
    if (!material) return;
    // Leaves _ActTime and the frame range alone, so a turn does not restart the running animation.
    material->SetFloat("_Dir", static_cast<float>(Dir - 1));
    material->SetFloat("_Flip", static_cast<float>(Flip));
}

void UpdateMaterial2::SetMatDir(std::int32_t Dir, std::int32_t Flip) {
    SetMatDir(meshRenderer.get(), Dir, Flip);
    SetMatDir(shadowRender.get(), Dir, Flip);
}

void UpdateMaterial2::SetMatColor(MeshRenderer* render, const platform::Color& color) {
    if (platform::Material* material = SharedMaterial(render)) material->SetColor("_SpriteColor", color);
}

void UpdateMaterial2::SetMatColor(const platform::Color& color) {
    SetMatColor(meshRenderer.get(), color);
    // The shadow follows only the alpha: a body colour of (1, 0, 0, 0.5) gives it (1, 1, 1, 0.5).
    SetMatColor(shadowRender.get(), platform::Color(1.0f, 1.0f, 1.0f, color.a));
}

void RegisterUpdateMaterial2() {
    using U = UpdateMaterial2;
    // The overloaded setters are wrapped in lambdas because a plain member pointer to them would
    // be ambiguous. The two forms under one name differ in their argument count, eight against six
    // for SetMatFrame.
    platform::Reflect::Class<U>("UpdateMaterial2")
        .Base<platform::MonoBehaviour>()
        .Field("meshRenderer", &U::meshRenderer)
        .Field("shadowRender", &U::shadowRender)
        .Method("SetMat", &U::SetMat)
        .Method("SetMatFrame", [](U& u, MeshRenderer* r, std::int32_t s, std::int32_t c, std::int32_t d,
                                  std::int32_t f, bool rand, std::int32_t s2,
                                  std::int32_t r2) { u.SetMatFrame(r, s, c, d, f, rand, s2, r2); })
        .Method("SetMatFrame", [](U& u, std::int32_t s, std::int32_t c, std::int32_t d, std::int32_t f,
                                  bool rand, std::int32_t s2) { u.SetMatFrame(s, c, d, f, rand, s2); })
        .Method("SetMatDir",
                [](U& u, MeshRenderer* r, std::int32_t d, std::int32_t f) { u.SetMatDir(r, d, f); })
        .Method("SetMatDir", [](U& u, std::int32_t d, std::int32_t f) { u.SetMatDir(d, f); })
        .Method("SetMatColor", [](U& u, MeshRenderer* r, const platform::Color& c) { u.SetMatColor(r, c); })
        .Method("SetMatColor", [](U& u, const platform::Color& c) { u.SetMatColor(c); });
}

}  // namespace slg
