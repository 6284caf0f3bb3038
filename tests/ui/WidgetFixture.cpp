// WidgetFixture: screen, event system, canvas and gestures.
#include "WidgetFixture.h"

#include "platform/render/Display.h"
#include "platform/runtime/Input.h"
#include "platform/runtime/Screen.h"
#include "platform/ui/Image.h"
#include "platform/ui/events/EventSystem.h"
#include "platform/ui/events/GraphicRaycaster.h"
#include "platform/ui/events/StandaloneInputModule.h"
#include "support/UiBuilders.h"

namespace slg::test {

using namespace platform;

// Sets up a screen with event system, input module and raycasting canvas, and turns simulated
// mouse input into frames. MakeView and MakeTemplate build the rectangles that widgets need, while
// Drag and Frames advance the engine. Pointer instead makes an event for calling a handler
// directly, and needs the event system from SetUp.
void WidgetFixture::SetUp() {
    EngineFixture::SetUp();
    Screen::SetResolution(800, 600);
    SceneObject* es = SceneObject::Create("EventSystem");
    es->AddComponent<EventSystem>();
    es->AddComponent<StandaloneInputModule>();
    SceneObject* root = SceneObject::Create("Canvas");
    root->AddComponent<RectTransform>();
    canvas = root->AddComponent<Canvas>();
    root->AddComponent<GraphicRaycaster>();
    Step(kFrame);
}

void WidgetFixture::TearDown() {
    // Drag can leave the button held down, which would otherwise carry over into the next test.
    Input::Reset();
    EngineFixture::TearDown();
    Screen::ResetForTests();
    Display::ResetForTests();
}

RectTransform* WidgetFixture::MakeRect(const std::string& name, Transform* parent, Vector2 size,
                                       Vector2 position) {
    return MakeUiRect(name, parent, size, position);
}

RectTransform* WidgetFixture::MakeView(const std::string& name, Vector2 size, bool vertical) {
    RectTransform* view = MakeRect(name, canvas->transform(), size);
    view->gameObject()->AddComponent<Image>();
    RectTransform* content = MakeRect("Content", view, vertical ? Vector2(size.x, 0) : Vector2(0, size.y));
    // Anchors and pivot all sit at the middle of the starting edge, the top or the left, so
    // anchored position 0 means not scrolled and growing content extends away from that edge.
    content->SetAnchorMin(vertical ? Vector2(0.5f, 1.0f) : Vector2(0.0f, 0.5f));
    content->SetAnchorMax(content->anchorMin());
    content->SetPivot(content->anchorMin());
    return view;
}

RectTransform* WidgetFixture::ContentOf(RectTransform* view) {
    // Relies on the content being the view's first child, as MakeView creates it; a child added in
    // front would be returned instead.
    return dynamic_cast<RectTransform*>(view->children().front());
}

SceneObject* WidgetFixture::MakeTemplate(const std::string& name, Vector2 size) {
    RectTransform* rect = MakeRect(name, nullptr, size);
    rect->gameObject()->AddComponent<Image>();
    // Inactive and without a parent, the template itself is not shown; tests count only what is
    // made from it.
    rect->gameObject()->SetActive(false);
    return rect->gameObject();
}

// The press gets its own frame at the start point, and the release another at the end point, so 6
// steps take 8 frames. Without release the button stays down, and the caller can go on stepping in
// mid-drag.
void WidgetFixture::Drag(Vector2 from, Vector2 to, int steps, bool release) {
    Input::FeedMousePosition(from);
    Input::FeedMouseButton(0, true);
    Step(kFrame);
    for (int i = 1; i <= steps; ++i) {
        Input::FeedMousePosition(Vector2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)));
        Step(kFrame);
    }
    if (release) {
        Input::FeedMouseButton(0, false);
        Step(kFrame);
    }
}

void WidgetFixture::Frames(int count) {
    for (int i = 0; i < count; ++i) Step(kFrame);
}

PointerEventData WidgetFixture::Pointer(Vector2 position) const {
    PointerEventData e(EventSystem::current());
    e.button = PointerEventData::InputButton::Left;
    e.position = position;
    // Press and current position are equal, so the event starts with no distance dragged.
    e.pressPosition = position;
    return e;
}

}  // namespace slg::test
