// Avatar photos (the cache, hostile names, capture), fades, frame animations and background fitting.
#include <gtest/gtest.h>

#include <filesystem>

#include "TextWidgetFixture.h"
#include "platform/assets/Texture2D.h"
#include "platform/codec/Base64.h"
#include "platform/render/Display.h"
#include "platform/render/RenderTexture.h"
#include "platform/runtime/Screen.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "ui/CutPicture.h"
#include "ui/UIAnim.h"
#include "ui/UIBgFit.h"
#include "ui/UIBgFit2.h"
#include "ui/UIFade.h"

namespace slg {
namespace {

namespace fs = std::filesystem;

// Exercises CutPicture, UIFade, UIAnim and the two background fitters, and checks what they leave
// behind: sprites, files on disk, log text, alpha and sizes. A photo test builds a one-colour PNG,
// turns it into Base64 here, hands it to SetPicture with an id and a digest, then inspects the
// returned sprite and the files under the fixture's folder. The fade and animation tests move time
// by hand with Step, so their expected values follow from the step length.
std::string Base64Png(int width, int height, uint32_t rgba) {
    const test::Bytes png = test::SolidPng(width, height, rgba);
    return platform::Base64::Encode(std::string(png.begin(), png.end()));
}

// Every file under the folder, relative to it.
std::vector<std::string> FilesUnder(const fs::path& root) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), root).string());
    // Directory iteration has no defined order, so sorting makes the result comparable.
    std::sort(files.begin(), files.end());
    return files;
}

// A well-formed digest is 32 hex digits, and both letter cases are accepted. The refusal cases
// below are made by damaging this one.
const std::string kDigest = "0123456789abcdef0123456789ABCDEF";

using CutPictureTest = test::TextWidgetFixture;

TEST_F(CutPictureTest, APhotoIsStoredOnceAndReadFromTheCacheAfterwards) {
    auto sprite = CutPicture::SetPicture(Base64Png(40, 30, 0xFF0000FF), "10086", kDigest);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->texture()->width(), 40);
    // The pivot is in pixels: half of the width of 40.
    EXPECT_FLOAT_EQ(sprite->pivot().x, 20.0f);  // centred
    // The cache name is id, underscore, digest and .jpg, even though the photo handed in is a PNG.
    const fs::path cached = persistent() / "UserPhoto" / ("10086_" + kDigest + ".jpg");
    ASSERT_TRUE(fs::exists(cached));
    // Cached: the Base64 text is not even looked at.
    auto again = CutPicture::SetPicture("not base64 at all", "10086", kDigest);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->texture()->GetPixel32(5, 5), platform::Color32(255, 0, 0, 255));
    // The 40 x 30 photo is below the minimum on both sides, so width and height both report 572
    // while the texture keeps its real size.
    EXPECT_EQ(CutPicture::GetWidth(), 572);  // small photos report at least 572
    EXPECT_EQ(CutPicture::GetHeight(), 572);
    // GetPicture2 takes a bare file name inside the cache folder; GetPicture takes a path.
    EXPECT_TRUE(CutPicture::GetPicture2("10086_" + kDigest + ".jpg"));
    EXPECT_FALSE(CutPicture::GetPicture2("missing.jpg"));
    EXPECT_FALSE(CutPicture::GetPicture(""));
}

TEST_F(CutPictureTest, HostileIdsAndDigestsWriteNothingAnywhere) {
    // The photo itself is valid, so a refusal below can come only from the id or the digest.
    const std::string photo = Base64Png(8, 8, 0x00FF00FF);
    // Each pair spoils one half and keeps the other valid. The explicit length 2 keeps the NUL
    // inside the id; without it the string would end at "1". The digests fail by path characters,
    // by having 31 digits, by a final g that is no hex digit, and by a trailing slash.
    const std::pair<std::string, std::string> refused[] = {{"../../escape", kDigest},
                                                           {"..", kDigest},
                                                           {"a/b", kDigest},
                                                           {"a\\b", kDigest},
                                                           {"", kDigest},
                                                           {std::string("1\0", 2), kDigest},
                                                           {std::string(65, '1'), kDigest},
                                                           {"10086", "../../../../tmp/x"},
                                                           {"10086", kDigest.substr(1)},
                                                           {"10086", "0123456789abcdef0123456789abcdeg"},
                                                           {"10086", kDigest + "/"}};
    for (const auto& [id, md5] : refused)
        EXPECT_FALSE(CutPicture::SetPicture(photo, id, md5)) << id << " " << md5;
    // Looks through the whole temp folder, not just UserPhoto, so a file written one level off is
    // noticed too. The fixture must not put files of its own there.
    EXPECT_TRUE(FilesUnder(temp_.path()).empty());
    EXPECT_FALSE(CutPicture::GetPicture2("../data/x.jpg"));
}

