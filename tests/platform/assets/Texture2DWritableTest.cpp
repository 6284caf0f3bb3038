// Texture2D pixel writes, upload and copy; Mesh normals from triangles.
#include <gtest/gtest.h>

#include "platform/assets/AssetError.h"
#include "platform/assets/Mesh.h"
#include "platform/assets/Texture2D.h"

namespace slg::platform {
namespace {

// Checks that a texture keeps two sets of pixels, the ones being painted and the ones last applied
// for drawing, and that mesh normals follow from the winding of the triangles. Writes change the
// painted set, and Apply() carries them over.
TEST(Texture2DWritableTest, PaintedPixelsReachTheDrawingSideOnApply) {
    Texture2D texture("t", 3, 2);
    // Byte 0 is the red of pixel (0, 0).
    texture.GetPixelData()[0] = 200;
    texture.SetPixel(2, 1, Color(1, 0.5f, 0, 1));
    // 0.5 * 255 = 127.5 rounds up to 128.
    EXPECT_EQ(texture.GetPixel32(2, 1), Color32(255, 128, 0, 255));
    EXPECT_EQ(texture.GetPixel32(0, 0).r, 200);
    texture.Apply();
    EXPECT_EQ(texture.updateCount(), 1u);
    texture.SetPixel32(0, 0, Color32(1, 2, 3, 4));
    EXPECT_EQ(texture.appliedPixels()[0], 200);  // not yet uploaded
    EXPECT_EQ(texture.GetPixels32().size(), 6u);
    // A 3 x 2 texture needs exactly 6 colours.
    EXPECT_THROW(texture.SetPixels32(std::vector<Color32>(5)), AssetError);

    Texture2D copy("c", 1, 1);
    copy.CopyFrom(texture);
    EXPECT_EQ(copy.width(), 3);
    EXPECT_EQ(copy.GetRawTextureData(), texture.GetRawTextureData());
    // The copy takes over the applied pixels as well: 200 here, although the painted red is
    // already 1.
    EXPECT_EQ(copy.appliedPixels()[0], 200);
}

TEST(MeshNormalsTest, AFlatQuadFacesUpAndASharedVertexAveragesItsFaces) {
    Mesh quad;
    quad.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}});
    quad.SetTriangles({0, 1, 2, 3, 2, 1});
    quad.RecalculateNormals();
    for (const auto& n : quad.normals()) EXPECT_EQ(n, Vector3(0, 1, 0));

    Mesh roof;  // two faces meeting at a ridge: the ridge normal points straight up
    roof.SetVertices({{-1, 0, 0}, {0, 1, 0}, {0, 1, 1}, {1, 0, 0}});
    // The faces have the normals (-1, 1, 0) and (1, 1, 0) before scaling; their sum (0, 2, 0)
    // points straight up.
    roof.SetTriangles({0, 2, 1, 1, 2, 3});
    roof.RecalculateNormals();
    EXPECT_NEAR(roof.normals()[1].x, 0, 1e-5);
    EXPECT_NEAR(roof.normals()[1].y, 1, 1e-5);
    EXPECT_GT(roof.normals()[0].y, 0);
}

}  // namespace
}  // namespace slg::platform
