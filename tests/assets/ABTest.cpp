// AB: the "pf" template search, empty names, fonts, the sprite caches and scene bundles.
#include "assets/AB.h"

#include "AssetShellFixture.h"
#include "platform/assets/SpriteAtlas.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"

namespace slg {
namespace {

using platform::AssetBundle;
using platform::LogType;
using platform::TemplateAsset;

using ABTest = AssetShellFixture;

// Drives AB with small bundles that each test packages for itself before asking for assets. The
// checks cover what comes back and also what the request left behind: the bundles in the helper's
// map, the static caches of AB and the log. Where two bundles hold the same asset name, their
// contents differ, so the result shows which one was read. Template builds the smallest such
// content, a JSON object holding just a name.
test::Bytes Template(const std::string& name) {
    return test::ToBytes(R"({"name": ")" + name + R"("})");
}

TEST_F(ABTest, InitPfListHasTheTemplateBundlesInOrderOnce) {
    AB::AddPfCell("pf_login");
    AB::InitPfList();
    // The repeated call must add nothing; duplicates would push the count below past 25.
    AB::InitPfList();
    ASSERT_EQ(AB::listPfAB.size(), 25u);
    EXPECT_EQ(AB::listPfAB.front(), "pf_login");  // already there: not added again
    // The first entry InitPfList adds itself comes after the one already there.
    EXPECT_EQ(AB::listPfAB[1], "pf_activity");
    EXPECT_EQ(AB::listPfAB.back(), "pf_world");
    AB::AddPfCell("pf_extra");
    EXPECT_EQ(AB::listPfAB.back(), "pf_extra");
}

TEST_F(ABTest, PfFindsItsOwnTemplateFirstAndSearchesTheListForOthers) {
    AB::InitPfList();
    Packaged("pf", {{"TipUpdate.prefab", Template("TipUpdate")}});
    Packaged("pf_login", {{"LoginPanel.prefab", Template("LoginPanel")}});
    // Same asset name with other content, placed to show that the search stops at pf_login.
    Packaged("pf_mail", {{"LoginPanel.prefab", Template("LoginPanel from mail")}});
    ASSERT_TRUE(AB::GetAssetSceneObject("pf", "TipUpdate"));
    // "pf" had the template itself, so no bundle from the list was opened.
    EXPECT_EQ(MapNames(), (std::vector<std::string>{"pf"}));

    auto panel = AB::GetAssetSceneObject("pf", "LoginPanel");
    ASSERT_TRUE(panel);
    // The closing quote matters: it rules out "LoginPanel from mail".
    EXPECT_NE(panel->json().find("\"LoginPanel\""), std::string::npos);
    // Every list entry up to pf_login was tried; nothing after it.
    bool reached = false;
    for (const auto& name : AB::listPfAB) {
        // `reached` changes only after the check, so pf_login itself must still be in the map, and
        // the entries behind it must not.
        EXPECT_EQ(Helper().assetBundleMap.contains(name), !reached) << name;
        reached = reached || name == "pf_login";
    }
    EXPECT_FALSE(Helper().assetBundleMap.contains("pf_mail"));
    // A listed bundle without the template logs a warning, and the search goes on.
    EXPECT_TRUE(Logged(LogType::Warning, "AB GetAsset Error ===============pf_activity # LoginPanel"));
}

TEST_F(ABTest, OtherBundlesAreNotSearched) {
    AB::InitPfList();
    Packaged("pf_map", {{"Tile.prefab", Template("Tile")}});
    // Holds the name that pf_map lacks, so a search spreading beyond pf_map would find it and fail
    // the test.
    Packaged("pf", {{"Missing.prefab", Template("Missing")}});
    EXPECT_FALSE(AB::GetAsset<TemplateAsset>("pf_map", "Missing"));
    EXPECT_EQ(MapNames(), (std::vector<std::string>{"pf_map"}));
    EXPECT_TRUE(Logged(LogType::Warning, "AB GetAsset Error ===============pf_map # Missing"));
}

TEST_F(ABTest, EmptyAssetNamesLoadNothing) {
    Packaged("data", Text("a.txt", "a"));
    EXPECT_FALSE(AB::GetAssetText("data", ""));
    EXPECT_FALSE(AB::GetAssetScriptObj("data", ""));
    EXPECT_FALSE(AB::GetAssetSceneObject("pf", ""));
    EXPECT_FALSE(AB::GetAssetSprite("data", ""));
    EXPECT_FALSE(AB::GetAssetMaterial("data", ""));
    EXPECT_FALSE(AB::GetAssetTexture("data", ""));
    EXPECT_FALSE(AB::GetAssetMesh("data", ""));
    EXPECT_FALSE(AB::GetSkeletonAsset("data", ""));
    EXPECT_FALSE(AB::GetAssetMiniSprite("common", ""));
    // "data" does exist, yet it was not opened: an empty name is turned down before its bundle is
    // loaded.
    EXPECT_TRUE(Helper().assetBundleMap.empty());
    // The same bundle answers a real name, so the refusals above come from the empty name alone.
    EXPECT_EQ(AB::GetAssetText("data", "a")->text(), "a");
}

TEST_F(ABTest, TheHeavyFontComesFromItsOwnBundle) {
    // Both bundles hold a font of each name; only the bundle decides which face is read.
    const auto latin = test::ReadFile(test::LatinFontPath());
    const auto cjk = test::ReadFile(test::CjkFontPath());
    Packaged("font", {{"SourceHanSansCN-Heavy.ttf", latin}, {"Normal.ttf", latin}});
    Packaged("font_heavy", {{"SourceHanSansCN-Heavy.ttf", cjk}, {"Normal.ttf", cjk}});
    // The character tells the faces apart: the test expects it in the CJK file and not in the
    // Latin one. Only the heavy font's name may lead to "font_heavy"; "Normal" must come from
    // "font" although both bundles have it.
    EXPECT_TRUE(AB::GetFont("SourceHanSansCN-Heavy")->HasCharacter(U'场'));
    EXPECT_FALSE(AB::GetFont("Normal")->HasCharacter(U'场'));
    EXPECT_FALSE(AB::GetFont("Missing"));
}

// Adds a "common" bundle with a 64x32 sheet, cut by its atlas into two 32x32 sprites, and a
// separate 16x16 image the atlas does not list. The rect of a result therefore shows whether it
// came from the sheet or from the single image.
class ABSpriteTest : public ABTest {
  protected:
    void SetUp() override {
        ABTest::SetUp();
        Packaged("common", {{"Common_Icons.png", test::SolidPng(64, 32, 0x808080FFu)},
                            {"Common_Icons.atlas",
                             test::ToBytes(R"({"sprites": [{"name": "icon_gold", "rect": [0,0,32,32]},
                                                                          {"name": "icon_food", "rect": [32,0,32,32]}]})")},
                            {"icon_badge.png", test::SolidPng(16, 16, 0x00FF00FFu)}});
    }
};

TEST_F(ABSpriteTest, AtlasSpritesAreCachedAfterTheFirstRequest) {
    auto gold = AB::GetAssetTPSprite("Common_Icons", "icon_gold");
    ASSERT_TRUE(gold);
    EXPECT_EQ(gold->rect(), platform::Rect(0, 0, 32, 32));
    ASSERT_TRUE(AB::TPCache.contains("Common_Icons"));
    // One request caches the whole sheet, not just the sprite asked for.
    EXPECT_EQ(AB::TPCache["Common_Icons"].size(), 2u);
    // With the bundle gone, the second request is served from the cache.
    platform::AssetBundle::UnloadAllAssetBundles(false);
    // Not requested before, so it can only come from the sheet cached along with icon_gold.
    auto food = AB::GetAssetTPSprite("Common_Icons", "icon_food");
    ASSERT_TRUE(food);
    EXPECT_EQ(food->rect(), platform::Rect(32, 0, 32, 32));
    // Compares the references: the other getter must hand out the same cached sprite, not an equal
    // copy.
    EXPECT_EQ(AB::GetAssetAtlasSprite("Common_Icons", "icon_gold"), gold);
}

TEST_F(ABSpriteTest, MissingSpritesFallBackToSingleSpritesOfThePrefixBundle) {
    // The atlas has no such sprite, so the image of that name in "common" is used. That bundle
    // name comes from the atlas name, as the AtlasPrefix checks below show.
    auto badge = AB::GetAssetTPSprite("Common_Icons", "icon_badge");
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->rect(), platform::Rect(0, 0, 16, 16));
    EXPECT_FALSE(AB::GetAssetTPSprite("Common_Icons", "icon_none"));
    // An atlas whose bundle does not exist: logged, then the single-sprite path (none here too).
    EXPECT_FALSE(AB::GetAssetTPSprite("Missing_Atlas", "icon_gold"));
    EXPECT_TRUE(Logged(LogType::Error, "GetAssetTPSprite Error ==== Missing_Atlas is not exists"));
    // A failed load leaves no empty entry behind.
    EXPECT_FALSE(AB::TPCache.contains("Missing_Atlas"));
    EXPECT_EQ(AB::AtlasPrefix("Common_Icons"), "common");
    // Without an underscore the whole name is used, in lower case.
    EXPECT_EQ(AB::AtlasPrefix("Plain"), "plain");
}

