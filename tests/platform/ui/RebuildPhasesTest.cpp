// The canvas update's rebuild phases and the layout rebuilder's dirty check: queued elements see the
// phases in order once; a layout root is laid out again only when marked or when something it
// depends on changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/ui/CanvasUpdateRegistry.h"
#include "platform/ui/ICanvasElement.h"
#include "platform/ui/UIBehaviour.h"
#include "platform/ui/layout/ILayoutElement.h"
#include "platform/ui/layout/LayoutRebuilder.h"

namespace slg::platform {
namespace {

// Checks how often and in what order the canvas update calls the objects queued in it.
// PhaseRecorder turns its callbacks into strings, so one comparison of the whole list pins both
// order and count. CountingController joins the layout rebuilder while it is enabled and counts
// its horizontal passes. The layout test changes one input at a time, runs a frame and compares
// the running total, so each expectation builds on the steps before it.
class PhaseRecorder : public UIBehaviour, public ICanvasElement {
  public:
    std::vector<std::string> seen;
    void Rebuild(CanvasUpdate executing) override {
        seen.push_back("phase " + std::to_string(static_cast<int>(executing)));
    }
    Transform* elementTransform() const override { return transform(); }
    void LayoutComplete() override { seen.push_back("complete"); }
    void GraphicUpdateComplete() override {}
};

class CountingController : public UIBehaviour, public ILayoutController {
  public:
    int layouts = 0;
    float setting = 1.0f;
    void SetLayoutHorizontal() override { ++layouts; }
    void SetLayoutVertical() override {}
    // The setting is a plain field whose change notifies nobody, so only this digest can reveal
    // it: 1.0 gives 1000 and 2.0 gives 2000.
    size_t LayoutSettingsDigest() const override { return static_cast<size_t>(setting * 1000.0f); }

  protected:
    void OnEnable() override { LayoutRebuilder::RegisterController(this); }
    void OnDisable() override { LayoutRebuilder::UnregisterController(this); }
};

class RebuildPhasesTest : public test::UiFixture {};

TEST_F(RebuildPhasesTest, AQueuedElementSeesEachPhaseOnceInOrder) {
    Canvas* canvas = MakeCanvas();
    auto* recorder = MakeRect("Element", canvas->transform())->gameObject()->AddComponent<PhaseRecorder>();
    EXPECT_TRUE(CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(recorder));
    // The element is already queued, so the second call reports false, and the exact list below
    // shows that it did not add a second run.
    EXPECT_FALSE(CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(recorder));
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(recorder->seen, (std::vector<std::string>{"phase 0", "phase 1", "phase 2", "complete"}));
    Canvas::ForceUpdateCanvases();
    // The first update used up the registration, so another one without a new request adds nothing
    // to the four entries.
    EXPECT_EQ(recorder->seen.size(), 4u);
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(recorder);
    // Withdrawn before the update runs, the request leaves no trace, not even "complete".
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(recorder);
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(recorder->seen.size(), 4u);
}

TEST_F(RebuildPhasesTest, ALayoutRootIsLaidOutAgainOnlyWhenItsInputsChange) {
    Canvas* canvas = MakeCanvas();
    RectTransform* rect = MakeRect("Group", canvas->transform(), {200, 100});
    RectTransform* child = MakeRect("Child", rect, {50, 50});
    auto* controller = rect->gameObject()->AddComponent<CountingController>();
    Step();
    // The first frame may lay out more than once, so later checks count from this baseline and not
    // from a fixed number.
    const int first = controller->layouts;
    EXPECT_GE(first, 1);
    Step();
    Step();
    EXPECT_EQ(controller->layouts, first);  // nothing changed
    child->SetSizeDelta({60, 50});
    Step();
    EXPECT_EQ(controller->layouts, first + 1);
    controller->setting = 2.0f;
    Step();
    EXPECT_EQ(controller->layouts, first + 2);
    MakeRect("Another", rect, {10, 10});
    Step();
    EXPECT_EQ(controller->layouts, first + 3);
    child->gameObject()->SetActive(false);
    Step();
    EXPECT_EQ(controller->layouts, first + 4);
    // No size, child or setting differs here; the mark alone causes one pass, and the further Step
    // shows that it is used up.
    LayoutRebuilder::MarkLayoutForRebuild(rect);
    Step();
    EXPECT_EQ(controller->layouts, first + 5);
    Step();
    EXPECT_EQ(controller->layouts, first + 5);
}

}  // namespace
}  // namespace slg::platform
