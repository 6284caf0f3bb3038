// GradientExtro: the mesh's vertical extent and the per-vertex lerp.
#include "ui/GradientExtro.h"

#include <algorithm>
#include <vector>

#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/VertexHelper.h"

namespace slg {

void GradientExtro::ModifyMesh(platform::VertexHelper& vh) {
    if (!IsActive()) return;
    std::vector<platform::UIVertex> stream;
    vh.GetUIVertexStream(stream);
    if (stream.empty()) return;
    const auto [low, high] =
        std::minmax_element(stream.begin(), stream.end(),
                            [](const auto& a, const auto& b) { return a.position.y < b.position.y; });
    const float bottom = low->position.y;
    const float height = high->position.y - bottom;
    for (platform::UIVertex& v : stream) {
        // A flat mesh has no height to spread the gradient over: it takes the bottom colour.
        const float t = height > 0.0f ? (v.position.y - bottom) / height : 0.0f;
        v.color = platform::Color32::Lerp(bottomColor, topColor, t);
    }
    vh.Clear();
    vh.AddUIVertexTriangleStream(stream);
}

void RegisterGradientExtro() {
    platform::Reflect::Class<GradientExtro>("GradientExtro")
        .Base<platform::BaseMeshEffect>()
        .Field("topColor", &GradientExtro::topColor)
        .Field("bottomColor", &GradientExtro::bottomColor);
}

}  // namespace slg
