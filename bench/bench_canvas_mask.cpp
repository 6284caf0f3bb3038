// Masked canvas drawing on the CPU (CanvasRasterizer::DrawOverlays onto an 800 x 600 target).
// - InsideRectMask: a 300 x 450 list viewport holding ten 300 x 40 rows, all inside it. ours = the
//   viewport's RectMask2D on (each row's pixel rows narrowed to the clip region); reference = the
//   mask off (the plain draw). The same pixels are drawn: the ratio is what clipping costs.
// - InsideMask: the same list under a Mask whose shape is the viewport's opaque image. ours = the Mask
//   on (every pixel beneath tested against the stencil, the shape raising it); reference = the Mask
//   off. The same pixels are drawn.
// - ScrolledList: twelve rows scrolled by half a row, so two are cut and one lies outside. ours = the
//   RectMask2D on; reference = off, every row drawn in full.
#include <benchmark/benchmark.h>

#include <memory>

#include "RatioReporter.h"
#include "platform/base/Clock.h"
#include "platform/render/RenderTexture.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Screen.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasRasterizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectMask2D.h"

namespace {

using namespace slg;
using namespace slg::platform;

struct Stage {
    Stage() {
        Clock::Install(std::make_shared<ManualClock>());
        Engine::ResetForTests();
        Screen::SetResolution(800, 600);
        SceneObject* root = SceneObject::Create("Canvas");
        root->AddComponent<RectTransform>();
        canvas = root->AddComponent<Canvas>();
        target = RenderTexture::Make(800, 600);
    }
    ~Stage() {
        Engine::ResetForTests();
        Clock::InstallReal();
    }
    RectTransform* Rect(const char* name, Transform* parent, Vector2 size, Vector2 position) {
        auto* rect = SceneObject::Create(name)->AddComponent<RectTransform>();
        rect->SetParent(parent, false);
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(position);
        return rect;
    }
    // The viewport with `rows` rows 44 apart from its top, moved up by `scrolled`.
    RectTransform* List(int rows, float scrolled) {
        RectTransform* view = Rect("List", canvas->transform(), {300, 450}, {0, 0});
        view->gameObject()->AddComponent<Image>()->SetColor(Color(0.1f, 0.1f, 0.15f, 1));
        for (int i = 0; i < rows; ++i) {
            const float y = 225.0f - 22.0f - 44.0f * static_cast<float>(i) + scrolled;
            Rect("Row", view, {300, 40}, {0, y})
                ->gameObject()
                ->AddComponent<Image>()
                ->SetColor(Color(0.86f, 0.88f, 0.92f, 1));
        }
        return view;
    }
    void Draw(benchmark::State& state) {
        Engine::StepFrame(1.0 / 60.0);
        for (auto _ : state) {
            CanvasRasterizer::DrawOverlays(*target);
            benchmark::DoNotOptimize(target->GetPixel(400, 300));
        }
    }
    Canvas* canvas = nullptr;
    std::shared_ptr<RenderTexture> target;
};

void InsideRectMask(benchmark::State& state, bool ours) {
    Stage stage;
    stage.List(10, 0.0f)->gameObject()->AddComponent<RectMask2D>()->SetEnabled(ours);
    stage.Draw(state);
}

void InsideMask(benchmark::State& state, bool ours) {
    Stage stage;
    stage.List(10, 0.0f)->gameObject()->AddComponent<Mask>()->SetEnabled(ours);
    stage.Draw(state);
}

void ScrolledList(benchmark::State& state, bool ours) {
    Stage stage;
    stage.List(12, 22.0f)->gameObject()->AddComponent<RectMask2D>()->SetEnabled(ours);
    stage.Draw(state);
}

}  // namespace

BENCHMARK_CAPTURE(InsideRectMask, ours, true);
BENCHMARK_CAPTURE(InsideRectMask, reference, false);
BENCHMARK_CAPTURE(InsideMask, ours, true);
BENCHMARK_CAPTURE(InsideMask, reference, false);
BENCHMARK_CAPTURE(ScrolledList, ours, true);
BENCHMARK_CAPTURE(ScrolledList, reference, false);

SLG_BENCH_MAIN()
