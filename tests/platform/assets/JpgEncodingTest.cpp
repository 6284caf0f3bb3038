// JPG encoding of textures: decodable, same size, colours within the codec's loss, alpha dropped.
#include <gtest/gtest.h>

#include "platform/assets/Texture2D.h"

namespace slg::platform {
namespace {

TEST(JpgEncodingTest, RoundTripsSizeAndColourWithinTheLoss) {
    Texture2D texture("photo", 48, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x)
            texture.SetPixel32(x, y, x < 24 ? Color32(220, 40, 40, 128) : Color32(30, 60, 200, 255));
    const auto jpg = texture.EncodeToJPG();
    ASSERT_GT(jpg.size(), 4u);
    EXPECT_EQ(jpg[0], 0xFF);
    EXPECT_EQ(jpg[1], 0xD8);
    const auto back = Texture2D::Decode("back", jpg);
    ASSERT_EQ(back->width(), 48);
    ASSERT_EQ(back->height(), 32);
    const Color32 left = back->GetPixel32(6, 4);  // bottom-left stays bottom-left
    EXPECT_NEAR(left.r, 220, 10);
    EXPECT_NEAR(left.b, 40, 10);
    EXPECT_EQ(left.a, 255);
    EXPECT_NEAR(back->GetPixel32(40, 28).b, 200, 10);
    // Lower quality, fewer bytes.
    EXPECT_LT(texture.EncodeToJPG(10).size(), texture.EncodeToJPG(95).size());
}

}  // namespace
}  // namespace slg::platform
