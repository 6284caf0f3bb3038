// TextureSet painting: inner coordinates and margins, the light texture's rule, edge mirroring on
// non-square textures, per-texture margins, byte-exact "already holds" tests, and the batch form.
#include "worldmap/TextureSet.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/codec/Lz4Block.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "support/EngineFixture.h"
#include "worldmap/LZ4Tool.h"

namespace slg {
namespace {

using platform::Color;
using platform::Color32;

// Paints named textures through a TextureSet and reads single pixels back from the stored copy.
// Paint calls take inner coordinates, so inner (0, 0) is pixel (margin, margin), and Pixel takes
// raw ones. Painting a square changes only stored pixels; updateCount tells when they were
// uploaded, which the whole-texture fill and Apply do. The later tests check that one batch call
// over the fog changes matches painting them square by square, and that a map plane is attached
// only for valid arguments.
const Color kRed(1, 0, 0, 1);
const Color kBlack(0, 0, 0, 0);

class TextureSetTest : public test::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        set_ = platform::SceneObject::Create("fog")->AddComponent<TextureSet>();
    }
    Color32 Pixel(const std::string& name, int x, int y) {
        // The entry is dereferenced directly, so the name must be one already given to
        // CreatTexture2D.
        return set_->destTextures[name]->GetPixel32(x, y);
    }
    // Belongs to the scene object made in SetUp; the fixture doesn't delete it.
    TextureSet* set_ = nullptr;
};

TEST_F(TextureSetTest, FogLightNeverPaintsTheFirstInnerRowAndColumnNorTheMargin) {
    set_->CreatTexture2D(12, 12, 4, false, "FogLight", 2);
    // Inner side 12 - 2 * 2 = 8, pixels 2..9; a size of 20 overruns it, yet only 3..9 may turn
    // red.
    set_->SetTextureColorBySize(0, 0, 20, kRed, "FogLight");
    EXPECT_EQ(Pixel("FogLight", 2, 5), Color32());  // first inner column
    EXPECT_EQ(Pixel("FogLight", 5, 2), Color32());  // first inner row
    EXPECT_EQ(Pixel("FogLight", 3, 3), Color32(kRed));
    EXPECT_EQ(Pixel("FogLight", 9, 9), Color32(kRed));             // last inner pixel
    EXPECT_EQ(Pixel("FogLight", 10, 9), Color32());                // margin
    EXPECT_EQ(set_->destTextures["FogLight"]->updateCount(), 0u);  // no upload
}

TEST_F(TextureSetTest, OtherTexturesPaintIntoTheMarginAndMirrorTheBorder) {
    // 14 wide, 10 high, margin 2: inner 10 x 6, last inner column 11, last inner row 7.
    set_->CreatTexture2D(14, 10, 4, false, "Fog", 2);
    set_->SetTextureColorBySize(0, 0, 1, kRed, "Fog");  // inner (0, 0) = pixel (2, 2)
    EXPECT_EQ(Pixel("Fog", 2, 2), Color32(kRed));
    EXPECT_EQ(Pixel("Fog", 1, 2), Color32(kRed));  // mirrored left
    EXPECT_EQ(Pixel("Fog", 2, 1), Color32(kRed));  // mirrored down
    EXPECT_EQ(Pixel("Fog", 1, 1), Color32(kRed));  // corner
    EXPECT_EQ(Pixel("Fog", 0, 2), Color32());      // edgeLen 1: one pixel only

    set_->SetTextureColorBySize(9, 5, 1, kRed, "Fog");  // inner (9, 5) = pixel (11, 7): top right
    EXPECT_EQ(Pixel("Fog", 12, 7), Color32(kRed));
    // The last inner row is 10 - 2 - 1 = 7. Judged by the width it would be 11, and row 7 would
    // not be mirrored.
    EXPECT_EQ(Pixel("Fog", 11, 8), Color32(kRed));  // the top border is judged by the height
    EXPECT_EQ(Pixel("Fog", 12, 8), Color32(kRed));

    // Starts at pixel (10, 6) and would run to (19, 15); the texture ends at (13, 9).
    set_->SetTextureColorByWH(8, 4, 10, 10, kRed, "Fog");  // runs past the texture: clipped, no fault
    EXPECT_EQ(Pixel("Fog", 13, 9), Color32(kRed));
    set_->SetTextureColorBySize(10, 0, 1, kRed, "Fog");  // x past the inner width: nothing
    EXPECT_THROW(set_->SetTextureColorBySize(0, 0, 1, kRed, "missing"), std::invalid_argument);
}

TEST_F(TextureSetTest, EachTextureKeepsItsOwnMargin) {
    set_->CreatTexture2D(10, 10, 4, false, "A", 1);
    set_->CreatTexture2D(20, 20, 4, false, "B", 4);
    // edgeSize holds the margin of the texture created last, so painting "A" must not rely on it:
    // with 4, inner (0, 0) would land on pixel (4, 4).
    EXPECT_EQ(set_->edgeSize, 4);
    set_->SetTextureColorBySize(0, 0, 1, kRed, "A");
    EXPECT_EQ(Pixel("A", 1, 1), Color32(kRed));
    EXPECT_EQ(Pixel("A", 0, 0), Color32(kRed));
    EXPECT_EQ(Pixel("A", 4, 4), Color32());
}