TEST_F(CutPictureTest, BytesThatAreNoImageAreNeitherCachedNorShown) {
    // This is valid Base64, but the bytes behind the GIF signature are no picture. The next case
    // fails earlier, since % is outside the Base64 alphabet.
    EXPECT_FALSE(CutPicture::SetPicture(platform::Base64::Encode("GIF89a not really"), "7", kDigest));
    EXPECT_FALSE(CutPicture::SetPicture("%%%", "7", kDigest));
    EXPECT_TRUE(FilesUnder(temp_.path()).empty());
    // A cached file that went bad is replaced by the photo at hand.
    test::WriteFile(persistent() / "UserPhoto" / ("7_" + kDigest + ".jpg"), std::string("broken"));
    auto sprite = CutPicture::SetPicture(Base64Png(4, 4, 0x0000FFFF), "7", kDigest);
    ASSERT_TRUE(sprite);
    // The path held "broken" before, so a picture loading from it shows that the file was
    // rewritten, not just bypassed.
    EXPECT_TRUE(CutPicture::GetPicture((persistent() / "UserPhoto" / ("7_" + kDigest + ".jpg")).string()));
}

TEST_F(CutPictureTest, TooLargeAPhotoIsRefused) {
    // Four Base64 characters carry three bytes, so this decodes to the limit rounded down to a
    // multiple of 3, plus 6. With a limit of 100 that is 33 * 4 + 8 = 140 characters, or 105
    // bytes.
    const std::string huge(CutPicture::kMaxPhotoBytes / 3 * 4 + 8, 'A');
    EXPECT_FALSE(CutPicture::SetPicture(huge, "7", kDigest));
    EXPECT_TRUE(FilesUnder(temp_.path()).empty());
}

TEST_F(CutPictureTest, CaptureCutsACircleAtAThirdOfTheSize) {
    auto screen = platform::Display::colorBuffer();
    // One flat colour makes the expected centre pixel known wherever the rectangle lies.
    screen->Clear(platform::Color32(200, 30, 30, 255));
    const std::string base64 = CutPicture::CaptureScreen(platform::Rect(100, 100, 90, 90));
    const auto jpg = platform::Base64::Decode(base64);
    // Where plain char is signed, 0xFF would read as -1, hence the cast.
    EXPECT_EQ(static_cast<unsigned char>(jpg[0]), 0xFF);  // a JPEG start-of-image marker
    EXPECT_EQ(static_cast<unsigned char>(jpg[1]), 0xD8);
    const auto avatar = platform::Texture2D::Decode("avatar", std::vector<uint8_t>(jpg.begin(), jpg.end()));
    EXPECT_EQ(avatar->width(), 30);
    EXPECT_EQ(avatar->height(), 30);
    const platform::Color32 centre = avatar->GetPixel32(15, 15);
    // JPEG is lossy, so colours are compared with a tolerance.
    EXPECT_NEAR(centre.r, 200, 12);
    EXPECT_NEAR(centre.g, 30, 12);
    const platform::Color32 corner =
        avatar->GetPixel32(0, 0);  // outside the circle: white (JPEG has no alpha)
    // Green tells the two apart: 30 in the captured colour, 255 in white.
    EXPECT_GT(corner.g, 230);
    EXPECT_TRUE(fs::exists(persistent() / "ScreenShot.jpg"));
}

TEST_F(CutPictureTest, InitAvatarSendsTheFileAndAMissingOneThrows) {
    // Must run before the file is written. InitAvatar reads ScreenShot2.jpg, not the
    // ScreenShot.jpg that CaptureScreen writes.
    EXPECT_THROW(CutPicture::InitAvatar(), std::runtime_error);
    test::WriteFile(persistent() / "ScreenShot2.jpg", std::string("jpegbytes"));
    EXPECT_EQ(CutPicture::InitAvatar(), "jpegbytes");
    EXPECT_TRUE(log_->Contains(platform::Base64::Encode("jpegbytes")));
}

using FadeAnimTest = test::TextWidgetFixture;

