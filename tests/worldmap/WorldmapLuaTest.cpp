// The world map from Lua: the generated kingdom's tables and indexes read through views, rows shared
// between maps, trees placed for a view, and script errors for bad calls.
#include <gtest/gtest.h>

#include "WorldmapFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/lua/LuaError.h"
#include "platform/lua/LuaState.h"
#include "platform/scene/SceneObject.h"
#include "support/AssetFiles.h"

namespace slg {
namespace {

// Drives the map and tree managers from Lua scripts and compares the results with fixed values or
// with the C++ singletons, which both sides share. Each test gets its own Lua state, created after
// the world is set up and destroyed before it is reset, so the state never outlives the objects
// its globals refer to. Globals set by one DoString call stay available to later ones in the same
// test.
class WorldmapLuaTest : public test::WorldmapFixture {
  protected:
    void SetUp() override {
        WorldmapFixture::SetUp();
        state_ = std::make_unique<platform::LuaState>();
    }
    void TearDown() override {
        state_.reset();
        WorldmapFixture::TearDown();
    }
    // Takes the first returned value, so the script must return at least one.
    platform::Value Eval(const std::string& code) { return state_->DoString(code).front(); }
    std::unique_ptr<platform::LuaState> state_;
};

TEST_F(WorldmapLuaTest, ScriptsReadTheKingdomThroughViews) {
    state_->DoString("map = CSVLodMap.Instance; map:LoadLodConfig(1)");
    EXPECT_EQ(Eval("return #map.C_MapAllStrConfig").AsInt(), 6400);
    EXPECT_EQ(Eval("return map.C_MapAllStrConfig['60_90'].x").AsInt(), 60);
    EXPECT_EQ(Eval("return CSVLodMap.iMapSize // CSVLodMap.iChunckSize").AsInt(), 80);
    EXPECT_EQ(Eval("return CSVLodMap.LodScaleMap[3]").AsInt(), 8);
    // Keys are chunk corners in steps of 30, so "1_1" does not exist; a missing key reads as nil
    // and raises no error.
    EXPECT_TRUE(Eval("return map.C_MapAllStrConfig['1_1'] == nil").AsBool());
    // A merged cell at level 1, walked in order with pairs.
    EXPECT_TRUE(Eval(R"(
        local cell = map.Dic_MapLodHighConfig[1]['3_4']
        local n, last = 0, -1
        for seq, tree in pairs(cell) do
            assert(seq == last + 1) last = seq
            assert(tree.pos.x >= 180 and tree.pos.x <= 240 and tree.pos.z >= 240 and tree.pos.z <= 300)
            n = n + 1
        end
        return n == #cell and n > 0)")
                    .AsBool());
    // Rows are shared: a script's change through one map shows through the other.
    state_->DoString("local row = map.C_MapAllStrConfig['0_0']; row.l = 77");
    EXPECT_EQ(CSVLodMap::Instance().C_MapAllStrConfig.at(std::string("0_0"))->l, 77);
    EXPECT_EQ(Eval("return map.C_MapChunckConfig[101].width").AsInt(), 30);
    EXPECT_EQ(Eval("return map.MapChuckIdList[1]").AsInt(), 101);
    // Trees for a view, from Lua.
    state_->DoString(
        "trees = TreesMgr.Instance; trees:InitTreesMgr(); trees:LoadTrees(0, 300, 300, 400, 400)");
    EXPECT_EQ(Eval("return #trees.listObjTreesShow").AsInt(),
              static_cast<int64_t>(TreesMgr::Instance().listObjTreesShow.size()));
    EXPECT_GT(TreesMgr::Instance().listObjTreesShow.size(), 0u);
    EXPECT_EQ(Eval("return UtilitiesZZ.CoorGameToServer(12.34, -0.05).x").AsInt(), 123);
    // The quotient -3.5 is cut towards zero to -3, unlike Lua's own // operator, which gives -4.
    EXPECT_EQ(Eval("return MathHelp.IntFloor(-7, 2)").AsInt(), -3);
    // The manager's exception must arrive as a LuaError that still names the bad level. Without
    // the explicit failure, a call that raised nothing would pass.
    try {
        state_->DoString("trees:LoadTrees(7, 0, 0, 1, 1)");
        ADD_FAILURE() << "no error";
    } catch (const platform::LuaError& e) {
        EXPECT_NE(e.message().find("no level 7"), std::string::npos) << e.message();
    }
}

TEST_F(WorldmapLuaTest, ScriptsPlayASoundSourceThroughTheUtilities) {
    auto* source = platform::SceneObject::Create("speaker")->AddComponent<platform::AudioSource>();
    source->clip = platform::AssetRef<platform::AudioClip>(
        platform::AudioClip::Decode("blip", test::MakeWav(1, 8000, 800)));
    state_->SetGlobal("speaker", platform::Value(static_cast<platform::Object*>(source)));
    // The nil call must neither raise a script error nor stop the source started just before it.
    state_->DoString("UtilitiesZZ.PlayAudio(speaker); UtilitiesZZ.PlayAudio(nil)");
    EXPECT_TRUE(source->isPlaying());
    // Playback follows the engine's clock: one step of 0.05 seconds moves the source by the same
    // amount.
    Step(0.05);
    EXPECT_NEAR(source->time(), 0.05f, 1e-4);
}

}  // namespace
}  // namespace slg
