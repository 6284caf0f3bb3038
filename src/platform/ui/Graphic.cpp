// Graphic: registry, mesh building, ray-cast filters and colour fades.
#include "platform/ui/Graphic.h"

#include <algorithm>

#include "platform/assets/AssetRefTraits.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/CanvasUpdateRegistry.h"
#include "platform/ui/ICanvasRaycastFilter.h"
#include "platform/ui/IMeshModifier.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/layout/LayoutRebuilder.h"

namespace slg::platform {

namespace {
// Keeps every ui class registered whenever this one is linked in.
}  // namespace

namespace {

// A function-local static is built on the first call, so registration works whatever the order in
// which other statics are set up. The pointers are not owned: each entry has to be taken out by
// Unregister before its graphic dies.
std::vector<Graphic*>& Registry() {
    static std::vector<Graphic*> graphics;
    return graphics;
}

}  // namespace

// Covers a graphic destroyed while still registered, which would otherwise leave a dangling
// pointer in the list. After an earlier OnDisable the call returns at once.
Graphic::~Graphic() {
    Unregister();
}

// Hands out the live list, not a copy. Enabling or disabling a graphic while looping over it
// changes the vector and can invalidate the loop's iterators.
const std::vector<Graphic*>& Graphic::allGraphics() {
    return Registry();
}

void Graphic::Awake() {
    // A renderer already on the object is kept, so waking adds one only where it is lacking.
    // CrossFadeColor does nothing without it.
    if (!GetComponent<CanvasRenderer>()) gameObject()->AddComponent<CanvasRenderer>();
}

void Graphic::OnEnable() {
    // The flag keeps a graphic from being listed twice. New entries go to the back, so one that is
    // disabled and enabled again moves to the end.
    if (!registered_) Registry().push_back(this);
    registered_ = true;
    SetAllDirty();
}

void Graphic::OnDisable() {
    Unregister();
    // Asked for even though the graphic is leaving, because a layout that counted its size has to
    // run again without it.
    SetLayoutDirty();
}

void Graphic::Unregister() {
    if (!registered_) return;
    auto& graphics = Registry();
    // Erase-remove keeps the remaining graphics in their enable order, at the cost of a pass over
    // the whole list.
    graphics.erase(std::remove(graphics.begin(), graphics.end(), this), graphics.end());
    registered_ = false;
}

void Graphic::SetColor(const Color& color) {
    // An unchanged colour costs no rebuild. A new one dirties only the vertices, since the colour
    // is stored in them and has no part in layout.
    if (color == color_) return;
    color_ = color;
    SetVerticesDirty();
}

AssetRef<Material> Graphic::defaultGraphicMaterial() {
    // Created on the first call and then shared, so a change to this material shows on every
    // graphic that has none of its own.
    static const auto material = std::make_shared<Material>("Default UI Material", "UI/Default");
    return AssetRef<Material>(material);
}

AssetRef<Material> Graphic::material() const {
    return material_ ? material_ : defaultGraphicMaterial();
}

void Graphic::SetMaterial(AssetRef<Material> material) {
    material_ = std::move(material);
    SetMaterialDirty();
}

Canvas* Graphic::canvas() const {
    // The climb starts at this object, so a canvas beside the graphic counts, and disabled
    // canvases are passed over. The result is not cached: each call walks the parents again.
    for (const Transform* t = transform(); t; t = t->parent())
        for (Canvas* c : t->gameObject()->GetComponents<Canvas>())
            if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

CanvasRenderer* Graphic::canvasRenderer() const {
    return GetComponent<CanvasRenderer>();
}

int Graphic::depth() const {
    return CanvasUpdateRegistry::DepthOf(*this);
}

void Graphic::SetAllDirty() {
    SetLayoutDirty();
    SetVerticesDirty();
    SetMaterialDirty();
}

void Graphic::SetVerticesDirty() {
    // Only sets a flag. The mesh is built by the next Rebuild, so several changes in a row cost
    // one build.
    verticesDirty_ = true;
}
void Graphic::SetMaterialDirty() {
    materialDirty_ = true;
}

void Graphic::SetLayoutDirty() {
    if (RectTransform* rect = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rect);
}

void Graphic::Rebuild() {
    const RectTransform* rect = rectTransform();
    // Without a RectTransform an empty Rect stands in, and the build below ends with a cleared
    // mesh.
    const Rect current = rect ? rect->rect() : Rect();
    // The comparison with the last built rectangle catches resizes that nobody reported through
    // SetVerticesDirty. The first call always gets past it because verticesDirty_ starts out true.
    if (!verticesDirty_ && current == builtRect_) return;
    builtRect_ = current;
    // Cleared before the mesh is filled, so a SetVerticesDirty made during OnPopulateMesh or by a
    // modifier survives and causes another build next time.
    verticesDirty_ = false;
    materialDirty_ = false;
    mesh_.Clear();
    if (!rect) return;
    OnPopulateMesh(mesh_);
    // Modifiers run in the order GetComponents returns them, each working on the mesh the one
    // before it left. Disabled ones are skipped.
    for (Component* c : gameObject()->GetComponents<Component>()) {
        auto* modifier = dynamic_cast<IMeshModifier*>(c);
        if (modifier && (c->enabledSelf() && c->isActiveAndEnabled())) modifier->ModifyMesh(mesh_);
    }
}

const VertexHelper& Graphic::mesh() {
    Rebuild();
    return mesh_;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    const Rect r = GetPixelAdjustedRect();
    const Color32 c(color_);
    vh.Clear();
    // Corners go lower left, upper left, upper right, lower right. The two triangles share the
    // diagonal from vertex 0 to vertex 2 and both wind clockwise.
    vh.AddVert({r.xMin(), r.yMin(), 0.0f}, c, {0.0f, 0.0f});
    vh.AddVert({r.xMin(), r.yMax(), 0.0f}, c, {0.0f, 1.0f});
    vh.AddVert({r.xMax(), r.yMax(), 0.0f}, c, {1.0f, 1.0f});
    vh.AddVert({r.xMax(), r.yMin(), 0.0f}, c, {1.0f, 0.0f});
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

bool Graphic::Raycast(const Vector2& screenPoint, Camera* eventCamera) const {
    if (!isActiveAndEnabled()) return false;
    // Once set, it stays set for the rest of the climb. If a group on this object ignores its
    // parents, a refusing group on the parent is not asked, but a mask up there still is.
    bool ignoreParentGroups = false;
    for (const Transform* t = transform(); t; t = t->parent()) {
        bool continueUp = true;
        for (Component* c : t->gameObject()->GetComponents<Component>()) {
            // A canvas with its own sorting ends the climb, but only after the rest of this
            // object's components have been asked. Hence a flag and not an immediate break.
            if (auto* nested = dynamic_cast<Canvas*>(c);
                nested && nested->isActiveAndEnabled() && nested->overrideSorting())
                continueUp = false;
            auto* filter = dynamic_cast<ICanvasRaycastFilter*>(c);
            if (!filter || !c->isActiveAndEnabled()) continue;
            bool valid = true;
            if (auto* group = dynamic_cast<CanvasGroup*>(c)) {
                // Groups above one that ignores its parents have no say.
                if (!ignoreParentGroups) valid = filter->IsRaycastLocationValid(screenPoint, eventCamera);
                // Set after the group's own answer was taken, so a group that ignores its parents
                // can still refuse the point itself.
                if (group->ignoreParentGroups()) ignoreParentGroups = true;
            } else {
                valid = filter->IsRaycastLocationValid(screenPoint, eventCamera);
            }
            if (!valid) return false;
        }
        if (!continueUp) break;
    }
    return true;
}

Rect Graphic::GetPixelAdjustedRect() const {
    const RectTransform* rect = rectTransform();
    if (!rect) return Rect();
    const Canvas* c = canvas();
    // Snapping needs a pixel-perfect canvas outside world space with a scale other than zero. In
    // all other cases the plain rectangle is returned.
    if (!c || c->renderMode() == RenderMode::WorldSpace || c->scaleFactor() == 0.0f || !c->pixelPerfect())
        return rect->rect();
    return RectTransformUtility::PixelAdjustRect(*rect, *c);
}

Vector2 Graphic::PixelAdjustPoint(const Vector2& point) const {
    const Canvas* c = canvas();
    // The same conditions as in GetPixelAdjustedRect. Keep the two in step, or points and
    // rectangles of one graphic would be snapped differently.
    if (!c || c->renderMode() == RenderMode::WorldSpace || c->scaleFactor() == 0.0f || !c->pixelPerfect())
        return point;
    return RectTransformUtility::PixelAdjustPoint(point, *transform(), *c);
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha,
                             bool useRGB) {
    CanvasRenderer* renderer = canvasRenderer();
    // The tween works on the renderer's tint and leaves color_ alone. With neither channel chosen
    // there is nothing to fade, so no tween is started.
    if (!renderer || (!useRGB && !useAlpha)) return;
    CanvasUpdateRegistry::StartColorTween(this, target, duration, ignoreTimeScale, useAlpha, useRGB);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    // The white is a filler: useRGB is false, so only the alpha takes part in the fade.
    CrossFadeColor(Color(1.0f, 1.0f, 1.0f, alpha), duration, ignoreTimeScale, true, false);
}

void Graphic::Reflection::Register() {
    // Fields bind the member itself, while properties with a setter go through it, so only the
    // latter mark the graphic dirty. CrossFadeColor is registered twice because a member pointer
    // does not carry the default for useRGB; the four-argument lambda supplies it.
    Reflect::Class<Graphic>("Graphic")
        .Base<UIBehaviour>()
        .Field("m_Color", &Graphic::color_)
        .Property("color", &Graphic::color, &Graphic::SetColor)
        .Field("m_RaycastTarget", &Graphic::raycastTarget_)
        .Property("raycastTarget", &Graphic::raycastTarget, &Graphic::SetRaycastTarget)
        .Field("m_RaycastPadding", &Graphic::raycastPadding_)
        .Property("raycastPadding", &Graphic::raycastPadding, &Graphic::SetRaycastPadding)
        .Field("m_Material", &Graphic::material_)
        .Property("material", &Graphic::material, &Graphic::SetMaterial)
        .Property("mainTexture", &Graphic::mainTexture)
        .Property("canvas", &Graphic::canvas)
        .Property("canvasRenderer", &Graphic::canvasRenderer)
        .Property("depth", &Graphic::depth)
        .StaticProperty("defaultGraphicMaterial", &Graphic::defaultGraphicMaterial)
        .Method("SetAllDirty", &Graphic::SetAllDirty)
        .Method("SetVerticesDirty", &Graphic::SetVerticesDirty)
        .Method("SetMaterialDirty", &Graphic::SetMaterialDirty)
        .Method("SetLayoutDirty", &Graphic::SetLayoutDirty)
        .Method("Rebuild", &Graphic::Rebuild)
        .Method("Raycast", &Graphic::Raycast)
        .Method("GetPixelAdjustedRect", &Graphic::GetPixelAdjustedRect)
        .Method("PixelAdjustPoint", &Graphic::PixelAdjustPoint)
        .Method("SetNativeSize", &Graphic::SetNativeSize)
        .Method("CrossFadeColor",
                [](Graphic& g, const Color& c, float d, bool i, bool a) { g.CrossFadeColor(c, d, i, a); })
        .Method("CrossFadeColor", &Graphic::CrossFadeColor)
        .Method("CrossFadeAlpha", &Graphic::CrossFadeAlpha);
}

}  // namespace slg::platform
