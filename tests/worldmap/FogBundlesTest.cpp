// Fog and territory with real bundles and a real Lua state: the scripts receive a block, merge,
// paint and read pixels back; textures copied from the fog bundle; territory cells and their sides.
#include <gtest/gtest.h>

#include "assets/AssetShellFixture.h"
#include "platform/assets/Texture2D.h"
#include "platform/core/Singleton.h"
#include "platform/core/Vector4.h"
#include "platform/lua/LuaState.h"
#include "platform/reflect/Value.h"
#include "platform/render/MeshFilter.h"
#include "platform/scene/SceneObject.h"
#include "worldmap/AreaMeshController.h"
#include "worldmap/LZ4Tool.h"
#include "worldmap/TextureSet.h"

namespace slg {
namespace {

using platform::Color;
using platform::Vector4;

// Provides three small bundles holding a cell prefab, a territory material and a fog picture.
// Scripts reach LZ4Tool through its shared instance, so that instance is reset on both sides of
// each test to keep fog from one test out of the next.
class FogBundlesTest : public AssetShellFixture {
  protected:
    void SetUp() override {
        AssetShellFixture::SetUp();
        Manifest({{"pf", {}}, {"mat_mapalliance", {}}, {"mat_mapfog", {}}});
        Packaged("pf", {{"pfLowAlcAreaCell.prefab", test::ToBytes(R"({"name": "pfLowAlcAreaCell"})")}});
        Packaged("mat_mapalliance",
                 {{"MatLowAlcArea.mat", test::ToBytes(R"({"shader": "Map/AllianceArea"})")}});
        // The picture is deliberately small and of one known colour, so a copy can be recognised
        // by both its 6 by 4 size and its pixels.
        Packaged("mat_mapfog", {{"FogMask.png", test::SolidPng(6, 4, 0x336699ffu)}});
        platform::Singleton<LZ4Tool>::Reset();
    }
    void TearDown() override {
        platform::Singleton<LZ4Tool>::Reset();
        AssetShellFixture::TearDown();
    }
};

// Follows one block through the whole script path: compress, detect changes, merge into squares,
// paint, apply and read back.
TEST_F(FogBundlesTest, ScriptsReceiveABlockMergePaintAndReadPixelsBack) {
    auto* set = platform::SceneObject::Create("fog")->AddComponent<TextureSet>();
    platform::LuaState lua;
    lua.SetGlobal("fogSet", platform::Value(static_cast<platform::Object*>(set)));
    // On a 20-cell grid with blocks of 10, block 3 starts at cell (10, 10), so its square has idx
    // 10 + 10 * 20 = 210, which the script splits back with % and //. The texture is 24 wide with
    // an offset of 2, so cell 10 is read at pixel 12. The last call passes a block side of 0 under
    // pcall, which turns the error into false instead of ending the script.
    const auto results = lua.DoString(R"(
        LZ4Tool.scale = 20
        LZ4Tool.MemsetFogData(0, 20)
        local cells = {}
        for y = 0, 9 do for x = 0, 9 do cells[#cells + 1] = (x < 4 and y < 4) and '1' or '0' end end
        local block = LZ4Tool.CompressBuffer(table.concat(cells))
        LZ4Tool.ProcessFogData(20, block, 10, 3, true)
        local tex = fogSet:CreatTexture2D(24, 24, 4, false, 'Fog', 2)
        local squares = 0
        for i = 0, LZ4Tool.GetFogChangeCount() - 1 do
            local s = LZ4Tool.GetFogChange(i)
            fogSet:SetTextureColorBySize(s.idx % 20, s.idx // 20, s.size, {1, 0, 0, 1}, 'Fog')
            squares = squares + 1
        end
        fogSet:Apply('Fog')
        local bad = pcall(LZ4Tool.ProcessFogData, 20, block, 0, 0, true)
        return squares, tex:GetPixel32(12, 12).r, tex:GetPixel32(15, 15).r, tex:GetPixel32(16, 12).r,
               tex.updateCount, bad, #LZ4Tool.MapFogChangeInfos
    )");
    ASSERT_EQ(results.size(), 7u);
    EXPECT_EQ(results[0].AsInt(), 1);    // the 4x4 corner of block 3 is one square
    EXPECT_EQ(results[1].AsInt(), 255);  // cell (10, 10)
    EXPECT_EQ(results[2].AsInt(), 255);  // cell (13, 13)
    EXPECT_EQ(results[3].AsInt(), 0);    // cell (14, 10): unchanged
    // Painting alone does not count as an update; the script's single Apply does.
    EXPECT_EQ(results[4].AsInt(), 1);
    EXPECT_FALSE(results[5].AsBool());
    // The refused call left the square list as it was.
    EXPECT_EQ(results[6].AsInt(), 1);
}

TEST_F(FogBundlesTest, ATextureFromTheFogBundleIsCopiedAtItsOwnSize) {
    auto* set = platform::SceneObject::Create("fog")->AddComponent<TextureSet>();
    // The requested 100 by 100 gives way to the picture's own size, and the size tables filed
    // under "Mask" must follow the picture, since later painting is clipped by size.
    const auto copy = set->CreatTexture2DByName(100, 100, "Mask", "FogMask", 1);
    EXPECT_EQ(set->textureW["Mask"], 6);
    EXPECT_EQ(set->textureH["Mask"], 4);
    // The last column and row, so a copy that stopped short would show; 0x336699ff reads as red,
    // green, blue, alpha.
    EXPECT_EQ(copy->GetPixel32(5, 3), platform::Color32(0x33, 0x66, 0x99, 0xff));
    set->SetTextureColorBySize(0, 0, 50, Color(1, 1, 1, 1), "Mask");  // clipped to the copy
    // Painting the copy white must leave the bundle's texture alone, because other users of that
    // asset get the same picture.
    EXPECT_NE(AB::GetAssetTexture("mat_mapfog", "FogMask")->GetPixel32(1, 1), copy->GetPixel32(1, 1));
    EXPECT_THROW(set->CreatTexture2DByName(1, 1, "X", "Missing", 0), std::invalid_argument);
}

TEST_F(FogBundlesTest, TerritoryCellsKnowTheirDifferingSides) {
    auto* controller = platform::SceneObject::Create("map")->AddComponent<AreaMeshController>();
    // Four cells of 60 per side span 240 centred on the origin, so the keys run from -120 to 60. A
    // key names the cell's lowest corner, which is why vertex 3 of "60|60" lies at (120, 0, 120).
    platform::SceneObject* root = controller->GenerateAreaMesh(4, 60);
    EXPECT_EQ(root->name(), "LowScaleAllianceArea");
    ASSERT_EQ(controller->Cells.size(), 16u);
    EXPECT_TRUE(controller->Cells.contains("-120|-120"));
    EXPECT_TRUE(controller->Cells.contains("60|60"));
    const auto mesh = controller->Cells["60|60"]->GetComponent<platform::MeshFilter>()->sharedMesh();
    EXPECT_EQ(mesh->vertices()[3], platform::Vector3(120, 0, 120));
    EXPECT_EQ(mesh->normals()[0], platform::Vector3(0, 1, 0));

    const Color blue(0, 0, 1, 1), red(1, 0, 0, 1);
    // An L of blue: (0,0), (60,0), (0,60); red alone at (-60,-60).
    for (const char* cell : {"0|0", "60|0", "0|60"}) controller->SetCellColor(cell, blue);
    controller->SetCellColor("-60|-60", red);
    // This comes after all the colours, because a cell's sides depend on its neighbours and not
    // only on itself.
    controller->UpdateMaterial();
    // The vector's components stand for up, down, left and right, with 1 where the neighbour on
    // that side has a different colour or none.
    const auto sides = [&](const char* cell) { return controller->mats[cell]->GetVector("_IsSides"); };
    EXPECT_EQ(sides("0|0"), Vector4(0, 1, 1, 0));   // up blue, down empty, left empty, right blue
    EXPECT_EQ(sides("60|0"), Vector4(1, 1, 0, 1));  // only its left neighbour is blue
    EXPECT_EQ(sides("-60|-60"), Vector4(1, 1, 1, 1));
    EXPECT_EQ(sides("-120|-120"), Vector4(0, 0, 0, 0));  // no territory
    EXPECT_EQ(controller->mats["0|0"]->GetColor("_AllianceColor"), blue);
    // "1|1" lies inside the map but is no cell's key; keys are matched exactly and not rounded to
    // the nearest cell.
    EXPECT_THROW(controller->SetCellColor("1|1", blue), std::invalid_argument);
}

}  // namespace
}  // namespace slg
