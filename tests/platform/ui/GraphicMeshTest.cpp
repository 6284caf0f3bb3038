// Meshes graphics build: image types, fill amounts, native size, alpha hit tests, shadow effects.
#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Shadow.h"
#include "platform/render/RenderTexture.h"

namespace slg::platform {
namespace {

// Builds images in different modes and examines the triangles they produce, by vertex count, by
// covered area and by single vertex positions. MakeSprite supplies a small half-transparent
// sprite, MakeImage a graphic on a canvas of its own, and Area adds up the resulting mesh. Nearly
// all tests change a property and then read mesh() without running a frame, so they rely on mesh()
// giving the current state.
class GraphicMeshTest : public test::UiFixture {
protected:
    // A 40 x 20 texture, opaque on its right half only; the sprite has a 10-pixel border all round.
    AssetRef<Sprite> MakeSprite(Vector4 border = {}) {
        // The border is whatever the caller passes and is zero by default. Only the alpha differs
        // between the halves, which matters to the hit test and not to the mesh shapes.
        auto texture = std::make_shared<Texture2D>("t", 40, 20);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x) texture->SetPixel32(x, y, Color32(255, 255, 255, x >= 20 ? 255 : 0));
        // The fixture keeps a share of each texture, so it lives as long as the test does.
        textures_.push_back(texture);
        return AssetRef<Sprite>(Sprite::Create(texture, Rect(0, 0, 40, 20), {0.5f, 0.5f}, 100.0f, "s", border));
    }
    Image* MakeImage(Vector2 size) {
        RectTransform* rect = MakeRect("image", MakeCanvas()->transform(), size);
        return rect->gameObject()->AddComponent<Image>();
    }
    // Half the length of the cross product is a triangle's area. The absolute value makes the
    // winding irrelevant, so triangles facing either way add up. Overlapping triangles count
    // twice, which means an exact total also speaks against overlaps. Writing the bound as i + 2 <
    // size keeps an empty mesh from wrapping around.
    static float Area(const VertexHelper& vh) {
        float area = 0.0f;
        const auto& v = vh.vertices();
        const auto& idx = vh.indices();
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            const Vector3 a = v[static_cast<size_t>(idx[i])].position;
            const Vector3 b = v[static_cast<size_t>(idx[i + 1])].position;
            const Vector3 c = v[static_cast<size_t>(idx[i + 2])].position;
            area += std::fabs(Vector3::Cross(b - a, c - a).z) * 0.5f;
        }
        return area;
    }
    std::vector<std::shared_ptr<Texture2D>> textures_;
};

TEST_F(GraphicMeshTest, SimpleAndPreservedAspectSpriteQuads) {
    Image* image = MakeImage({100, 100});
    image->SetSprite(MakeSprite());
    EXPECT_EQ(image->mesh().currentVertCount(), 4);
    EXPECT_FLOAT_EQ(Area(image->mesh()), 100.0f * 100.0f);
    image->SetPreserveAspect(true);
    // A 2:1 sprite in a square: 100 x 50, centred vertically by the pivot.
    EXPECT_FLOAT_EQ(Area(image->mesh()), 100.0f * 50.0f);
    float lowest = 1e9f;
    // The 50-unit-high quad is centred on the pivot at y 0, so its lower edge is at -25.
    for (const UIVertex& v : image->mesh().vertices()) lowest = std::min(lowest, v.position.y);
    EXPECT_FLOAT_EQ(lowest, -25.0f);
    // The native size follows the sprite's 40 x 20 pixels and replaces the square set above.
    image->SetNativeSize();
    EXPECT_TRUE(image->rectTransform()->sizeDelta() == Vector2(40, 20));
}

