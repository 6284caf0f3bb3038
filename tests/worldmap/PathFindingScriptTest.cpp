// The path finder as the game's scripts use it: the Lua environment starts on a script bundle, the
// main script makes a maze, marks footprints and asks for paths, the persistent layer's frames hand the
// answers to the global "LuaFindWay" one per frame, and after the environment drops its references
// nothing more arrives.
#include <gtest/gtest.h>

#include "assets/AB.h"
#include "assets/AssetBundleHelper.h"
#include "luahost/LuaBehaviour.h"
#include "luahost/LuaInitGlobal.h"
#include "platform/assets/AssetBundle.h"
#include "platform/base/Application.h"
#include "platform/core/Singleton.h"
#include "platform/lua/LuaState.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/PlayerPrefs.h"
#include "support/AssetFiles.h"
#include "support/EngineFixture.h"
#include "worldmap/AsynAStar.h"

namespace slg {
namespace {

// A main script that walls off a building, asks for three paths, and records what arrives.
const char* const kLuaMain = R"(
    LuaMain = {}
    LuaMain.__index = LuaMain
    function LuaMain:new(o) o = o or {}; setmetatable(o, LuaMain); return o end
    function LuaMain:LoadPB() end
    function LuaMain:LoadManager()
        local finder = AsynAStar.Instance
        finder:InitMaze(7, 40)
        -- blocks 5..9 both ways: cells 10..19, inside 11..18 blocked, the rim walkable
        finder:SetBlockMaze(7, 5, 5, 5, 5, 1)
        blocked = finder:CheckMaze(7, 15, 15)
        rim = finder:CheckMaze(7, 10, 15)
        reach = finder:GetReachPoint(7, 15, 15)
        finder:GoFindWay(7, Vector3(2, 0, 15), Vector3(30, 0, 15), 1, 100, 1)
        finder:GoFindWay(7, Vector3(2, 0, 2), Vector3(12, 0, 2), 2, 200, 2)
        finder:GoFindWay(7, Vector3(3, 0, 3), Vector3(3, 0, 3), 3, 300, 3)
    end
    function InitLua() PersistentLayer.Instance:EndInitLua() end
    arrivals = {}
    function LuaFindWay(res, index, uId, targetId, pathId)
        local path = {}
        for k, p in ipairs(res) do path[k] = string.format('%d,%d', p.x, p.z) end
        arrivals[#arrivals + 1] = string.format('%d %d %d %d [%s]', pathId, index, uId, targetId,
                                                table.concat(path, ' '))
    end
)";

class PathFindingScriptTest : public test::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        platform::Application::ResetForTests();
        platform::Application::SetPersistentDataPath((temp_ / "data").string());
        platform::Application::SetStreamingAssetsPath((temp_ / "packaged").string());
        std::filesystem::create_directories(temp_ / "packaged");
        test::WriteBundle(temp_ / "data/update/script", {{"LuaMain.lua", test::ToBytes(kLuaMain)}});
        platform::PlayerPrefs::Close();
        platform::Singleton<AssetBundleHelper>::Reset();
        platform::Singleton<AsynAStar>::Reset();
    }
    void TearDown() override {
        platform::Engine::ResetForTests();
        LuaInitGlobal::ClearNativeRef();
        LuaBehaviour::SetLuaEnv(nullptr);
        LuaInitGlobal::isInit = false;
        platform::Singleton<AsynAStar>::Reset();
        AB::UnloadAll();
        platform::Singleton<AssetBundleHelper>::Reset();
        platform::AssetBundle::UnloadAllAssetBundles(true);
        platform::PlayerPrefs::Close();
        platform::Application::ResetForTests();
        EngineFixture::TearDown();
    }
    platform::Value Eval(const std::string& expression) {
        return LuaBehaviour::luaEnv()->DoString("return " + expression).front();
    }
    std::int64_t Arrived() { return Eval("#arrivals").AsInt(); }
    void WaitForSearches() {
        ASSERT_TRUE(platform::Singleton<AsynAStar>::Instance().WaitForSearches(std::chrono::seconds(30)));
    }

    test::TempFolder temp_;
};

TEST_F(PathFindingScriptTest, ScriptsReceiveTheirPathsThroughLuaFindWayOnePerFrame) {
    LuaInitGlobal::InitLua(true);
    EXPECT_EQ(Eval("blocked").AsInt(), 0);
    EXPECT_EQ(Eval("rim").AsInt(), 1);
    // Probes walk the diagonal out of the building: the 12th, above (18, 18), is on the rim.
    EXPECT_EQ(Eval("reach.X").AsInt(), 18);
    EXPECT_EQ(Eval("reach.Y").AsInt(), 19);
    WaitForSearches();
    for (int frame = 1; frame <= 3; ++frame) {
        Step();
        EXPECT_EQ(Arrived(), frame);
    }
    Step();
    EXPECT_EQ(Arrived(), 3);
    std::vector<std::string> arrivals;
    for (int i = 1; i <= 3; ++i) arrivals.push_back(Eval("arrivals[" + std::to_string(i) + "]").AsString());
    std::sort(arrivals.begin(), arrivals.end());
    // Around the building's rim from (2, 15) to (30, 15); straight along z = 2; none from a cell to itself.
    EXPECT_EQ(arrivals[0].substr(0, 12), "1 1 7 100 [3");
    EXPECT_EQ(arrivals[1], "2 2 7 200 [12,2 2,2]");
    EXPECT_EQ(arrivals[2], "3 3 7 300 []");
}

TEST_F(PathFindingScriptTest, NothingArrivesAfterTheEnvironmentIsTornDown) {
    LuaInitGlobal::InitLua(true);
    LuaInitGlobal::ClearNativeRef();
    WaitForSearches();
    for (int frame = 0; frame < 4; ++frame) Step();
    EXPECT_EQ(Arrived(), 0);
    EXPECT_EQ(platform::Singleton<AsynAStar>::Instance().FinishedCount(), 0u);
}

}  // namespace
}  // namespace slg
