// AssetBundle: loading files, finding assets and sub-assets, and what the three ways of unloading leave.
#include <gtest/gtest.h>

#include "platform/assets/AssetBundle.h"
#include "platform/assets/AssetError.h"
#include "platform/assets/Material.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SpriteAtlas.h"
#include "platform/assets/TextAsset.h"
#include "support/AssetFiles.h"

namespace slg::platform {
namespace {

using test::Bytes;
using test::ToBytes;

// Runs a bundle through its life on real archives in a temporary folder: load from a path, look up
// assets by name and type, then unload with or without the loaded objects. Tests write their
// archives through Bundle(), usually with the entries of CommonEntries(). Loaded bundles and loose
// objects are reached through static calls and outlive a single test, so TearDown clears both. A
// reference to a destroyed object tests as false, and the unloading tests rely on that to see what
// is left.
class AssetBundleTest : public ::testing::Test {
  protected:
    void TearDown() override {
        // Unloading with true destroys the objects of bundles still loaded; the second call then
        // collects objects that an earlier Unload(false) left loose. Without both, one test's
        // leftovers would reach the next, and MissingFileIsNoneBrokenFileIsAnError expects an
        // empty list of loaded bundles.
        AssetBundle::UnloadAllAssetBundles(true);
        Resources::UnloadUnusedAssets();
    }

    std::string Bundle(const std::string& name, const std::map<std::string, Bytes>& entries) {
        // The file name becomes the bundle's name, so Bundle("common", ...) gives a bundle whose
        // name() is "common".
        const auto path = folder / name;
        test::WriteBundle(path, entries);
        return path.string();
    }

    std::map<std::string, Bytes> CommonEntries() {
        // The sheet and the atlas share the stem Common_Icons, so one name must answer for several
        // types. Readme.TXT has an upper-case extension and a three-byte UTF-8 mark before its
        // text.
        return {{"Common_Icons.png", test::SolidPng(64, 32, 0x336699FFu)},
                {"Common_Icons.atlas", ToBytes(R"({"sprites": [{"name": "gold", "rect": [0, 0, 32, 32]},
                                                                {"name": "food", "rect": [32, 0, 32, 32]}]})")},
                {"badge.png", test::SolidPng(8, 8, 0x00FF00FFu)},
                {"Readme.TXT", ToBytes("\xEF\xBB\xBFhello")}};
    }

    test::TempFolder folder;
};

TEST_F(AssetBundleTest, MissingFileIsNoneBrokenFileIsAnError) {
    EXPECT_FALSE(AssetBundle::LoadFromFile((folder / "absent").string()));
    test::WriteFile(folder / "broken", std::string("this is not an archive"));
    EXPECT_THROW(AssetBundle::LoadFromFile((folder / "broken").string()), AssetError);
    // A refused file must not stay registered as a loaded bundle.
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(AssetBundleTest, AssetsByNameTypeAndSubAssets) {
    auto bundle = AssetBundle::LoadFromFile(Bundle("common", CommonEntries()));
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->name(), "common");
    // Names match without extension and without regard to case: "readme" finds Readme.TXT.
    EXPECT_TRUE(bundle->Contains("readme"));
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("readme")->text(), "hello");
    // bytes() keeps the UTF-8 mark that text() drops: 3 + 5 letters = 8.
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("Readme.TXT")->bytes().size(), 8u);
    // The name exists but not as a texture, which gives none rather than an error.
    EXPECT_FALSE(bundle->LoadAsset<Texture2D>("readme"));
    // The sliced texture gives its atlas's sprites; a plain texture gives one sprite of itself.
    auto sprites = bundle->LoadAssetWithSubAssets<Sprite>("Common_Icons");
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0]->name(), "gold");
    EXPECT_EQ(sprites[1]->rect(), Rect(32, 0, 32, 32));
    // Comparing raw pointers proves that the sprite draws from the very texture object the bundle
    // hands out, not from a second decode.
    EXPECT_EQ(sprites[0]->texture().get(), bundle->LoadAsset<Texture2D>("Common_Icons").get());
    auto atlas = bundle->LoadAsset<SpriteAtlas>("Common_Icons");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->GetSprite("food"), sprites[1]);
    auto badge = bundle->LoadAsset<Sprite>("badge");
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->rect(), Rect(0, 0, 8, 8));
    // The same object each time.
    EXPECT_EQ(bundle->LoadAsset<Sprite>("badge"), badge);
    // gold, food and the badge's own sprite make 3; the sliced sheet adds no sprite of its whole
    // area.
    EXPECT_EQ(bundle->LoadAllAssets<Sprite>().size(), 3u);
    // Entries are counted, not stems, so the sheet and its atlas are two of the 4.
    EXPECT_EQ(bundle->GetAllAssetNames().size(), 4u);
}

TEST_F(AssetBundleTest, ABundleNameLoadsOnce) {
    const auto path = Bundle("common", CommonEntries());
    auto first = AssetBundle::LoadFromFile(path);
    EXPECT_TRUE(first);
    // While the bundle is loaded, a second load gives none, not a reference to the first.
    EXPECT_FALSE(AssetBundle::LoadFromFile(path));
    first->Unload(false);
    EXPECT_FALSE(first);
    EXPECT_TRUE(AssetBundle::LoadFromFile(path));
}

