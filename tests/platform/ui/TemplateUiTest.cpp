// UI components described in a template: fields, references and template-set click calls survive
// instantiation, each copy wired to its own objects.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/runtime/Input.h"
#include "platform/scene/Template.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/events/EventSystem.h"

namespace slg::platform {
namespace {

// Loads one confirm button from JSON, instantiates it twice and clicks one copy. References in the
// text are paths from the template's root, so every copy must resolve them to its own objects. The
// click call stored in the template hides the popup through SetActive(false), which makes a
// wrongly shared reference visible as the wrong popup disappearing.
constexpr const char* kConfirmTemplate = R"({
  "name": "Confirm",
  "transform": {"type": "RectTransform", "sizeDelta": [120, 40]},
  "components": [
    {"type": "Image", "fields": {"color": [0.2, 0.4, 0.6, 1]}},
    {"type": "Button", "fields": {
       "m_TargetGraphic": {"$ref": "Confirm", "$component": "Image"},
       "m_Transition": 0,
       "m_OnClick": [{"target": {"$ref": "Confirm/Popup"}, "method": "SetActive", "argument": false}]}}
  ],
  "children": [{"name": "Popup", "transform": {"type": "RectTransform"}}]
})";

class TemplateUiTest : public test::UiFixture {};

TEST_F(TemplateUiTest, EachCopyClicksThroughToItsOwnPopup) {
    MakeEventSystem();
    Canvas* canvas = MakeCanvas();
    auto confirm = Template::Load(kConfirmTemplate, "Confirm.prefab");
    SceneObject* left = confirm->Instantiate(canvas->transform());
    SceneObject* right = confirm->Instantiate(canvas->transform());
    // Both copies start at the same place, so they are moved 200 to either side of the centre to
    // let the pointer hit just one.
    dynamic_cast<RectTransform*>(left->transform())->SetAnchoredPosition({-200, 0});
    dynamic_cast<RectTransform*>(right->transform())->SetAnchoredPosition({200, 0});
    Step();

    auto* button = right->GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->targetGraphic(), right->GetComponent<Image>());
    EXPECT_TRUE(right->GetComponent<Image>()->color() == Color(0.2f, 0.4f, 0.6f, 1.0f));
    ASSERT_EQ(button->onClick().GetPersistentEventCount(), 1);
    EXPECT_EQ(button->onClick().GetPersistentTarget(0), right->transform()->Find("Popup")->gameObject());

    // This is the centre of the right copy: 400 + 200 across, and 120 x 40 in size, so it spans
    // 540 to 660.
    Input::FeedMousePosition({600, 300});
    Input::FeedMouseButton(0, true);
    Step();
    // Press and release are fed in separate frames so that the input module sees both and
    // completes a click.
    Input::FeedMouseButton(0, false);
    Step();
    EXPECT_FALSE(right->transform()->Find("Popup")->gameObject()->activeSelf());
    EXPECT_TRUE(left->transform()->Find("Popup")->gameObject()->activeSelf());
}

}  // namespace
}  // namespace slg::platform
