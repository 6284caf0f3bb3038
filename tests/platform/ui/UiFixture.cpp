// UiFixture: a 800 x 600 screen and quick UI object builders.
#include "UiFixture.h"

#include "platform/render/Display.h"
#include "platform/runtime/Input.h"
#include "platform/runtime/Screen.h"
#include "platform/ui/events/GraphicRaycaster.h"
#include "platform/ui/events/StandaloneInputModule.h"
#include "support/UiBuilders.h"

namespace slg::test {

// Gives a test an 800 x 600 screen on top of the engine fixture, builds UI objects through the
// shared builders and plays the mouse by feeding input and then stepping. The engine is set up
// before the resolution is chosen and torn down before Screen and Display are reset, so no screen
// state reaches the next test.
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
    return MakeUiCanvas(name, sortingOrder, raycaster);
}

platform::RectTransform* UiFixture::MakeRect(const std::string& name, platform::Transform* parent,
                                             platform::Vector2 size, platform::Vector2 position) {
    return MakeUiRect(name, parent, size, position);
}

platform::EventSystem* UiFixture::MakeEventSystem() {
    auto* object = platform::SceneObject::Create("EventSystem");
    auto* eventSystem = object->AddComponent<platform::EventSystem>();
    object->AddComponent<platform::StandaloneInputModule>();
    return eventSystem;
}

void UiFixture::Press(platform::Vector2 at) {
    // Position goes in before the button, so the frame that sees the press already has the pointer
    // there.
    platform::Input::FeedMousePosition(at);
    platform::Input::FeedMouseButton(0, true);
    Step();
}

void UiFixture::MoveTo(platform::Vector2 at) {
    platform::Input::FeedMousePosition(at);
    Step();
}

void UiFixture::Release() {
    // Feeds no position: the release happens wherever Press or MoveTo last put the pointer.
    platform::Input::FeedMouseButton(0, false);
    Step();
}

void UiFixture::Click(platform::Vector2 at) {
    Press(at);
    Release();
}

}  // namespace slg::test
