// The widgets from Lua, by their own names: components added by name, fields, properties, methods,
// static utilities and script callbacks.
#include <gtest/gtest.h>

#include <memory>

#include "TextWidgetFixture.h"
#include "platform/codec/Base64.h"
#include "platform/lua/LuaState.h"
#include "platform/ui/Text.h"
#include "ui/ClickRichText.h"
#include "ui/LinkText.h"

namespace slg {
namespace {

// Runs short Lua chunks against the widgets and reads the results back in C++. SetUp creates the
// Lua state and a canvas with one label and publishes both as globals; Eval runs a chunk and
// returns its first result. Script functions stored in component fields are also called from C++,
// so control crosses the border both ways.
class LuaReachTest : public test::TextWidgetFixture {
  protected:
    void SetUp() override {
        TextWidgetFixture::SetUp();
        state_ = std::make_unique<platform::LuaState>();
        canvas_ = MakeCanvas();
        label_ = MakeLabel<platform::Text>(canvas_->transform(), {300, 40}, "Commander Longname the Third",
                                           test::LatinTestFont(), 20);
        state_->SetGlobal("label", platform::Value(static_cast<platform::Object*>(label_)));
        state_->SetGlobal("canvas", platform::Value(static_cast<platform::Object*>(canvas_->gameObject())));
    }
    void TearDown() override {
        // Goes before the base TearDown, so the state and the script values it holds are released
        // before the fixture takes the scene down.
        state_.reset();
        TextWidgetFixture::TearDown();
    }
    // A chunk that returns nothing gives a default Value.
    platform::Value Eval(const std::string& code) {
        auto results = state_->DoString(code);
        return results.empty() ? platform::Value() : results.front();
    }

    std::unique_ptr<platform::LuaState> state_;
    platform::Canvas* canvas_ = nullptr;
    platform::Text* label_ = nullptr;
};

TEST_F(LuaReachTest, StaticUtilitiesAndTheCutter) {
    // Latin letters are put in upper case, and each Chinese character gives the first letter of
    // its pinyin: W, X, M.
    EXPECT_EQ(Eval("return FirstCharacter.GetAll('Tom王小明')").AsString(), "TOMWXM");
    EXPECT_EQ(Eval("return FirstCharacter.GetOne('李')").AsString(), "L");
    // A refused photo reaches Lua as an object to be tested with IsNull.
    EXPECT_TRUE(Eval("local s = CutPicture.SetPicture('AAAA', '../x', '0123456789abcdef0123456789abcdef') "
                     "return IsNull(s)")
                    .AsBool());
    // Width and height differ, so a mix-up of the two would show.
    const test::Bytes png = test::SolidPng(12, 6, 0xFFFFFFFF);
    state_->SetGlobal("photo",
                      platform::Value(platform::Base64::Encode(std::string(png.begin(), png.end()))));
    EXPECT_EQ(
        Eval("return CutPicture.SetPicture(photo, '77', '0123456789abcdef0123456789abcdef').texture.width")
            .AsInt(),
        12);
    // InterceptString writes the shortened text back into the label, which is why the chunk
    // returns label.text.
    const std::string cut = Eval(R"(
        local cutter = label.gameObject:AddComponent('TextWidth')
        cutter.text = label
        cutter.MAX_WIDTH = 80
        cutter:InterceptString()
        return label.text)")
                                .AsString();
    // A result under three characters would make substr throw, as the subtraction wraps round.
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
}

TEST_F(LuaReachTest, LinkCallbacksAndEmojiText) {
    // Values needed later are globals, because a local ends with its chunk and the checks below
    // run in new ones.
    Eval(R"(
        clicked = 0
        local link = label.gameObject:AddComponent('LinkText')
        link.ClickEvent = function() clicked = clicked + 1 end
        local rich = label.gameObject:AddComponent('ClickRichText')
        rich.setluaAction = function(id) lastLink = id end
        local go = SceneObject.Create('emoji')
        go:AddComponent('RectTransform')
        local emoji = go:AddComponent('EmojiText')
        emoji.text = 'hi[12]'
        emojiShown = emoji.emojiText
        local shrink = SceneObject.Create('shrink'):AddComponent('ShrinkText')
        lines = shrink.VisibleLines
    )");
    Step();
    // The first pair of brackets fetches the stored callback, the second calls it, which runs the
    // Lua function.
    label_->GetComponent<LinkText>()->ClickEvent()();
    EXPECT_EQ(Eval("return clicked").AsInt(), 1);
    label_->GetComponent<ClickRichText>()->setluaAction("mail7");
    EXPECT_EQ(Eval("return lastLink").AsString(), "mail7");
    // The tag [12] is replaced by two placeholder characters.
    EXPECT_EQ(Eval("return emojiShown").AsString(), "hi%%");
    EXPECT_EQ(Eval("return lines").AsInt(), 0);
    // An unknown global reads as nil in Lua, so one unregistered name turns the whole result
    // false.
    EXPECT_TRUE(
        Eval("return EmojiInfo ~= nil and UIFade ~= nil and UIAnim ~= nil and GradientExtro ~= nil "
             "and UIBgFit ~= nil and UIBgFit2 ~= nil and UnderLineText ~= nil and UnderlineProperty ~= nil")
            .AsBool());
}

}  // namespace
}  // namespace slg
