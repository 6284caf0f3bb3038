// Dropdowns opened, picked from and closed through the input module; input fields focused and typed into.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "UiTestFonts.h"
#include "platform/runtime/Input.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/events/EventSystem.h"

namespace slg::platform {
namespace {

// Runs dropdowns and input fields the way a user would: clicks open a list or focus a field, fed
// text and keys edit it, and frames let fades and focus changes finish. MakeDropdown builds the
// object tree a dropdown needs, with labels from MakeText, and each test adds listeners that
// record the values the control reports. SetUp runs one frame before the first click so that the
// input module is in charge by then.
class DropdownInputTest : public test::UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        MakeEventSystem();
        canvas = MakeCanvas();
        Step();
    }
    // The label gets its font here, so each text in these tests is complete before a control
    // starts writing into it.
    Text* MakeText(const std::string& name, Transform* parent, Vector2 size) {
        Text* t = MakeRect(name, parent, size)->gameObject()->AddComponent<Text>();
        t->SetFont(test::LatinFont());
        return t;
    }
    // A dropdown 160 x 30 at the screen's centre with a list template of 30-unit items below it.
    Dropdown* MakeDropdown() {
        RectTransform* root = MakeRect("Dropdown", canvas->transform(), {160, 30});
        root->gameObject()->AddComponent<Image>();
        auto* dropdown = root->gameObject()->AddComponent<Dropdown>();
        dropdown->SetCaptionText(MakeText("Label", root, {150, 30}));
        // Anchored to the dropdown's bottom edge with its pivot at the top, the template hangs
        // down from there; its width offset of 0 makes it as wide as the dropdown.
        RectTransform* templ = MakeRect("Template", root, {0, 90});
        templ->SetAnchorMin({0, 0});
        templ->SetAnchorMax({1, 0});
        templ->SetPivot({0.5f, 1.0f});
        templ->gameObject()->AddComponent<Image>();
        // The content is exactly one item high and pinned to the template's top edge, with the
        // single sample item centred in it.
        RectTransform* content = MakeRect("Content", templ, {0, 30});
        content->SetAnchorMin({0, 1});
        content->SetAnchorMax({1, 1});
        content->SetPivot({0.5f, 1.0f});
        RectTransform* item = MakeRect("Item", content, {0, 30});
        item->SetAnchorMin({0, 0.5f});
        item->SetAnchorMax({1, 0.5f});
        item->gameObject()->AddComponent<Image>();
        // The toggle is what marks this object as the item; a template without one is refused, as
        // a test below shows.
        auto* toggle = item->gameObject()->AddComponent<Toggle>();
        (void)toggle;
        dropdown->SetItemText(MakeText("Item Label", item, {150, 30}));
        dropdown->SetTemplate(templ);
        // The template itself stays hidden. Opening the dropdown shows a separate object, found
        // under the name "Dropdown List".
        templ->gameObject()->SetActive(false);
        dropdown->AddOptions({"Bronze", "Silver", "Gold"});
        return dropdown;
    }
    Canvas* canvas = nullptr;
};

TEST_F(DropdownInputTest, PickingAnItemSetsTheValueAndClosesTheList) {
    Dropdown* dropdown = MakeDropdown();
    std::vector<int> picked;
    dropdown->onValueChanged().AddListener([&](int v) { picked.push_back(v); });
    Step();
    EXPECT_EQ(dropdown->captionText()->text(), "Bronze");
    Click({400, 300});
    ASSERT_TRUE(dropdown->IsExpanded());
    // Both positions are read while the list is open, since picking an item starts closing it.
    const auto items = dropdown->items();
    ASSERT_EQ(items.size(), 3u);
    // The open list marks the current value, which is still 0, so the first item is on and the
    // third is off.
    EXPECT_TRUE(items[0]->isOn());
    EXPECT_FALSE(items[2]->isOn());
    // Items stack downwards from the top of the list: the third is two items below the first.
    const float first = items[0]->rectTransform()->position().y;
    const float third = items[2]->rectTransform()->position().y;
    EXPECT_NEAR(first - third, 60.0f, 1e-3f);
    Click({400, third});
    EXPECT_EQ(picked, std::vector<int>{2});
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(dropdown->captionText()->text(), "Gold");
    // The list fades out, then goes.
    EXPECT_TRUE(dropdown->IsExpanded());
    // The first frame carries the fade past its end and the second lets the list and its blocker
    // disappear; the names are looked up after both.
    Step(0.2);
    Step();
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(SceneObject::Find("Dropdown List"), nullptr);
    EXPECT_EQ(SceneObject::Find("Blocker"), nullptr);
    // A click elsewhere, on the blocker, closes the list without a change.
    Click({400, 300});
    ASSERT_TRUE(dropdown->IsExpanded());
    // This point lies outside both the dropdown and its list, so the click can only reach the
    // blocker behind them.
    Click({100, 100});
    Step(0.2);
    Step();
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(picked.size(), 1u);
    // Values are clamped to the options.
    dropdown->SetValue(10);
    // The three options have the indices 0..2, so 10 becomes 2.
    EXPECT_EQ(dropdown->value(), 2);
    dropdown->ClearOptions();
    EXPECT_EQ(dropdown->captionText()->text(), "");
}