TEST_F(FadeAnimTest, FadesApproachTheTargetAndSetBlockingUnlessItWasSetExplicitly) {
    auto* panel = platform::SceneObject::Create("panel");
    auto* group = panel->AddComponent<platform::CanvasGroup>();
    auto* fade = panel->AddComponent<UIFade>();
    Step();
    // True applies the fade at once: alpha is 0 with no Step in between.
    fade->UIFadeOut(true);
    EXPECT_EQ(group->alpha(), 0.0f);
    EXPECT_FALSE(group->blocksRaycasts());
    // A gradual fade switches blocking on immediately, before alpha has moved.
    fade->UIFadeIn(false);
    EXPECT_TRUE(group->blocksRaycasts());
    Step(0.05);
    EXPECT_NEAR(group->alpha(), 0.4f, 1e-4f);  // lerp by 8 x 0.05
    // Each step leaves 0.6 of the gap, so after 21 steps about 0.00002 would remain. Exactly 1 is
    // reached only because the fade snaps to its target.
    for (int i = 0; i < 20; ++i) Step(0.05);
    EXPECT_EQ(group->alpha(), 1.0f);  // snapped
    // From here on the explicit value wins, and the fade-out below leaves it alone.
    fade->SetBlocksRaycasts(true);
    fade->UIFadeOut(true);
    EXPECT_TRUE(group->blocksRaycasts());
}

TEST_F(FadeAnimTest, AOneShotAnimationShowsEachFrameThenStopsOnTheLast) {
    Entries frames;
    const uint32_t colours[] = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF};
    // The frames are 4, 5 and 6 pixels wide, so the width tells which one is showing.
    for (int i = 0; i < 3; ++i)
        frames["fire" + std::to_string(i) + ".png"] = test::SolidPng(4 + i, 4, colours[i]);
    Packaged("ui_fx", frames);
    platform::Canvas* canvas = MakeCanvas();
    auto* object = MakeRect("anim", canvas->transform())->gameObject();
    auto* anim = object->AddComponent<UIAnim>();
    anim->imgProp = object->AddComponent<platform::Image>();
    anim->ShowUIAnim(3, "ui_fx", "fire", false);
    auto shownWidth = [&] { return anim->imgProp->sprite()->texture()->width(); };
    std::vector<int> shown{shownWidth()};
    // Only changes of width are recorded. An animation that looped would add another 4 after the
    // 6.
    for (int i = 0; i < 30; ++i) {
        Step(0.02);
        if (shownWidth() != shown.back()) shown.push_back(shownWidth());
    }
    EXPECT_EQ(shown, (std::vector<int>{4, 5, 6}));
    EXPECT_FALSE(anim->_bStart);
    // A second start replaces the frames instead of adding to them.
    anim->ShowUIAnim(2, "ui_fx", "fire", true);
    // Adding to the earlier three frames would give 5.
    EXPECT_EQ(anim->_listFrame.size(), 2u);
}

TEST_F(FadeAnimTest, BackgroundsFitWiderScreens) {
    platform::Screen::SetResolution(2000, 1000);  // 2:1
    platform::Canvas* canvas = MakeCanvas();
    auto* bg = MakeRect("bg", canvas->transform(), {750, 500})->gameObject();
    auto texture = std::make_shared<platform::Texture2D>("bg", 750, 500);  // 1.5:1
    bg->AddComponent<platform::Image>()->SetSprite(platform::AssetRef<platform::Sprite>(
        platform::Sprite::Create(texture, platform::Rect(0, 0, 750, 500), {0.5f, 0.5f})));
    bg->AddComponent<UIBgFit>();
    // No Step runs after AddComponent, so the fit has to be in place already.
    EXPECT_FLOAT_EQ(bg->GetComponent<platform::RectTransform>()->sizeDelta().x,
                    1000.0f);  // 500 / 1000 x 2000
    EXPECT_FLOAT_EQ(bg->GetComponent<platform::RectTransform>()->sizeDelta().y, 500.0f);
    auto* panel = MakeRect("panel", canvas->transform(), {1500, 1000});
    panel->gameObject()->AddComponent<UIBgFit2>();
    // The panel is 1.5:1 on a 2:1 screen, so it is scaled by 1.333, which brings its width from
    // 1500 to 2000.
    EXPECT_NEAR(panel->localScale().x, 2.0f / 1.5f, 1e-5f);
    // At 3:1 this one is already wider than the screen, so its scale stays 1.
    auto* wide = MakeRect("wide", canvas->transform(), {3000, 1000});
    wide->gameObject()->AddComponent<UIBgFit2>();
    EXPECT_FLOAT_EQ(wide->localScale().x, 1.0f);
}

}  // namespace
}  // namespace slg
