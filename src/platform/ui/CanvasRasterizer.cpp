// CanvasRasterizer: triangle rasterising with barycentric interpolation and source-over blending.
#include "platform/ui/CanvasRasterizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "platform/assets/Texture2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/render/RenderLoop.h"
#include "platform/render/RenderPipeline.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/SortingLayer.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/CanvasStencil.h"
#include "platform/ui/CanvasUpdateRegistry.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Mask.h"
#include "platform/ui/MaskableGraphic.h"
#include "platform/ui/ScreenClipRegion.h"

namespace slg::platform {

namespace {

struct RasterState {
    bool everyFrame = false;
    int afterRender = 0;
    int cameraDrawer = 0;
};

RasterState& State() {
    static RasterState state;
    return state;
}

Color Sample(const Asset* texture, const Vector2& uv) {
    if (const auto* t = dynamic_cast<const Texture2D*>(texture)) {
        const int x = static_cast<int>(std::floor(uv.x * static_cast<float>(t->width())));
        const int y = static_cast<int>(std::floor(uv.y * static_cast<float>(t->height())));
        return Color(t->GetPixel32(x, y));
    }
    if (const auto* rt = dynamic_cast<const RenderTexture*>(texture)) return rt->GetPixelBilinear(uv.x, uv.y);
    return Color(1, 1, 1, 1);
}

void Blend(RenderTexture& target, int x, int y, const Color& src) {
    if (src.a <= 0.0f) return;
    const Color dst(target.GetPixel(x, y));
    const float a = std::min(src.a, 1.0f);
    const Color out(src.r * a + dst.r * (1.0f - a), src.g * a + dst.g * (1.0f - a),
                    src.b * a + dst.b * (1.0f - a), a + dst.a * (1.0f - a));
    target.SetPixel(x, y, Color32(out));
}

struct ScreenVertex {
    Vector2 p;
    Color color;
    Vector2 uv;
    Vector2 uv1;
};

bool UsesSecondChannel(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c) {
    return a.uv1 != Vector2::zero || b.uv1 != Vector2::zero || c.uv1 != Vector2::zero;
}

// The pixels the graphic's clip rectangle (root canvas space) covers on the target, when it has one.
std::optional<ScreenClipRegion> ClipRegionOf(const Graphic& graphic, const Camera* camera) {
    const CanvasRenderer* renderer = graphic.canvasRenderer();
    const Canvas* canvas = graphic.canvas();
    if (!renderer || !renderer->hasRectClipping() || !canvas) return std::nullopt;
    const Matrix4x4 toWorld = canvas->rootCanvas()->transform()->localToWorldMatrix();
    const Rect& clip = renderer->clipRect();
    std::array<Vector2, 4> corners{Vector2(clip.xMin(), clip.yMin()), Vector2(clip.xMax(), clip.yMin()),
                                   Vector2(clip.xMax(), clip.yMax()), Vector2(clip.xMin(), clip.yMax())};
    for (Vector2& corner : corners) {
        const Vector3 world = toWorld.MultiplyPoint3x4(Vector3(corner.x, corner.y, 0.0f));
        const Vector3 s = camera ? camera->WorldToScreenPoint(world) : world;
        corner = Vector2(s.x, s.y);
    }
    return ScreenClipRegion(corners);
}

// How a graphic's pixels meet the canvas's open masks.
struct MaskPass {
    // When set, only pixels every open mask takes (and no more) are drawn.
    CanvasStencil* stencil = nullptr;
    // The graphic is a mask's shape: the pixels it covers are raised in the stencil.
    bool raises = false;
    bool showsColour = true;
};

// What paints one graphic's triangles.
struct Paint {
    const Asset* texture = nullptr;
    const Asset* secondTexture = nullptr;
    Color tint;
    // When set, the pixels outside it stay untouched: each row's span is narrowed to it.
    const ScreenClipRegion* clip = nullptr;
    MaskPass mask;
};

// A shape's pixel counts for a mask where it is not (almost) transparent.
constexpr float kMaskAlphaCutoff = 0.001f;

void RasterTriangle(RenderTexture& target, const ScreenVertex& a, const ScreenVertex& b,
                    const ScreenVertex& c, const Paint& paint) {
    // A picture quad inside a label (an emoji) samples the material's second texture through its
    // second UV channel, in the picture's own colours; only the label's alpha carries over.
    const bool second = paint.secondTexture && UsesSecondChannel(a, b, c);
    const float area = (b.p.x - a.p.x) * (c.p.y - a.p.y) - (b.p.y - a.p.y) * (c.p.x - a.p.x);
    if (std::fabs(area) < 1e-8f) return;
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.p.x, b.p.x, c.p.x}))));
    const int x1 = std::min(target.width() - 1, static_cast<int>(std::ceil(std::max({a.p.x, b.p.x, c.p.x}))));
    int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.p.y, b.p.y, c.p.y}))));
    int y1 = std::min(target.height() - 1, static_cast<int>(std::ceil(std::max({a.p.y, b.p.y, c.p.y}))));
    const ScreenClipRegion* clip = paint.clip;
    if (clip) {
        y0 = std::max(y0, clip->firstRow());
        y1 = std::min(y1, clip->lastRow());
    }
    CanvasStencil* stencil = paint.mask.stencil;
    for (int y = y0; y <= y1; ++y) {
        int first = x0, last = x1;
        if (clip && !clip->NarrowSpan(y, first, last)) continue;
        for (int x = first; x <= last; ++x) {
            const Vector2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // Barycentric weights; the pixel centre is inside when all share the triangle's sign.
            const float wa = ((b.p.x - p.x) * (c.p.y - p.y) - (b.p.y - p.y) * (c.p.x - p.x)) / area;
            const float wb = ((c.p.x - p.x) * (a.p.y - p.y) - (c.p.y - p.y) * (a.p.x - p.x)) / area;
            const float wc = 1.0f - wa - wb;
            if (wa < 0.0f || wb < 0.0f || wc < 0.0f) continue;
            if (stencil && !stencil->Passes(x, y)) continue;
            const Color vertex = a.color * wa + b.color * wb + c.color * wc;
            const Color src =
                second ? Color(1, 1, 1, vertex.a) * paint.tint *
                             Sample(paint.secondTexture, a.uv1 * wa + b.uv1 * wb + c.uv1 * wc)
                       : vertex * paint.tint * Sample(paint.texture, a.uv * wa + b.uv * wb + c.uv * wc);
            if (paint.mask.raises && src.a > kMaskAlphaCutoff) stencil->Raise(x, y);
            if (paint.mask.showsColour) Blend(target, x, y, src);
        }
    }
}