TEST_F(DropdownInputTest, ATemplateWithoutAnItemIsRefused) {
    RectTransform* root = MakeRect("Dropdown", canvas->transform(), {160, 30});
    root->gameObject()->AddComponent<Image>();
    auto* dropdown = root->gameObject()->AddComponent<Dropdown>();
    // The template has a size but no child with a toggle, which is the one thing that sets it
    // apart from a usable one.
    RectTransform* templ = MakeRect("Template", root, {160, 90});
    dropdown->SetTemplate(templ);
    dropdown->AddOptions({"a"});
    Step();
    // Show is called directly, without a click, so the refusal comes from the dropdown and not
    // from input that failed to arrive. The error goes to the log and nothing opens.
    dropdown->Show();
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_TRUE(log_->Contains("The dropdown template is not valid"));
}

TEST_F(DropdownInputTest, TypingIntoAFocusedFieldValidatesAndEnds) {
    RectTransform* root = MakeRect("Input", canvas->transform(), {200, 30});
    root->gameObject()->AddComponent<Image>();
    auto* field = root->gameObject()->AddComponent<InputField>();
    Text* label = MakeText("Text", root, {190, 30});
    Text* placeholder = MakeText("Placeholder", root, {190, 30});
    field->SetTextComponent(label);
    field->SetPlaceholder(placeholder);
    // The content type and the limit are in place before any typing, since they filter characters
    // as they come in.
    field->SetContentType(InputField::ContentType::IntegerNumber);
    field->SetCharacterLimit(4);
    std::vector<std::string> changes;
    std::vector<std::string> ended;
    field->onValueChanged().AddListener([&](const std::string& t) { changes.push_back(t); });
    field->onEndEdit().AddListener([&](const std::string& t) { ended.push_back(t); });
    EXPECT_TRUE(placeholder->enabled());
    Click({400, 300});
    Step();  // focus arrives on the frame after the click
    ASSERT_TRUE(field->isFocused());
    // Fed text waits for the next frame. Going through it, the minus, 1, 2 and 3 are kept, the x
    // and the dot are dropped, and from the 4 onwards the limit of four is full.
    InputField::FeedText("-1x2.34567");
    Step();
    // Digits and a leading minus only, at most four units.
    EXPECT_EQ(field->text(), "-123");
    EXPECT_EQ(label->text(), "-123");
    // The placeholder shows only while the field is empty.
    EXPECT_FALSE(placeholder->enabled());
    // The key goes down before the frame and up after it, so that each press is handled once and
    // does not carry over into the next step.
    Input::FeedKey(KeyCode::Backspace, true);
    Step();
    Input::FeedKey(KeyCode::Backspace, false);
    EXPECT_EQ(field->text(), "-12");
    Input::FeedKey(KeyCode::Return, true);
    Step();
    Input::FeedKey(KeyCode::Return, false);
    // Return leaves the field and reports the final text once through onEndEdit.
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"-12"});
    EXPECT_EQ(changes.back(), "-12");
    // Escape puts back the text the edit started with.
    Click({400, 300});
    Step();
    // The typed digit is added after the existing text, giving "-129", which still fits the limit
    // of four.
    InputField::FeedText("9");
    Step();
    EXPECT_EQ(field->text(), "-129");
    Input::FeedKey(KeyCode::Escape, true);
    Step();
    EXPECT_EQ(field->text(), "-12");
    EXPECT_EQ(ended.back(), "-12");
    // Passwords show asterisks.
    field->SetContentType(InputField::ContentType::Password);
    field->SetText("abc");
    EXPECT_EQ(label->text(), "***");
}

// One row of the validation table: the rule, the text offered and the part of it that should
// remain.
struct ValidationCase {
    InputField::CharacterValidation validation;
    const char* typed;
    const char* kept;
};

TEST_F(DropdownInputTest, ValidationKeepsOnlyWhatTheContentTypeAllows) {
    // Decimal drops the second dot and the comma. Name raises the first letter of each word,
    // lowers the others and merges the double space. The email rule drops the repeated dot and the
    // second @.
    const ValidationCase cases[] = {
        {InputField::CharacterValidation::Decimal, "-1.5.3,2", "-1.532"},
        {InputField::CharacterValidation::Alphanumeric, "a b_C-9!", "abC9"},
        {InputField::CharacterValidation::Name, "jOHN  o'neil", "John O'neil"},
        {InputField::CharacterValidation::EmailAddress, "a..b@c@d.e", "a.b@cd.e"},
        {InputField::CharacterValidation::None, "any 中文", "any 中文"},
    };
    auto* field = MakeRect("Input", canvas->transform(), {200, 30})->gameObject()->AddComponent<InputField>();
    for (const ValidationCase& c : cases) {
        SCOPED_TRACE(c.typed);
        // The rule comes first because it is applied as the text is set; each SetText replaces
        // what the row before left behind.
        field->SetCharacterValidation(c.validation);
        field->SetText(c.typed);
        EXPECT_EQ(field->text(), c.kept);
    }
    field->SetCharacterValidation(InputField::CharacterValidation::None);
    field->SetCharacterLimit(3);
    // The literal is split because b and c are hex digits: written in one piece, they would be
    // read as part of the \x80 escape.
    field->SetText(
        "a\xF0\x9F\x98\x80"
        "bc");  // the emoji takes two of the three units
    // The a takes one unit and the emoji two, so the limit of 3 is reached and "bc" is cut. An
    // emoji is kept whole here, never half of it.
    EXPECT_EQ(field->text(), "a\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace slg::platform