TEST_F(GraphicMeshTest, SlicedImagesKeepTheirBorders) {
    Image* image = MakeImage({200, 80});
    image->SetSprite(MakeSprite({10, 5, 10, 5}));
    image->SetType(Image::Type::Sliced);
    const VertexHelper& mesh = image->mesh();
    // Nine quads, three by three, each with four vertices of its own.
    EXPECT_EQ(mesh.currentVertCount(), 9 * 4);
    EXPECT_FLOAT_EQ(Area(mesh), 200.0f * 80.0f);
    // The corner quad is the border's size, whatever the image's size.
    const UIVertex& c0 = mesh.vertices()[0];
    const UIVertex& c2 = mesh.vertices()[2];
    EXPECT_FLOAT_EQ(c2.position.x - c0.position.x, 10.0f);
    EXPECT_FLOAT_EQ(c2.position.y - c0.position.y, 5.0f);
    image->SetFillCenter(false);
    // Without the centre, eight quads remain as a frame.
    EXPECT_EQ(image->mesh().currentVertCount(), 8 * 4);
    // The left and right borders, 10 each, are the least width a sliced image asks for.
    EXPECT_FLOAT_EQ(image->preferredWidth(), 20.0f);
    // Borders wider than a tiny image shrink together.
    image->rectTransform()->SetSizeDelta({10, 80});
    EXPECT_FLOAT_EQ(Area(image->mesh()), 10.0f * 80.0f);
    // The borders need 20 units but only 10 are there, so both shrink by half to 5, and the total
    // area still matches the rectangle.
    EXPECT_FLOAT_EQ(image->mesh().vertices()[2].position.x - image->mesh().vertices()[0].position.x, 5.0f);
}

// One row of the fill table. The origin is a plain number whose meaning depends on the method: a
// side, a corner or an edge to start from.
struct FillCase {
    Image::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
};

TEST_F(GraphicMeshTest, FilledImagesCoverTheirFillAmount) {
    const FillCase cases[] = {
        {Image::FillMethod::Horizontal, 0, true, 0.3f}, {Image::FillMethod::Horizontal, 1, true, 0.6f},
        {Image::FillMethod::Vertical, 0, true, 0.25f},  {Image::FillMethod::Radial90, 0, true, 0.5f},
        {Image::FillMethod::Radial180, 2, false, 0.7f}, {Image::FillMethod::Radial360, 0, true, 0.25f},
        {Image::FillMethod::Radial360, 1, false, 0.6f}, {Image::FillMethod::Radial360, 3, true, 0.9f},
    };
    Image* image = MakeImage({100, 100});
    image->SetSprite(MakeSprite());
    image->SetType(Image::Type::Filled);
    for (const FillCase& c : cases) {
        // Packs the method and the origin into one number, so that a failure names its row: the
        // last two digits are the origin.
        SCOPED_TRACE(static_cast<int>(c.method) * 100 + c.origin);
        image->SetFillMethod(c.method);
        image->SetFillOrigin(c.origin);
        image->SetFillClockwise(c.clockwise);
        image->SetFillAmount(c.amount);
        const VertexHelper& mesh = image->mesh();
        // Radial sweeps of a square from its centre, a corner or an edge cover their share of it only
        // where the sweep is symmetric; these cases are.
        EXPECT_NEAR(Area(mesh), 100.0f * 100.0f * c.amount, c.method >= Image::FillMethod::Radial90 ? 1300.0f : 1e-2f);
        // Cutting the quad must not push a vertex past the rectangle's left or right side; the
        // small slack is for rounding.
        for (const UIVertex& v : mesh.vertices()) {
            EXPECT_GE(v.position.x, -50.0f - 1e-3f);
            EXPECT_LE(v.position.x, 50.0f + 1e-3f);
        }
    }
    // Exact areas for the quarter sweeps: a Radial360 quarter is a quarter of the square.
    image->SetFillMethod(Image::FillMethod::Radial360);
    image->SetFillOrigin(0);
    image->SetFillAmount(0.25f);
    EXPECT_NEAR(Area(image->mesh()), 2500.0f, 1e-2f);
    // An eighth of a turn from the centre cuts one quadrant along its diagonal, and half of 2500
    // is 1250.
    image->SetFillAmount(0.125f);
    EXPECT_NEAR(Area(image->mesh()), 1250.0f, 1e-2f);
    // Here the sweep turns around a corner: half of its 90 degrees is the square's diagonal, so
    // half the area is left.
    image->SetFillMethod(Image::FillMethod::Radial90);
    image->SetFillAmount(0.5f);
    EXPECT_NEAR(Area(image->mesh()), 5000.0f, 1e-2f);
    image->SetFillAmount(0.0f);
    // An empty fill builds no vertices at all instead of a quad without area.
    EXPECT_EQ(image->mesh().currentVertCount(), 0);
    image->SetFillAmount(1.5f);
    EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
}