// One graphic as its canvas draws it, through the open masks.
void DrawMasked(Graphic& graphic, RenderTexture& target, const Camera* camera, const MaskPass& mask) {
    const CanvasRenderer* renderer = graphic.canvasRenderer();
    if (!graphic.isActiveAndEnabled() || (renderer && renderer->cull())) return;
    Color tint = renderer ? renderer->GetColor() : Color(1, 1, 1, 1);
    tint.a *= CanvasGroup::GetInheritedAlpha(graphic.gameObject());
    if (tint.a <= 0.0f) return;
    const std::optional<ScreenClipRegion> clip = ClipRegionOf(graphic, camera);
    if (clip && clip->empty()) return;
    const VertexHelper& mesh = graphic.mesh();
    const Matrix4x4 toWorld = graphic.transform()->localToWorldMatrix();
    std::vector<ScreenVertex> screen;
    screen.reserve(mesh.vertices().size());
    for (const UIVertex& v : mesh.vertices()) {
        const Vector3 world = toWorld.MultiplyPoint3x4(v.position);
        const Vector3 s = camera ? camera->WorldToScreenPoint(world) : world;
        screen.push_back({{s.x, s.y}, Color(v.color), v.uv0, v.uv1});
    }
    const AssetRef<Asset> texture = graphic.mainTexture();
    const AssetRef<Material> material = graphic.material();
    const AssetRef<Texture2D> secondTexture =
        material ? material->GetTexture(CanvasRasterizer::kSecondTextureProperty) : AssetRef<Texture2D>();
    const Paint paint{texture.get(), secondTexture.get(), tint, clip ? &*clip : nullptr, mask};
    const auto& indices = mesh.indices();
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
        RasterTriangle(target, screen[static_cast<size_t>(indices[i])],
                       screen[static_cast<size_t>(indices[i + 1])],
                       screen[static_cast<size_t>(indices[i + 2])], paint);
}

// The enabled Mask that takes its shape from this graphic, if any.
const Mask* MaskShapedBy(const Graphic& graphic) {
    const Mask* mask = graphic.GetComponent<Mask>();
    return mask && mask->MaskEnabled() && mask->graphic() == &graphic ? mask : nullptr;
}

bool IgnoresMasks(const Graphic& graphic) {
    const auto* maskable = dynamic_cast<const MaskableGraphic*>(&graphic);
    return !maskable || !maskable->maskable();
}

