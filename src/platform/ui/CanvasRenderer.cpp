// CanvasRenderer: registration.
#include "platform/ui/CanvasRenderer.h"

#include "platform/reflect/Reflect.h"
#include "platform/ui/CanvasGroup.h"

namespace slg::platform {

// Multiplies a graphic's own tint alpha by the alpha of the canvas groups above it, and turns
// rectangle clipping on and off, writing the rectangle and its flag together so that the two
// agree.
float CanvasRenderer::GetInheritedAlpha() const {
    return color_.a * CanvasGroup::GetInheritedAlpha(gameObject());
}

// A new rectangle replaces the former one and is not intersected with it, so a caller with nested
// masks has to pass the finished intersection.
void CanvasRenderer::EnableRectClipping(const Rect& rect) {
    clipRect_ = rect;
    hasRectClipping_ = true;
}

// Calling this with no clipping on is harmless.
void CanvasRenderer::DisableRectClipping() {
    clipRect_ = Rect();
    hasRectClipping_ = false;
}

void CanvasRenderer::Reflection::Register() {
    Reflect::Class<CanvasRenderer>("CanvasRenderer")
        .Base<Component>()
        .Method("GetColor", &CanvasRenderer::GetColor)
        .Method("SetColor", &CanvasRenderer::SetColor)
        .Method("GetAlpha", &CanvasRenderer::GetAlpha)
        .Method("SetAlpha", &CanvasRenderer::SetAlpha)
        .Method("GetInheritedAlpha", &CanvasRenderer::GetInheritedAlpha)
        .Property("cull", &CanvasRenderer::cull, &CanvasRenderer::SetCull)
        .Field("cullTransparentMesh", &CanvasRenderer::cullTransparentMesh_)
        .Method("EnableRectClipping", &CanvasRenderer::EnableRectClipping)
        .Method("DisableRectClipping", &CanvasRenderer::DisableRectClipping)
        .Property("hasRectClipping", &CanvasRenderer::hasRectClipping)
        .Property("clipRect", &CanvasRenderer::clipRect);
}

}  // namespace slg::platform