TEST_F(ABSpriteTest, SoldierSheetsAreCachedByAssetName) {
    Packaged("hero_knight",
             {{"Hero_Knight.png", test::SolidPng(32, 16, 0xFFFFFFFFu)},
              {"Hero_Knight.atlas", test::ToBytes(R"({"sprites": [{"name": "run_0", "rect": [0,0,16,16]},
                                                                               {"name": "run_1", "rect": [16,0,16,16]}]})")}});
    // Here the bundle is the full sheet name in lower case, "hero_knight", not just the prefix,
    // while the cache key keeps the asset's own spelling.
    auto frame = AB::GetAssetTPSprite2("Hero_Knight", "run_1");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->rect().x, 16);
    EXPECT_FALSE(AB::GetAssetTPSprite2("Hero_Knight", "run_9"));
    ASSERT_TRUE(AB::SoCache.contains("Hero_Knight"));
    // Damages the cached list on purpose. With false the list comes back still lacking run_0, so
    // it was served from the cache; with true it is read again and run_0 returns.
    AB::SoCache["Hero_Knight"].erase("run_0");
    EXPECT_FALSE(AB::GetAssetSoSpriteList("hero_knight", "Hero_Knight", false)->contains("run_0"));
    EXPECT_TRUE(AB::GetAssetSoSpriteList("hero_knight", "Hero_Knight", true)->contains("run_0"));
    AB::UnloadSoCache("Hero_Knight");
    EXPECT_FALSE(AB::SoCache.contains("Hero_Knight"));
    // A missing bundle gives no list at all, while a present bundle without that sheet gives an
    // empty one. Callers must tell the two apart.
    EXPECT_FALSE(AB::GetAssetTPSpriteList("hero_nobody", "Hero_Nobody"));
    EXPECT_TRUE(AB::GetAssetTPSpriteList("hero_knight", "Nothing")->empty());
}