// A sort group's graphics in order. A Mask's graphic opens its mask: what is drawn beneath its object
// (until the drawing leaves it) shows only where the shape is.
void DrawGroup(Canvas& group, RenderTexture& target, const Camera* camera,
               std::optional<CanvasStencil>& stencil) {
    std::vector<const Transform*> open;
    const auto closeUntil = [&](const Graphic* next) {
        while (!open.empty() && !(next && next->transform()->IsChildOf(open.back()))) {
            stencil->Close();
            open.pop_back();
        }
    };
    for (Graphic* g : CanvasUpdateRegistry::DrawOrder(group)) {
        closeUntil(g);
        const Mask* shape = MaskShapedBy(*g);
        if (shape && !stencil) stencil.emplace(target.width(), target.height());
        MaskPass pass;
        if (shape || (!open.empty() && !IgnoresMasks(*g))) pass.stencil = &*stencil;
        pass.raises = shape != nullptr;
        pass.showsColour = !shape || shape->showMaskGraphic();
        DrawMasked(*g, target, camera, pass);
        if (shape) {
            stencil->Open();
            open.push_back(g->transform());
        }
    }
    closeUntil(nullptr);
}

// Root overlay canvases and overriding nested ones, in drawing order.
std::vector<Canvas*> SortGroups(bool overlay, const Camera* camera) {
    std::vector<Canvas*> groups;
    for (Canvas* c : Canvas::allCanvases()) {
        if (c->sortGroup() != c) continue;
        const RenderMode mode = c->rootCanvas()->renderMode();
        const bool isOverlay = mode == RenderMode::ScreenSpaceOverlay ||
                               (mode == RenderMode::ScreenSpaceCamera && !c->worldCamera());
        if (overlay != isOverlay) continue;
        if (!overlay && c->worldCamera() != camera) continue;
        groups.push_back(c);
    }
    std::stable_sort(groups.begin(), groups.end(), [](const Canvas* a, const Canvas* b) {
        const int la = SortingLayer::GetLayerValueFromID(a->sortingLayerID());
        const int lb = SortingLayer::GetLayerValueFromID(b->sortingLayerID());
        return la != lb ? la < lb : a->sortingOrder() < b->sortingOrder();
    });
    return groups;
}

void DrawGroups(const std::vector<Canvas*>& groups, RenderTexture& target, const Camera* camera) {
    // Made at the first Mask met: a frame without one costs nothing more.
    std::optional<CanvasStencil> stencil;
    for (Canvas* group : groups) DrawGroup(*group, target, camera, stencil);
}

void EnsureHooks() {
    auto& s = State();
    if (s.afterRender == 0)
        s.afterRender = RenderLoop::AddAfterRender([] {
            if (State().everyFrame) CanvasRasterizer::DrawOverlays(*Display::colorBuffer());
        });
    // Camera canvases draw with the transparent objects, so a pass after them (a captured backdrop)
    // sees the UI of that camera, and one for which the render draws its picture sees it every time.
    if (s.cameraDrawer == 0)
        s.cameraDrawer = RenderPipeline::AddCameraDrawer(RenderPassEvent::BeforeRenderingTransparents,
                                                         [](Camera& camera, bool requested) {
                                                             if (State().everyFrame || requested)
                                                                 CanvasRasterizer::DrawCameraCanvases(camera);
                                                         });
}

}  // namespace

void CanvasRasterizer::SetDrawEveryFrame(bool draw) {
    State().everyFrame = draw;
    if (draw) EnsureHooks();
}

void CanvasRasterizer::InstallCameraDrawer() {
    EnsureHooks();
}

bool CanvasRasterizer::drawEveryFrame() {
    return State().everyFrame;
}

void CanvasRasterizer::DrawGraphic(Graphic& graphic, RenderTexture& target, const Camera* camera) {
    DrawMasked(graphic, target, camera, MaskPass());
}

void CanvasRasterizer::DrawOverlays(RenderTexture& screen) {
    DrawGroups(SortGroups(true, nullptr), screen, nullptr);
}

void CanvasRasterizer::DrawCameraCanvases(Camera& camera) {
    AssetRef<RenderTexture> target = camera.activeTarget();
    DrawGroups(SortGroups(false, &camera), *target, &camera);
}

std::vector<uint8_t> CanvasRasterizer::EncodePNG(const RenderTexture& texture) {
    Texture2D copy("capture", texture.width(), texture.height());
    for (int y = 0; y < texture.height(); ++y)
        for (int x = 0; x < texture.width(); ++x) copy.SetPixel32(x, y, texture.GetPixel(x, y));
    return copy.EncodeToPNG();
}

}  // namespace slg::platform
