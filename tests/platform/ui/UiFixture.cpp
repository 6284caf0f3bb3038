// UiFixture: a 800 x 600 screen and quick UI object builders.
#include "UiFixture.h"

#include "platform/render/Display.h"
#include "platform/runtime/Input.h"
#include "platform/runtime/Screen.h"
#include "platform/ui/events/GraphicRaycaster.h"
#include "platform/ui/events/StandaloneInputModule.h"

namespace slg::test {

void UiFixture::SetUp() {
    EngineFixture::SetUp();
    platform::Screen::SetResolution(800, 600);
}

void UiFixture::TearDown() {
    EngineFixture::TearDown();
    platform::Screen::ResetForTests();
    platform::Display::ResetForTests();
}

platform::Canvas* UiFixture::MakeCanvas(const std::string& name, int sortingOrder, bool raycaster) {
    auto* object = platform::SceneObject::Create(name);
    object->AddComponent<platform::RectTransform>();
    auto* canvas = object->AddComponent<platform::Canvas>();
    canvas->SetSortingOrder(sortingOrder);
    if (raycaster) object->AddComponent<platform::GraphicRaycaster>();
    return canvas;
}

platform::RectTransform* UiFixture::MakeRect(const std::string& name, platform::Transform* parent,
                                             platform::Vector2 size, platform::Vector2 position) {
    auto* object = platform::SceneObject::Create(name);
    auto* rect = object->AddComponent<platform::RectTransform>();
    rect->SetParent(parent, false);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

platform::EventSystem* UiFixture::MakeEventSystem() {
    auto* object = platform::SceneObject::Create("EventSystem");
    auto* eventSystem = object->AddComponent<platform::EventSystem>();
    object->AddComponent<platform::StandaloneInputModule>();
    return eventSystem;
}

void UiFixture::Press(platform::Vector2 at) {
    platform::Input::FeedMousePosition(at);
    platform::Input::FeedMouseButton(0, true);
    Step();
}

void UiFixture::MoveTo(platform::Vector2 at) {
    platform::Input::FeedMousePosition(at);
    Step();
}

void UiFixture::Release() {
    platform::Input::FeedMouseButton(0, false);
    Step();
}

void UiFixture::Click(platform::Vector2 at) {
    Press(at);
    Release();
}

}  // namespace slg::test
