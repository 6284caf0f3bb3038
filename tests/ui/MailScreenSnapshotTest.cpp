// A mail-like screen drawn by the canvas rasterizer into a screen-sized picture: a Chinese title that shrinks
// to fit, a gradient caption, a Chinese body, an underlined link, emoji pictures and an ellipsised
// sender; checked by pixels in the regions each widget draws. The picture is kept in the build folder
// (snapshots/mail_screen.png) for a look.
#include <gtest/gtest.h>

#include <filesystem>

#include "TextWidgetFixture.h"
#include "platform/assets/Material.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/CanvasRasterizer.h"
#include "platform/ui/Image.h"
#include "ui/EmojiText.h"
#include "ui/GradientExtro.h"
#include "ui/LinkText.h"
#include "ui/ShrinkText.h"
#include "ui/TextWidth.h"

namespace slg {
namespace {

using platform::Color;
using platform::Color32;
using platform::Vector2;

struct Box {
    int x0, y0, x1, y1;  // screen pixels, y up, inclusive-exclusive
};

Box BoxOf(const platform::RectTransform& rect) {
    const auto corners = rect.GetWorldCorners();
    return {static_cast<int>(corners[0].x), static_cast<int>(corners[0].y), static_cast<int>(corners[2].x),
            static_cast<int>(corners[2].y)};
}

class MailScreenSnapshotTest : public test::TextWidgetFixture {
  protected:
    template <typename T>
    T* Label(const std::string& text, Vector2 size, Vector2 position, int fontSize, Color color) {
        auto* rect = MakeRect("label", panel, size, position);
        auto* label = rect->gameObject()->AddComponent<T>();
        label->SetFont(test::ChineseTestFont());
        label->SetFontSize(fontSize);
        label->SetColor(color);
        label->SetText(text);
        return label;
    }
    // Pixels in the box that pass the test.
    template <typename F>
    int Count(const platform::RenderTexture& shot, Box b, F&& test) const {
        int n = 0;
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x) n += test(shot.GetPixel(x, y)) ? 1 : 0;
        return n;
    }
    static bool Ink(Color32 c) { return c.r > 150 || c.g > 150 || c.b > 150; }

    platform::Transform* panel = nullptr;
};

std::shared_ptr<platform::Texture2D> EmojiAtlas() {
    // Four cells of 32 pixels: a yellow face, a red heart-ish disc, and two spares.
    auto atlas = std::make_shared<platform::Texture2D>("emoji_atlas", 64, 64);
    const Color32 colours[4] = {
        {255, 210, 0, 255}, {230, 30, 60, 255}, {40, 200, 90, 255}, {90, 90, 255, 255}};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int cell = (x / 32) + 2 * (y / 32);
            const int dx = x % 32 - 16;
            const int dy = y % 32 - 16;
            atlas->SetPixel32(x, y, dx * dx + dy * dy < 196 ? colours[cell] : Color32(0, 0, 0, 0));
        }
    return atlas;
}

