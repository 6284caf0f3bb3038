// MeshRenderer: bounds from the filter.
#include "platform/render/MeshRenderer.h"

#include "platform/reflect/Reflect.h"
#include "platform/render/MeshFilter.h"
#include "platform/scene/Transform.h"

namespace slg::platform {

Bounds MeshRenderer::bounds() const {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh()) return Bounds(transform()->position(), Vector3::zero);
    return WorldBounds(filter->sharedMesh()->bounds());
}

void MeshRenderer::Reflection::Register() {
    Reflect::Class<MeshRenderer>("MeshRenderer").Base<Renderer>();
}

}  // namespace slg::platform