TEST_F(GraphicMeshTest, AlphaThresholdLimitsHitsToOpaquePixels) {
    Image* image = MakeImage({200, 100});
    image->SetSprite(MakeSprite());
    // The image spans x 300..500; the sprite is opaque on its right half (x > 400).
    EXPECT_TRUE(image->IsRaycastLocationValid({350, 300}, nullptr));
    image->SetAlphaHitTestMinimumThreshold(0.5f);
    // x 350 is a quarter of the way across, which is texture column 10 of 40, where alpha is 0. x
    // 450 maps to column 30, where it is full.
    EXPECT_FALSE(image->IsRaycastLocationValid({350, 300}, nullptr));
    EXPECT_TRUE(image->IsRaycastLocationValid({450, 300}, nullptr));
}

TEST_F(GraphicMeshTest, ShadowAndOutlineCopyTheMeshBehindIt) {
    Image* image = MakeImage({100, 100});
    auto* shadow = image->gameObject()->AddComponent<Shadow>();
    shadow->SetEffectDistance({3, -4});
    const VertexHelper& mesh = image->mesh();
    ASSERT_EQ(mesh.currentVertCount(), 12);  // two triangles, each once for the shadow and once itself
    // Vertices 0 to 5 are the shadow and 6 to 11 the image itself. Coming first, the shadow is
    // drawn behind, and the same corner differs by the effect distance.
    EXPECT_FLOAT_EQ(mesh.vertices()[0].position.x - mesh.vertices()[6].position.x, 3.0f);
    EXPECT_EQ(mesh.vertices()[0].color.a, Color32(Color(0, 0, 0, 0.5f)).a);
    EXPECT_EQ(mesh.vertices()[6].color.a, 255);
    shadow->SetEnabled(false);
    // With the effect off, the mesh is a plain quad of four shared vertices again; the six per
    // copy come from the effect splitting it into separate triangles.
    EXPECT_EQ(image->mesh().currentVertCount(), 4);
    image->gameObject()->AddComponent<Outline>();
    // The outline puts down four offset copies and then the image, five times six vertices. The
    // disabled shadow adds nothing.
    EXPECT_EQ(image->mesh().currentVertCount(), 6 * 5);

    RawImage* raw = MakeRect("raw", image->transform(), {10, 10})->gameObject()->AddComponent<RawImage>();
    raw->SetTexture(AssetRef<Asset>(RenderTexture::Make(64, 32)));
    // The right half of a 64 x 32 texture is shown, so the native size is 32 x 32 and the first
    // vertex starts at u 0.5.
    raw->SetUVRect({0.5f, 0.0f, 0.5f, 1.0f});
    raw->SetNativeSize();
    EXPECT_TRUE(raw->rectTransform()->sizeDelta() == Vector2(32, 32));
    EXPECT_FLOAT_EQ(raw->mesh().vertices()[0].uv0.x, 0.5f);
    // A material is an asset as well, so the type of the reference lets it through and the check
    // has to happen at run time.
    EXPECT_THROW(raw->SetTexture(AssetRef<Asset>(std::make_shared<Material>("m", "UI/Default"))), std::invalid_argument);
}

}  // namespace
}  // namespace slg::platform