TEST_F(ABSpriteTest, CleanABEmptiesTheCaches) {
    AB::GetAssetTPSprite("Common_Icons", "icon_gold");
    // Filled by hand so that there is an entry for the clean-up to remove.
    AB::ABCache["x"] = {};
    // The call goes to the helper, yet it must also empty the static caches of AB.
    Helper().CleanAB(false);
    EXPECT_TRUE(AB::TPCache.empty());
    EXPECT_TRUE(AB::SoCache.empty());
    EXPECT_TRUE(AB::ABCache.empty());
}

TEST_F(ABTest, LoadSceneLoadsTheSceneBundleExceptForThePackagedScenes) {
    Packaged("loginscene",
             {{"LoginScene.scene",
               test::ToBytes(R"({"name": "LoginScene", "objects": [{"name": "LoginRoot"}]})")}});
    AB::LoadScene("LoginScene");
    EXPECT_EQ(MapNames(), (std::vector<std::string>{"loginscene"}));
    EXPECT_TRUE(AssetBundle::FindLoaded("loginscene"));
    // LoadScene loads the bundle at once, but the scene stays pending until the next Step makes it
    // active.
    EXPECT_EQ(platform::SceneManager::PendingLoad(), std::optional<std::string>("LoginScene"));
    Step();
    EXPECT_EQ(platform::SceneManager::GetActiveScene().name(), "LoginScene");
    EXPECT_NE(platform::SceneObject::Find("LoginRoot"), nullptr);
    AB::LoadScene("CleanScene");
    AB::LoadScene("StartScene");
    // Neither call added a bundle: these two scenes are requested without one, and the log gives
    // their names in lower case.
    EXPECT_EQ(MapNames(), (std::vector<std::string>{"loginscene"}));
    EXPECT_TRUE(Logged(LogType::Log, "[场景跳转] 此场景不需要加载AB,cleanscene"));
    EXPECT_TRUE(Logged(LogType::Log, "[场景跳转] 此场景不需要加载AB,startscene"));
    // Neither scene is packaged in this folder: reported, not thrown.
    EXPECT_EQ(logs.back().first, LogType::Error);
    EXPECT_NE(logs.back().second.find("Scene 'StartScene' couldn't be loaded"), std::string::npos);
}

}  // namespace
}  // namespace slg
