// CanvasUpdateRegistry: the update sequence and colour fades.
#include "platform/ui/CanvasUpdateRegistry.h"

#include <algorithm>

#include "platform/core/Mathf.h"
#include "platform/render/RenderLoop.h"
#include "platform/base/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/layout/LayoutRebuilder.h"

namespace slg::platform {

namespace {

// Brings canvases up to date before rendering and runs colour fades. A hook registered at static
// initialisation calls PerformUpdate, which goes from scaling through layout, graphic rebuilds and
// clipping to the fades. The fades live in one shared list: StartColorTween adds to it after
// taking the first step itself, and StepTweens advances and prunes it. Draw order is not stored
// but collected from the hierarchy on each request.
struct ColorTween {
    Ref<Graphic> graphic;
    Color start;
    Color target;
    float duration = 0.0f;
    float elapsed = 0.0f;
    bool ignoreTimeScale = false;
    bool useAlpha = true;
    bool useRGB = true;
    int startFrame = 0;
};

std::vector<ColorTween>& Tweens() {
    static std::vector<ColorTween> tweens;
    return tweens;
}

void Apply(ColorTween& tween, float progress) {
    Graphic* g = tween.graphic.get();
    if (!g || !g->canvasRenderer()) return;
    Color c = Color::Lerp(tween.start, tween.target, progress);
    // Channels left out of the fade are written back at their starting value, so a change made to
    // them elsewhere during the fade is overwritten at the next step.
    if (!tween.useRGB) c.r = tween.start.r, c.g = tween.start.g, c.b = tween.start.b;
    if (!tween.useAlpha) c.a = tween.start.a;
    g->canvasRenderer()->SetColor(c);
}

void StepTweens() {
    auto& tweens = Tweens();
    for (ColorTween& tween : tweens) {
        if (tween.startFrame == Time::frameCount()) continue;  // it took this frame's step when it started
        tween.elapsed += tween.ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
        Apply(tween, tween.duration > 0.0f ? Mathf::Clamp01(tween.elapsed / tween.duration) : 1.0f);
    }
    // Pruning follows stepping, so a fade that reaches its duration has already been applied at
    // progress 1 when it is dropped.
    std::erase_if(tweens, [](const ColorTween& t) {
        return !t.graphic || !t.graphic->gameObject()->activeInHierarchy() || t.elapsed >= t.duration;
    });
}

// Depth first, parent before children and siblings in order, so a later entry draws over an
// earlier one. An inactive object ends its whole branch.
void Collect(const Transform* t, std::vector<Graphic*>& out, bool isGroupRoot) {
    const SceneObject* o = t->gameObject();
    if (!o->activeInHierarchy()) return;
    // The group's own canvas may itself override sorting, so the test is skipped for the starting
    // object; otherwise such a group would come out empty.
    if (!isGroupRoot) {
        for (const Canvas* c : o->GetComponents<Canvas>())
            if (c->isActiveAndEnabled() && c->overrideSorting()) return;
    }
    for (Graphic* g : o->GetComponents<Graphic>())
        if (g->isActiveAndEnabled()) out.push_back(g);
    for (const Transform* child : t->children()) Collect(child, out, false);
}

const int registerUpdate = RenderLoop::AddBeforeRender([] { CanvasUpdateRegistry::PerformUpdate(true); });

}  // namespace

// Passing false refreshes scale, layout and graphics in mid-frame without moving the fades on.
void CanvasUpdateRegistry::PerformUpdate(bool stepTweens) {
    (void)registerUpdate;
    for (Canvas* canvas : Canvas::allCanvases()) {
        if (!canvas->isRootCanvas()) continue;
        if (auto* scaler = canvas->GetComponent<CanvasScaler>()) scaler->Handle();
        canvas->UpdateRootTransform();
    }
    // Layout needs the root sizes set above, and the graphics rebuilt next need the rectangles
    // that layout produces.
    LayoutRebuilder::RebuildAll();
    // Iterates over its own copy of the list, so a graphic registering during a Rebuild cannot
    // invalidate the loop.
    const std::vector<Graphic*> graphics = Graphic::allGraphics();
    for (Graphic* g : graphics)
        if (g->canvas()) g->Rebuild();
    RectMask2D::PerformClippingAll();
    if (stepTweens) StepTweens();
}

std::vector<Graphic*> CanvasUpdateRegistry::DrawOrder(const Canvas& sortGroup) {
    std::vector<Graphic*> out;
    Collect(sortGroup.transform(), out, true);
    return out;
}

// Collects the whole sort group and searches it on each call, so the cost grows with the group;
// keep the result of DrawOrder when many depths are needed.
int CanvasUpdateRegistry::DepthOf(const Graphic& graphic) {
    const Canvas* canvas = graphic.canvas();
    if (!canvas || !graphic.isActiveAndEnabled()) return -1;
    const std::vector<Graphic*> order = DrawOrder(*canvas->sortGroup());
    const auto it = std::find(order.begin(), order.end(), &graphic);
    return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

void CanvasUpdateRegistry::StartColorTween(Graphic* graphic, const Color& target, float duration,
                                           bool ignoreTimeScale, bool useAlpha, bool useRGB) {
    auto& tweens = Tweens();
    // A graphic has at most one fade. The old one goes before the equality test, so asking for the
    // colour already shown also stops a running fade.
    std::erase_if(tweens, [graphic](const ColorTween& t) { return t.graphic.get() == graphic; });
    CanvasRenderer* renderer = graphic->canvasRenderer();
    if (renderer->GetColor() == target) return;
    ColorTween tween{graphic, renderer->GetColor(), target, duration, 0.0f, ignoreTimeScale, useAlpha,
                     useRGB,  Time::frameCount()};
    // Nothing would step such a fade to its end, so the target is set at once.
    if (duration <= 0.0f || !graphic->gameObject()->activeInHierarchy()) {
        Apply(tween, 1.0f);
        return;
    }
    // The first step happens at once, with this frame's time, like a routine started now.
    tween.elapsed = ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
    // For a duration of 0.1 and a frame of 0.02 seconds this applies progress 0.2; startFrame then
    // keeps StepTweens from adding the same frame's time again.
    Apply(tween, Mathf::Clamp01(tween.elapsed / duration));
    if (tween.elapsed < duration)
        tweens.push_back(tween);
    else
        Apply(tween, 1.0f);
}

int CanvasUpdateRegistry::activeTweenCount() {
    return static_cast<int>(Tweens().size());
}

}  // namespace slg::platform