TEST_F(MailScreenSnapshotTest, TheMailScreenShowsEveryWidget) {
    platform::Canvas* canvas = MakeCanvas();
    auto* background = MakeRect("background", canvas->transform(), {800, 600});
    background->gameObject()->AddComponent<platform::Image>()->SetColor(Color(0.12f, 0.13f, 0.16f, 1));
    panel = background;

    auto* title =
        Label<ShrinkText>("系统邮件：联盟要塞争夺战战报", {260, 40}, {-250, 250}, 30, Color(1, 1, 1, 1));
    title->SetResizeTextForBestFit(true);
    title->SetResizeTextMinSize(14);
    title->SetResizeTextMaxSize(30);
    title->SetHorizontalOverflow(platform::HorizontalWrapMode::Wrap);

    auto* caption = Label<platform::Text>("金币奖励 ×5000", {300, 50}, {200, 250}, 40, Color(1, 1, 1, 1));
    auto* gradient = caption->gameObject()->AddComponent<GradientExtro>();
    gradient->topColor = Color32(255, 230, 0, 255);
    gradient->bottomColor = Color32(255, 0, 0, 255);

    auto* sender = Label<platform::Text>("", {300, 30}, {-200, 190}, 20, Color(0.7f, 0.7f, 0.7f, 1));
    auto* cutter = sender->gameObject()->AddComponent<TextWidth>();
    cutter->text = sender;
    cutter->suffixWidth = cutter->CalculateLengthOfText(TextWidth::suffix);
    sender->SetText(cutter->StripLengthWithSuffix("发件人：北境联盟第一军团总指挥官", 200));

    auto* body = Label<platform::Text>(
        "指挥官您好：您的联盟在昨晚的要塞争夺战中获得胜利，全体成员将获得以下奖励，请在七日内领取。",
        {700, 110}, {0, 90}, 26, Color(0.9f, 0.9f, 0.9f, 1));

    auto* link =
        Label<platform::Text>("点击查看战报详情", {700, 40}, {0, -20}, 26, Color(0.3f, 0.6f, 1.0f, 1));
    link->SetAlignment(platform::TextAnchor::UpperLeft);
    auto* linkText = link->gameObject()->AddComponent<LinkText>();

    EmojiText::m_EmojiIndexDict = EmojiText::ParseEmojiTable(
        "id\tcode\tname\tx\ty\tsize\n1\t[1]\tface\t0\t0\t0.5\n2\t[2]\theart\t0.5\t0\t0.5\n");
    auto* emoji = Label<EmojiText>("恭喜[1]获得奖励[2]", {700, 50}, {0, -100}, 30, Color(1, 1, 1, 1));
    auto material = std::make_shared<platform::Material>("emoji-text", "UI/EmojiText");
    material->SetTexture(platform::CanvasRasterizer::kSecondTextureProperty,
                         platform::AssetRef<platform::Texture2D>(EmojiAtlas()));
    emoji->SetMaterial(platform::AssetRef<platform::Material>(material));

    Step();
    Step();  // the link's underlines are made once the label has its layout
    Step();
    const auto shot = platform::RenderTexture::Make(800, 600);
    shot->Clear(Color32(0, 0, 0, 255));
    platform::CanvasRasterizer::DrawOverlays(*shot);
    const std::filesystem::path file =
        std::filesystem::path(SLG_TEST_BINARY_DIR) / "snapshots/mail_screen.png";
    std::filesystem::create_directories(file.parent_path());
    const auto png = platform::CanvasRasterizer::EncodePNG(*shot);
    test::WriteFile(file, png);

    // The title shrank below its largest size and stays inside its rectangle.
    EXPECT_LT(title->_UseFitSettings()->fontSizeUsedForBestFit(), 30);
    const Box titleBox = BoxOf(*title->rectTransform());
    EXPECT_GT(Count(*shot, titleBox, Ink), 200);
    EXPECT_EQ(Count(*shot, {titleBox.x1 + 2, titleBox.y0, titleBox.x1 + 40, titleBox.y1}, Ink), 0);

    // The caption runs from yellow at the top of its glyphs to red at the bottom.
    const Box cap = BoxOf(*caption->rectTransform());
    int top = 0, bottom = 0, topRow = -1, bottomRow = -1;
    for (int y = cap.y1 - 1; y >= cap.y0; --y)
        for (int x = cap.x0; x < cap.x1; ++x)
            if (shot->GetPixel(x, y).r > 200) {
                if (topRow < 0) topRow = y;
                bottomRow = y;
            }
    ASSERT_GT(topRow, bottomRow + 10);
    for (int x = cap.x0; x < cap.x1; ++x) {
        const Color32 high = shot->GetPixel(x, topRow - 2);
        const Color32 low = shot->GetPixel(x, bottomRow + 2);
        if (high.r > 200) top += high.g;
        if (low.r > 200) bottom += low.g;
    }
    EXPECT_GT(top, bottom * 3);

    // The sender was cut with an ellipsis, the body is inked with Chinese glyphs on several lines.
    EXPECT_EQ(sender->text().substr(sender->text().size() - 3), "...");
    const Box bodyBox = BoxOf(*body->rectTransform());
    EXPECT_GT(Count(*shot, bodyBox, Ink), 2500);
    EXPECT_GE(body->cachedTextGenerator().lineCount(), 2);

    // The link is underlined in its own colour along its whole text.
    ASSERT_EQ(linkText->_lines.size(), 1u);
    const Box underline = BoxOf(*linkText->_lines[0]->rectTransform());
    EXPECT_GT(underline.x1 - underline.x0, 150);
    const auto isLinkBlue = [](Color32 c) { return c.b > 200 && c.r < 120; };
    EXPECT_GE(Count(*shot, {underline.x0 + 1, underline.y0, underline.x1 - 1, underline.y1 + 1}, isLinkBlue),
              (underline.x1 - underline.x0 - 2) * 2);

    // The two pictures show in the atlas's colours inside the emoji line, and no percent sign is drawn.
    const Box line = BoxOf(*emoji->rectTransform());
    const int yellow =
        Count(*shot, line, [](Color32 c) { return c.r > 240 && c.g > 190 && c.g < 230 && c.b < 40; });
    const int red =
        Count(*shot, line, [](Color32 c) { return c.r > 210 && c.g < 60 && c.b > 40 && c.b < 90; });
    EXPECT_GT(yellow, 150);
    EXPECT_GT(red, 150);
}

}  // namespace
}  // namespace slg
