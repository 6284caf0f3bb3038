// Shadow and Outline: duplicated triangle streams; BaseMeshEffect: graphic lookups.
#include "platform/ui/Shadow.h"

#include <algorithm>

#include "platform/reflect/Reflect.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/VertexHelper.h"

namespace slg::platform {

// Adds shadow and outline copies to a graphic's mesh by rewriting its triangle stream. Setters and
// enabling or disabling mark the graphic's vertices dirty, and ModifyMesh then edits the mesh it
// is handed. The graphic is looked up on each call and may be null, so callers test it.
Graphic* BaseMeshEffect::graphic() const {
    return GetComponent<Graphic>();
}

void BaseMeshEffect::OnEnable() {
    if (Graphic* g = graphic()) g->SetVerticesDirty();
}

// The rebuild drops the effect, since ModifyMesh leaves the mesh alone while inactive.
void BaseMeshEffect::OnDisable() {
    if (Graphic* g = graphic()) g->SetVerticesDirty();
}

void Shadow::SetEffectColor(const Color& color) {
    effectColor_ = color;
    if (Graphic* g = graphic()) g->SetVerticesDirty();
}

void Shadow::SetEffectDistance(const Vector2& distance) {
    constexpr float kMax = 600.0f;
    // Each axis is limited separately: (700, -20) becomes (600, -20).
    effectDistance_ = {std::clamp(distance.x, -kMax, kMax), std::clamp(distance.y, -kMax, kMax)};
    if (Graphic* g = graphic()) g->SetVerticesDirty();
}

void Shadow::SetUseGraphicAlpha(bool use) {
    useGraphicAlpha_ = use;
    if (Graphic* g = graphic()) g->SetVerticesDirty();
}

// Appends the originals in start..end to the stream and turns their old slots into the shadow, so
// the shadow comes earlier and is drawn beneath. The range must lie within verts.
void Shadow::ApplyShadow(std::vector<UIVertex>& verts, const Color32& color, size_t start, size_t end,
                         float x, float y) const {
    verts.reserve(verts.size() + (end - start));
    for (size_t i = start; i < end; ++i) {
        UIVertex v = verts[i];
        verts.push_back(v);
        v.position.x += x;
        v.position.y += y;
        Color32 c = color;
        // verts[i] still holds the original here, as it is overwritten last. Alphas multiply on a
        // 0..255 scale: 128 and 128 give 16384 / 255 = 64.
        if (useGraphicAlpha_)
            c.a = static_cast<uint8_t>((static_cast<int>(c.a) * static_cast<int>(verts[i].color.a)) / 255);
        v.color = c;
        verts[i] = v;
    }
}

void Shadow::ModifyMesh(VertexHelper& vh) {
    if (!IsActive()) return;
    std::vector<UIVertex> verts;
    vh.GetUIVertexStream(verts);
    ApplyShadow(verts, Color32(effectColor_), 0, verts.size(), effectDistance_.x, effectDistance_.y);
    // The stream already contains the originals, so the old contents must go first or they would
    // be drawn twice.
    vh.Clear();
    vh.AddUIVertexTriangleStream(verts);
}

void Outline::ModifyMesh(VertexHelper& vh) {
    if (!IsActive()) return;
    std::vector<UIVertex> verts;
    vh.GetUIVertexStream(verts);
    const Color32 c(effectColor_);
    const float x = effectDistance_.x;
    const float y = effectDistance_.y;
    size_t start = 0;
    size_t end = verts.size();
    ApplyShadow(verts, c, start, verts.size(), x, y);
    // The untouched originals now sit in the block just appended, so the next pass starts there.
    // With 6 vertices the passes begin at 0, 6, 12 and 18, and end with 30: four offset copies,
    // then the originals on top.
    start = end, end = verts.size();
    ApplyShadow(verts, c, start, verts.size(), x, -y);
    start = end, end = verts.size();
    ApplyShadow(verts, c, start, verts.size(), -x, y);
    start = end, end = verts.size();
    ApplyShadow(verts, c, start, verts.size(), -x, -y);
    vh.Clear();
    vh.AddUIVertexTriangleStream(verts);
}

void Shadow::Reflection::Register() {
    Reflect::Class<BaseMeshEffect>("BaseMeshEffect")
        .Base<UIBehaviour>()
        .Property("graphic", &BaseMeshEffect::graphic);
    Reflect::Class<Shadow>("Shadow")
        .Base<BaseMeshEffect>()
        .Field("m_EffectColor", &Shadow::effectColor_)
        .Property("effectColor", &Shadow::effectColor, &Shadow::SetEffectColor)
        .Field("m_EffectDistance", &Shadow::effectDistance_)
        .Property("effectDistance", &Shadow::effectDistance, &Shadow::SetEffectDistance)
        .Field("m_UseGraphicAlpha", &Shadow::useGraphicAlpha_)
        .Property("useGraphicAlpha", &Shadow::useGraphicAlpha, &Shadow::SetUseGraphicAlpha);
    // Outline adds no members of its own; its settings are those registered for Shadow.
    Reflect::Class<Outline>("Outline").Base<Shadow>();
}

}  // namespace slg::platform
