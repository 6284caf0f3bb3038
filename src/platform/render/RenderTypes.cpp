// RenderTypes: one table that refers to every registration function of the area.
#include "platform/render/RenderTypes.h"

#include <array>
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/render/SpriteRenderer.h"

namespace slg::platform {

// Gathers the address of each render class's Register function in one table, whose length Count()
// reports. A const at namespace scope is private to its file by default; this extern declaration
// gives the table external linkage.
extern const std::array<void (*)(), 9> kRenderTypesRegistrations;
// A new class needs its entry here and the 9 raised in both lines: too many entries fail to
// compile, too few leave null pointers at the end.
const std::array<void (*)(), 9> kRenderTypesRegistrations = {
    &Camera::Reflection::Register,
    &Graphics::Reflection::Register,
    &LineRenderer::Reflection::Register,
    &MeshFilter::Reflection::Register,
    &MeshRenderer::Reflection::Register,
    &RenderTexture::Reflection::Register,
    &Renderer::Reflection::Register,
    &Shader::Reflection::Register,
    &SpriteRenderer::Reflection::Register,
};

size_t RenderTypes::Count() { return kRenderTypesRegistrations.size(); }

}  // namespace slg::platform