// 128 / 255 is not 0.5, so comparing colours as floats would miss pixels already painted with half
// and overwrite them with red.
TEST_F(TextureSetTest, FillsCompareStoredBytesAndUpload) {
    set_->CreatTexture2D(8, 8, 4, false, "Fog", 2);
    const Color half(0.5f, 0.5f, 0.5f, 0.5f);  // stored as 128, which reads back as 0.50196
    set_->SetTextureColorBySize(0, 0, 4, half, "Fog");
    const int pixels = set_->MemsetDestTexture(kRed, half, "Fog");
    // The count is the full 8 x 8, including the pixels that kept their colour.
    EXPECT_EQ(pixels, 64);
    EXPECT_EQ(Pixel("Fog", 2, 2), Color32(half));  // holds d: kept
    EXPECT_EQ(Pixel("Fog", 7, 0), Color32(kRed));
    EXPECT_EQ(set_->destTextures["Fog"]->updateCount(), 1u);
    // Reads the uploaded copy, so the red has gone beyond the stored pixels.
    EXPECT_EQ(set_->destTextures["Fog"]->appliedPixels()[0], 255);

    set_->MemsetEdgeTexture(kBlack, half, "Fog", 1);  // ring from 1 to 6, inner 2..5
    EXPECT_EQ(Pixel("Fog", 0, 0), Color32(kRed));     // outside the ring: untouched
    EXPECT_EQ(Pixel("Fog", 1, 1), Color32(kBlack));
    EXPECT_EQ(Pixel("Fog", 3, 3), Color32(half));
    // An unknown name gives 0 here, whereas SetTextureColorBySize throws.
    EXPECT_EQ(set_->MemsetDestTexture(kRed, kRed, "missing"), 0);
}

TEST_F(TextureSetTest, PixelListsSkipBadEntries) {
    set_->CreatTexture2D(4, 4, 4, false, "Fog", 0);
    // Entries are flat pixel indexes, 5 = 1 * 4 + 1 and 15 = 3 * 4 + 3. Empty entries are skipped,
    // as are 99 and -3, which fall outside 0..15.
    set_->SetTextureColor(";5;;x;99;-3;15;", kRed, "Fog");
    EXPECT_EQ(Pixel("Fog", 1, 1), Color32(kRed));  // 5
    EXPECT_EQ(Pixel("Fog", 0, 0), Color32(kRed));  // "x" counts as 0
    EXPECT_EQ(Pixel("Fog", 3, 3), Color32(kRed));  // 15
    set_->SetTextureColor("1", kRed, "missing");
    set_->Apply("missing");
    set_->Apply("Fog");
    // Exactly one upload: SetTextureColor made none of its own, and the calls on "missing" did
    // nothing.
    EXPECT_EQ(set_->destTextures["Fog"]->updateCount(), 1u);
}

TEST_F(TextureSetTest, TheBatchPaintsWhatPerSquareCallsPaint) {
    LZ4Tool& tool = LZ4Tool::Instance();
    // The tool is shared, so its scale is set to the 20 cells per side that idx is split by below.
    // The textures match it: 24 - 2 * 2 = 20 inner pixels.
    tool.scale = 20;
    tool.MemsetFogData(0, 20);
    std::string cells(100, '0');
    for (int i = 0; i < 100; i += 3) cells[static_cast<size_t>(i)] = '1';
    tool.ProcessFogData(20, platform::Lz4Block::Compress(cells), 10, 3, true);
    set_->CreatTexture2D(24, 24, 4, false, "Batch", 2);
    set_->CreatTexture2D(24, 24, 4, false, "Single", 2);
    EXPECT_EQ(set_->SetTextureColorByFogChanges(kBlack, kRed, "Batch"),
              static_cast<int32_t>(tool.MapFogChangeInfos().size()));
    for (const auto& square : tool.MapFogChangeInfos()) {
        set_->SetTextureColorBySize(square.idx % 20, square.idx / 20, square.size,
                                    square.state ? kRed : kBlack, "Single");
    }
    // Compares the raw data of the whole textures, margins included, so the mirrored borders must
    // agree too.
    EXPECT_EQ(set_->destTextures["Batch"]->GetRawTextureData(),
              set_->destTextures["Single"]->GetRawTextureData());
    EXPECT_EQ(Pixel("Batch", 12, 12), Color32(kRed));  // cell (10, 10) is '1'
    // Puts the shared tool back to a fresh state, so this fog doesn't leak into later tests.
    tool = LZ4Tool();
}

TEST_F(TextureSetTest, AMapPlaneNeedsARegisteredTextureAndAPositiveSide) {
    set_->CreatTexture2D(6, 6, 4, false, "Fog", 1);
    EXPECT_THROW(set_->CreateMapPlane("Other", 0, 0, 24, 1), std::invalid_argument);
    // NaN compares false with everything, so a plain "side <= 0" test would let it through.
    for (const float side : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()})
        EXPECT_THROW(set_->CreateMapPlane("Fog", 0, 0, side, 1), std::invalid_argument) << side;
    // The rejected calls must not leave a half-made plane under the set.
    EXPECT_EQ(set_->transform()->childCount(), 0);
    platform::SceneObject* plane = set_->CreateMapPlane("Fog", 0, 0, 24, 1);
    EXPECT_EQ(plane->name(), "FogPlane");
    EXPECT_EQ(plane->transform()->parent(), set_->transform());
}

}  // namespace
}  // namespace slg