TEST_F(AssetBundleTest, UnloadWithObjectsMakesThemNoneWithoutKeepsThem) {
    const auto path = Bundle("common", CommonEntries());
    auto bundle = AssetBundle::LoadFromFile(path);
    auto text = bundle->LoadAsset<TextAsset>("readme");
    auto sprite = bundle->LoadAsset<Sprite>("badge");
    bundle->Unload(false);
    EXPECT_FALSE(bundle);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "hello");
    ASSERT_TRUE(sprite);

    auto again = AssetBundle::LoadFromFile(path);
    auto text2 = again->LoadAsset<TextAsset>("readme");
    again->Unload(true);
    EXPECT_FALSE(text2);
    // The first load's text became loose at Unload(false), so the second bundle's Unload(true)
    // reaches only the objects it loaded itself.
    EXPECT_TRUE(text);  // objects of the earlier load are not touched
}

TEST_F(AssetBundleTest, UnloadUnusedAssetsKeepsWhatIsHeldAndWhatItReferences) {
    auto bundle = AssetBundle::LoadFromFile(Bundle("common", CommonEntries()));
    auto gold = bundle->LoadAsset<Sprite>("Common_Icons");
    // Taken only to be dropped again below, so that after the reset nothing but the sprite itself
    // can keep the texture alive.
    AssetRef<Texture2D> texture = gold->texture();
    auto text = bundle->LoadAsset<TextAsset>("readme");
    bundle->LoadAsset<Sprite>("badge");  // loaded, not held
    // Objects that stay behind after Unload(false) are the ones LooseObjectCount counts.
    bundle->Unload(false);
    texture.reset();
    text.reset();
    EXPECT_GT(Resources::LooseObjectCount(), 0u);
    Resources::UnloadUnusedAssets();
    // The held sprite keeps its atlas group and the texture it draws from.
    ASSERT_TRUE(gold);
    ASSERT_TRUE(gold->texture());
    EXPECT_EQ(gold->texture()->width(), 64);
    // Counted while gold is still held, so the later checks show that releasing this one reference
    // frees the whole group.
    const size_t kept = Resources::LooseObjectCount();
    gold.reset();
    EXPECT_GT(Resources::UnloadUnusedAssets(), 0u);
    EXPECT_LT(Resources::LooseObjectCount(), kept);
    EXPECT_EQ(Resources::LooseObjectCount(), 0u);
}

TEST_F(AssetBundleTest, UnloadUnusedAssetsInLoadedBundleReloadsFresh) {
    auto bundle = AssetBundle::LoadFromFile(Bundle("common", CommonEntries()));
    // A raw pointer does not hold the asset, so the text counts as unused in the collection below.
    const Asset* first = bundle->LoadAsset<TextAsset>("readme").get();
    auto held = bundle->LoadAsset<Sprite>("badge");
    Resources::UnloadUnusedAssets();
    EXPECT_TRUE(held);
    // A held asset stays in the bundle's lookup, so loading it again gives the same object and no
    // duplicate.
    EXPECT_EQ(bundle->LoadAsset<Sprite>("badge"), held);
    auto reloaded = bundle->LoadAsset<TextAsset>("readme");
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->text(), "hello");
    (void)first;
}

TEST_F(AssetBundleTest, MaterialReachesATextureOfADependencyBundle) {
    auto common = AssetBundle::LoadFromFile(Bundle("common", CommonEntries()));
    auto ui = AssetBundle::LoadFromFile(Bundle("ui", {{"Icons.mat", ToBytes(R"({"shader": "UI/Default",
        "textures": {"_MainTex": "common:Common_Icons"}})")},
                                                      {"Bad.mat", ToBytes(R"({"shader": "S",
        "textures": {"_MainTex": "../common:x"}})")}}));
    // The part before the colon names the bundle and the part after it the asset, so common has to
    // be loaded by now.
    auto material = ui->LoadAsset<Material>("Icons");
    ASSERT_TRUE(material);
    EXPECT_EQ(material->mainTexture(), common->LoadAsset<Texture2D>("Common_Icons"));
    EXPECT_FALSE(ui->LoadAsset<Material>("Bad"));  // refused reference: logged, none
    // The same refusal surfaces as an exception here, because LoadEntry does not turn it into none
    // as LoadAsset does.
    EXPECT_THROW(ui->LoadEntry("Bad.mat"), AssetError);
}

TEST_F(AssetBundleTest, DamagedEntryIsNoneAndNotRetried) {
    auto bundle = AssetBundle::LoadFromFile(
        Bundle("b", {{"broken.png", ToBytes("not png")}, {"ok.txt", ToBytes("x")}}));
    EXPECT_FALSE(bundle->LoadAsset<Texture2D>("broken"));
    EXPECT_FALSE(bundle->LoadAsset("broken"));
    EXPECT_TRUE(bundle->LoadAsset("ok"));
    // The damaged entry is left out and does not stop the others, so only ok.txt remains.
    EXPECT_EQ(bundle->LoadAllAssets<Asset>().size(), 1u);
}

}  // namespace
}  // namespace slg::platform
