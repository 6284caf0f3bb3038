// RawImage: one quad over the uv rectangle.
#include "platform/ui/RawImage.h"

#include <cmath>
#include <stdexcept>

#include "platform/assets/AssetRefTraits.h"
#include "platform/assets/Texture2D.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/RenderTexture.h"
#include "platform/scene/RectTransform.h"

namespace slg::platform {

// Draws a texture as one quad, with corners from the pixel-adjusted rectangle and texture
// coordinates from uvRect_. The setters ignore an unchanged value and otherwise mark what must be
// rebuilt, and OnPopulateMesh builds the quad. TextureSize doubles as the type test: SetTexture
// rejects assets by it, and SetNativeSize reads dimensions through it.
bool RawImage::TextureSize(const Asset* texture, int& width, int& height) {
    if (const auto* t = dynamic_cast<const Texture2D*>(texture)) {
        width = t->width(), height = t->height();
        return true;
    }
    if (const auto* rt = dynamic_cast<const RenderTexture*>(texture)) {
        width = rt->width(), height = rt->height();
        return true;
    }
    return false;
}

void RawImage::SetTexture(AssetRef<Asset> texture) {
    int w = 0, h = 0;
    // A null texture skips the test and clears the image. The check runs before anything is
    // stored, so a throw leaves the old texture in place.
    if (texture && !TextureSize(texture.get(), w, h))
        throw std::invalid_argument(std::string("RawImage.texture: a ") + texture->TypeName() +
                                    " is not a texture");
    if (texture == texture_) return;
    texture_ = std::move(texture);
    SetVerticesDirty();
    SetMaterialDirty();
}

void RawImage::SetUVRect(const Rect& uv) {
    if (uv == uvRect_) return;
    uvRect_ = uv;
    SetVerticesDirty();
}

void RawImage::SetNativeSize() {
    int w = 0, h = 0;
    RectTransform* rect = rectTransform();
    if (!rect || !TextureSize(texture_.get(), w, h)) return;
    // With both anchors at one point, the size delta is the size itself rather than an offset from
    // the parent's. A 256 x 128 texture with a uvRect 0.5 wide and 1 high gives 128 x 128.
    rect->SetAnchorMax(rect->anchorMin());
    rect->SetSizeDelta({std::round(static_cast<float>(w) * uvRect_.width),
                        std::round(static_cast<float>(h) * uvRect_.height)});
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    const Rect r = GetPixelAdjustedRect();
    const Color32 c(color_);
    // Corners go clockwise from the lower left, numbered 0 to 3; the two triangles share the
    // diagonal 0-2 and wind the same way.
    vh.AddVert({r.xMin(), r.yMin(), 0.0f}, c, {uvRect_.xMin(), uvRect_.yMin()});
    vh.AddVert({r.xMin(), r.yMax(), 0.0f}, c, {uvRect_.xMin(), uvRect_.yMax()});
    vh.AddVert({r.xMax(), r.yMax(), 0.0f}, c, {uvRect_.xMax(), uvRect_.yMax()});
    vh.AddVert({r.xMax(), r.yMin(), 0.0f}, c, {uvRect_.xMax(), uvRect_.yMin()});
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

void RawImage::Reflection::Register() {
    Reflect::Class<RawImage>("RawImage")
        .Base<MaskableGraphic>()
        .Field("m_Texture", &RawImage::texture_)
        .Property(
            "texture", [](const RawImage& r) { return r.texture(); }, &RawImage::SetTexture)
        .Field("m_UVRect", &RawImage::uvRect_)
        .Property("uvRect", &RawImage::uvRect, &RawImage::SetUVRect);
}

}  // namespace slg::platform
