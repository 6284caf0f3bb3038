// The layout cache (hits, misses by rectangle, eviction, stale glyph textures), the character behind
// each glyph quad, and the rasterizer's second UV channel.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "UiTestFonts.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/CanvasRasterizer.h"
#include "platform/ui/FontAtlas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextLayoutCache.h"
#include "platform/ui/Utf8.h"

namespace slg::platform {
namespace {

// Checks three links of text drawing: TextLayoutCache handing back or remaking a layout,
// TextGenerator tying its quads to indices in the source string, and CanvasRasterizer sampling a
// material's second texture through uv1. The cache tests read running counters, so an expected
// number depends on the calls made before it in that test. The last test needs a live canvas and
// draws one quad twice, without and then with the material, comparing single pixels.
TextGenerationSettings Settings(const AssetRef<Font>& font, Vector2 extents, int size = 20) {
    TextGenerationSettings s;
    s.font = font;
    s.fontSize = size;
    s.generationExtents = extents;
    return s;
}

TEST(TextLayoutCacheTest, SameTextAndRectangleHitDifferentOnesLayOut) {
    TextLayoutCache cache(2);
    const auto font = test::LatinFont();
    const auto a = cache.Layout("march home", Settings(font, {200, 200}));
    const auto again = cache.Layout("march home", Settings(font, {200, 200}));
    EXPECT_EQ(a.get(), again.get());
    const auto narrower = cache.Layout("march home", Settings(font, {60, 200}));
    EXPECT_NE(a.get(), narrower.get());
    EXPECT_GT(narrower->lineCount(), a->lineCount());
    EXPECT_EQ(cache.layouts(), 2);
    EXPECT_EQ(cache.hits(), 1);
    // Least recently used first out: "march home" at 200 was used before the narrow one.
    cache.Layout("march home", Settings(font, {200, 200}));
    cache.Layout("other", Settings(font, {200, 200}));
    EXPECT_EQ(cache.size(), 2u);
    // A hit, so the count stays at 3: the call before "other" had refreshed this entry, which left
    // the 60-wide one oldest and evicted. Asking for that one next is the fourth layout.
    cache.Layout("march home", Settings(font, {200, 200}));
    EXPECT_EQ(cache.layouts(), 3);
    cache.Layout("march home", Settings(font, {60, 200}));
    EXPECT_EQ(cache.layouts(), 4);
    // Off, nothing is kept.
    cache.SetEnabled(false);
    EXPECT_EQ(cache.size(), 0u);
    // Two identical calls both lay out, taking the count from 4 to 6.
    cache.Layout("march home", Settings(font, {200, 200}));
    cache.Layout("march home", Settings(font, {200, 200}));
    EXPECT_EQ(cache.layouts(), 6);
}

TEST(TextLayoutCacheTest, ALayoutMadeBeforeTheGlyphTextureMovedIsLaidOutAgain) {
    TextLayoutCache cache;
    const auto font = test::CjkFont();
    const auto before = cache.Layout("行军", Settings(font, {200, 40}));
    FontAtlas& atlas = FontAtlas::Of(font);
    // The font is shared by the whole test binary, so its atlas may have been rebuilt before; only
    // growth from here counts.
    const int rebuilds = atlas.rebuildCount();
    std::string many;
    for (char32_t c = 0x4E00; c < 0x4E00 + 400; ++c) Utf8::Append(many, c);
    atlas.RequestCharactersInTexture(many, 90);
    // 400 different ideographs at size 90 have to force a rebuild. Without one the first layout
    // would still be valid and the checks below would prove nothing, hence the ASSERT.
    ASSERT_GT(atlas.rebuildCount(), rebuilds);
    const auto after = cache.Layout("行军", Settings(font, {200, 40}));
    EXPECT_NE(before.get(), after.get());
    EXPECT_EQ(cache.layouts(), 2);
}

TEST(TextLayoutCacheTest, EachQuadNamesTheCharacterItDraws) {
    TextGenerator generator;
    generator.Populate("a <b>b</b>\tc\nd", Settings(test::LatinFont(), {300, 100}));
    // Indices count the tags too: a is 0, the b inside the tags 5, c 11 and d 13. The space, the
    // tab, the newline and the markup get no quad, so four quads make 16 vertices.
    EXPECT_EQ(generator.quadCharacters(), (std::vector<int>{0, 5, 11, 13}));
    EXPECT_EQ(generator.quadCharacters().size() * 4, generator.verts().size());
    // Truncated lines draw nothing and name nothing.
    auto tight = Settings(test::LatinFont(), {300, 30});
    tight.verticalOverflow = VerticalWrapMode::Truncate;
    generator.Populate("ab\ncd", tight);
    EXPECT_EQ(generator.quadCharacters(), (std::vector<int>{0, 1}));
}

// A square whose second UV channel covers a whole texture.
class SecondChannelQuad : public Graphic {
  protected:
    void OnPopulateMesh(VertexHelper& vh) override {
        vh.Clear();
        const Rect r = GetPixelAdjustedRect();
        const Vector2 corners[4] = {
            {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
        // Same corner order as the positions, so u grows from left to right and the left half of
        // the square reads the texture's x = 0 column.
        const Vector2 uv1[4] = {{0.01f, 0.01f}, {0.01f, 0.99f}, {0.99f, 0.99f}, {0.99f, 0.01f}};
        for (int i = 0; i < 4; ++i) {
            UIVertex v;
            v.position = Vector3(corners[i].x, corners[i].y, 0.0f);
            v.color = Color32(color());
            v.uv1 = uv1[i];
            vh.AddVert(v);
        }
        vh.AddTriangle(0, 1, 2);
        vh.AddTriangle(2, 3, 0);
    }
};

using SecondUvChannelTest = test::UiFixture;

TEST_F(SecondUvChannelTest, PictureQuadsSampleTheMaterialsSecondTexture) {
    Canvas* canvas = MakeCanvas();
    // Centred on the 800 x 600 screen, the 40-unit square spans x 380 to 420 and y 280 to 320.
    auto* quad =
        MakeRect("pic", canvas->transform(), {40, 40})->gameObject()->AddComponent<SecondChannelQuad>();
    quad->SetColor(Color(1, 0, 0, 1));  // the label's colour: only its alpha reaches a picture
    auto atlas = std::make_shared<Texture2D>("emoji", 2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            atlas->SetPixel32(x, y, x == 0 ? Color32(0, 255, 0, 255) : Color32(0, 0, 255, 255));
    Step();
    auto screen = RenderTexture::Make(800, 600);
    screen->Clear(Color32(0, 0, 0, 255));
    CanvasRasterizer::DrawOverlays(*screen);
    EXPECT_EQ(screen->GetPixel(390, 300), Color32(255, 0, 0, 255));  // no second texture: as before
    auto material = std::make_shared<Material>("emoji-text", "UI/EmojiText");
    material->SetTexture(CanvasRasterizer::kSecondTextureProperty, AssetRef<Texture2D>(atlas));
    quad->SetMaterial(AssetRef<Material>(material));
    Step();
    screen->Clear(Color32(0, 0, 0, 255));
    CanvasRasterizer::DrawOverlays(*screen);
    // Pixels 385 and 415 lie well to either side of the middle at 400, where the two texture
    // columns meet; 300 is outside the square and keeps the clear colour.
    EXPECT_EQ(screen->GetPixel(385, 300), Color32(0, 255, 0, 255));  // left half of the atlas
    EXPECT_EQ(screen->GetPixel(415, 300), Color32(0, 0, 255, 255));  // right half
    EXPECT_EQ(screen->GetPixel(300, 300), Color32(0, 0, 0, 255));
}

}  // namespace
}  // namespace slg::platform
