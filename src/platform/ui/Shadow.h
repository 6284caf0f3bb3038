// Shadow: draws a copy of its graphic's mesh behind it, moved by effectDistance and coloured
// effectColor (its alpha times the graphic's, with useGraphicAlpha). Outline draws four such copies,
// one towards each diagonal.
#pragma once

#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Vector2.h"
#include "platform/ui/BaseMeshEffect.h"
#include "platform/ui/UIVertex.h"

namespace slg::platform {

class Shadow : public BaseMeshEffect {
public:
    const Color& effectColor() const { return effectColor_; }
    void SetEffectColor(const Color& color);
    // Components beyond ±600 are clamped.
    const Vector2& effectDistance() const { return effectDistance_; }
    void SetEffectDistance(const Vector2& distance);
    bool useGraphicAlpha() const { return useGraphicAlpha_; }
    void SetUseGraphicAlpha(bool use);

    void ModifyMesh(VertexHelper& vh) override;

    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

protected:
    // Appends a copy of verts[start, end) and turns the originals into the shadow copy.
    void ApplyShadow(std::vector<UIVertex>& verts, const Color32& color, size_t start, size_t end, float x, float y) const;

    Color effectColor_{0.0f, 0.0f, 0.0f, 0.5f};
    Vector2 effectDistance_{1.0f, -1.0f};
    bool useGraphicAlpha_ = true;
};

class Outline final : public Shadow {
public:
    void ModifyMesh(VertexHelper& vh) override;
};

}  // namespace slg::platform
