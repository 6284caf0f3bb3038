// Window layers: each window canvas sorts on its own one frame after it joins, at draw orders by its
// place among the layer's children; the blur layer slots one below a window; the layer's camera; the
// framed panel presets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/SortingLayer.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/events/GraphicRaycaster.h"
#include "shell/layers/BlurLayer.h"
#include "shell/layers/LayerFrame.h"
#include "shell/layers/TopLayer.h"
#include "shell/layers/TopLayerFixScale.h"
#include "support/EngineFixture.h"
#include "support/UiBuilders.h"

namespace slg {
namespace {

using platform::Canvas;
using platform::SceneObject;

// Builds layers and windows from bare scene objects. The blur layer's static state, such as the
// Open flag that a test sets by hand, outlives the scene, so it is reset after the base class has
// taken the objects down.
class CanvasLayersTest : public test::EngineFixture {
  protected:
    void TearDown() override {
        EngineFixture::TearDown();
        BlurLayer::ResetForTests();
    }
    // The layer component goes on last, so the canvas and the scaler it works with are already on
    // the object when it is created.
    template <typename Layer>
    Layer* MakeLayer(const std::string& name) {
        SceneObject* o = SceneObject::Create(name);
        o->AddComponent<platform::RectTransform>();
        o->AddComponent<Canvas>();
        o->AddComponent<platform::CanvasScaler>();
        return o->AddComponent<Layer>();
    }
    // Each window must have joined a layer before this is called, as Window() gives it no canvas
    // and the lookup isn't checked.
    static std::vector<int> Orders(const std::vector<SceneObject*>& windows) {
        std::vector<int> orders;
        for (SceneObject* w : windows) orders.push_back(w->GetComponent<Canvas>()->sortingOrder());
        return orders;
    }
    static SceneObject* Window(const std::string& name) {
        SceneObject* o = SceneObject::Create(name);
        o->AddComponent<platform::RectTransform>();
        return o;
    }
};

// The two layers differ in their spacing. Both start at 20; TopLayer adds 10 per child, giving 20,
// 30, 40, and TopLayerFixScale adds 2, giving 20, 22, 24.
TEST_F(CanvasLayersTest, WindowsSortOnTheirOwnOneFrameLaterInChildOrder) {
    auto* top = MakeLayer<TopLayer>("TopLayer");
    auto* fixed = MakeLayer<TopLayerFixScale>("TopLayerFixScale");
    EXPECT_EQ(TopLayer::Instance(), top);
    EXPECT_EQ(TopLayerFixScale::Instance(), fixed);
    std::vector<SceneObject*> windows, fixedWindows;
    for (const char* name : {"bag", "mail", "shop"}) {
        windows.push_back(Window(name));
        top->AddNewCanvasChild(windows.back());
        fixedWindows.push_back(Window(name));
        fixed->AddNewCanvasChild(fixedWindows.back());
    }
    SceneObject* gone = Window("closedAtOnce");
    top->AddNewCanvasChild(gone);
    // The window is destroyed at once, not at the end of the frame, so its set-up is still pending
    // when the object has gone. The step below must get past it and still order the other three.
    platform::Object::DestroyImmediate(gone);  // before its deferred set-up: skipped
    for (SceneObject* w : windows) {
        EXPECT_EQ(w->transform()->parent(), top->transform());
        EXPECT_NE(w->GetComponent<platform::GraphicRaycaster>(), nullptr);
        // The canvas is there right after joining; what waits for the next frame is its own
        // sorting.
        EXPECT_FALSE(w->GetComponent<Canvas>()->overrideSorting());  // not before the next frame
    }
    Step();
    EXPECT_EQ(Orders(windows), (std::vector<int>{20, 30, 40}));
    EXPECT_EQ(Orders(fixedWindows), (std::vector<int>{20, 22, 24}));
    for (SceneObject* w : windows) {
        EXPECT_TRUE(w->GetComponent<Canvas>()->overrideSorting());
        EXPECT_EQ(w->GetComponent<Canvas>()->sortingLayerName(), "UI");
    }

    // A plain object among the windows keeps its place in the count and breaks nothing.
    SceneObject* tip = Window("tip");
    tip->transform()->SetParent(top->transform(), false);
    // The tip becomes the second child and uses up order 30 without having a canvas. "bag" stays
    // at 20, "mail" moves from 30 to 40 and "shop" from 40 to 50.
    tip->transform()->SetSiblingIndex(1);
    // UpdateMask sets the orders at once, so no step is needed here.
    top->UpdateMask();
    EXPECT_EQ(Orders(windows), (std::vector<int>{20, 40, 50}));

    // The blur layer goes one below the third window, or to 19 while the scene blur is armed.
    SceneObject* blurObject = Window("BlurLayer");
    blurObject->AddComponent<Canvas>();
    auto* blur = blurObject->AddComponent<BlurLayer>();
    blur->UpdateMask(3);
    // The third place draws at 20 + 2 * 10 = 40, so the blur takes 39 and covers whatever lies
    // below that window.
    EXPECT_EQ(blurObject->GetComponent<Canvas>()->sortingOrder(), 39);
    BlurLayer::Open = true;
    blur->UpdateMask(3);
    // 19 is one below the first window's 20, so with Open set the blur lies behind all windows,
    // whatever place is passed.
    EXPECT_EQ(blurObject->GetComponent<Canvas>()->sortingOrder(), 19);

    platform::Object::Destroy(top->gameObject());
    Step();
    EXPECT_EQ(TopLayer::Instance(), nullptr);
}

TEST_F(CanvasLayersTest, TheLayerDrawsForTheUICameraElseTheMainCamera) {
    // No object named "UICamera" exists yet, so the layer has to fall back to the camera tagged as
    // the main one.
    SceneObject* mainObject = SceneObject::Create("Main Camera");
    mainObject->SetTag("MainCamera");
    auto* main = mainObject->AddComponent<platform::Camera>();
    auto* top = MakeLayer<TopLayer>("TopLayer");
    Step();  // Start sets the camera
    Canvas* canvas = top->GetComponent<Canvas>();
    EXPECT_EQ(canvas->worldCamera(), main);
    EXPECT_EQ(canvas->renderMode(), platform::RenderMode::ScreenSpaceCamera);
    EXPECT_FLOAT_EQ(top->GetComponent<platform::CanvasScaler>()->matchWidthOrHeight, 1.0f);

    auto* ui = SceneObject::Create("UICamera")->AddComponent<platform::Camera>();
    // Start has already run, so the choice is made again by an explicit call. The UI camera then
    // wins although the main camera still exists.
    top->SetCamera();
    EXPECT_EQ(canvas->worldCamera(), ui);
}

TEST_F(CanvasLayersTest, FramePresetsSizeThePanelAndScaleItsDecorations) {
    SceneObject* o = Window("frame");
    // Kept inactive while it is put together, so the frame is first set up when its highlight and
    // corners are in place. Added to an active object, it would be created before they exist.
    o->SetActive(false);
    auto* frame = o->AddComponent<LayerFrame>();
    SceneObject* highlight = Window("inside_highlight");
    highlight->transform()->SetParent(o->transform(), false);
    SceneObject* inside = Window("inside");
    inside->transform()->SetParent(o->transform(), false);
    std::vector<platform::Transform*> corners;
    for (int k = 0; k < 4; ++k) {
        corners.push_back(Window("corner")->transform());
        corners.back()->SetParent(inside->transform(), false);
    }
    o->SetActive(true);  // the default preset 4 at creation
    auto* rect = static_cast<platform::RectTransform*>(o->transform());
    EXPECT_TRUE(rect->sizeDelta() == platform::Vector2(1025, 612));

    struct Case {
        int preset;
        platform::Vector2 size;
        float highlight, corner;
    };
    // The size goes to the panel, the other two numbers are scales for the highlight and the
    // corners. Preset 3 scales the corners to 0, which hides them; the sign in the checks below
    // doesn't matter then, as -0 equals 0.
    for (const Case& c : {Case{3, {604, 316}, 1.0f, 0.0f}, Case{2, {822, 433}, 1.59f, 0.8f},
                          Case{0, {976, 577}, 1.9f, 1.0f}}) {
        frame->PannelSizeIndex = c.preset;
        // Setting the index changes nothing by itself; func applies it.
        frame->func();
        EXPECT_TRUE(rect->sizeDelta() == c.size) << c.preset;
        EXPECT_FLOAT_EQ(highlight->transform()->localScale().x, c.highlight);
        // One corner picture serves all four places by mirroring: the second is flipped vertically
        // and the third horizontally. At preset 2 that is (0.8, -0.8, 0.8) and (-0.8, 0.8, 0.8).
        EXPECT_TRUE(corners[1]->localScale() == platform::Vector3(c.corner, -c.corner, c.corner)) << c.preset;
        EXPECT_TRUE(corners[2]->localScale() == platform::Vector3(-c.corner, c.corner, c.corner)) << c.preset;
    }
    frame->PannelSizeIndex = 7;  // no such preset: nothing changes
    frame->func();
    // Still the size of preset 0, the last valid one applied, and not the 1025 by 612 of the
    // default.
    EXPECT_TRUE(rect->sizeDelta() == platform::Vector2(976, 577));
}

}  // namespace
}  // namespace slg
