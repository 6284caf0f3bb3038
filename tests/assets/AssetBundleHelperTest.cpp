// AssetBundleHelper: where bundles come from, dependency order, remembered failures and unloading.
#include "assets/AssetBundleHelper.h"

#include "AssetShellFixture.h"
#include "platform/assets/AssetError.h"
#include "platform/assets/TextAsset.h"

namespace slg {
namespace {

using platform::AssetBundle;
using platform::LogType;
using platform::TextAsset;

using AssetBundleHelperTest = AssetShellFixture;

// The bundle "data" lies in both folders, so the text inside it shows which file was opened, while
// "csv" exists only as a packaged file and shows the fallback. Assets are asked for without their
// extension: "which" finds the entry "which.txt".
TEST_F(AssetBundleHelperTest, UpdateFolderCopyWinsOverThePackagedOne) {
    Packaged("data", Text("which.txt", "packaged"));
    Updated("data", Text("which.txt", "update"));
    Packaged("csv", Text("which.txt", "packaged only"));
    EXPECT_EQ(Helper().GetAB("data")->LoadAsset<TextAsset>("which")->text(), "update");
    EXPECT_EQ(Helper().GetAB("csv")->LoadAsset<TextAsset>("which")->text(), "packaged only");
}

TEST_F(AssetBundleHelperTest, InitTakesTheManifestAndLetsItsBundleGo) {
    Manifest({{"b", {"a"}}});
    // The update copy gives b the extra dependency "c", so the list checked after Init tells which
    // of the two manifests was read.
    Manifest({{"b", {"a", "c"}}}, /*inUpdate=*/true);
    Helper().Init();
    ASSERT_TRUE(Helper().manifest);
    EXPECT_EQ(Helper().manifest->GetAllDependencies("b"), (std::vector<std::string>{"a", "c"}));
    // The manifest object has to stay usable after its own platform bundle is unloaded, so the
    // helper must hold on to it.
    EXPECT_FALSE(AssetBundle::FindLoaded("Android"));
    EXPECT_EQ(Helper().dir, platform::Application::dataPath() + "!assets/");
    // The fixture starts on Android, where the folder is the data path plus "!assets/". Init has
    // to run again after the switch for the folder to follow the new platform.
    platform::Application::SetPlatform(platform::RuntimePlatform::IPhonePlayer);
    Helper().Init();
    EXPECT_EQ(Helper().dir, platform::Application::dataPath() + "/Raw/");
}

TEST_F(AssetBundleHelperTest, DependenciesLoadFirstAndOnlyOnce) {
    Manifest({{"b", {"a"}}});
    Packaged("a", Text("a.txt", "a"));
    Packaged("b", Text("b.txt", "b"));
    // Init is not called here, yet the dependency list written above must still reach GetAB.
    auto b = Helper().GetAB("b");
    ASSERT_TRUE(b);
    auto a = AssetBundle::FindLoaded("a");
    ASSERT_TRUE(a);
    // Instance ids stand in for load order: the smaller id shows that "a" was created before "b".
    EXPECT_LT(a->GetInstanceID(), b->GetInstanceID());
    EXPECT_EQ(MapNames(), (std::vector<std::string>{"a", "b"}));
    // A second request must hand out the same bundle, and the total of two below shows that "a"
    // was not opened again either.
    EXPECT_EQ(Helper().GetAB("b"), b);
    EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), 2u);
}

TEST_F(AssetBundleHelperTest, AFailedLoadIsRememberedAsNone) {
    EXPECT_FALSE(Helper().GetAB("late"));
    Packaged("late", Text("x.txt", "x"));  // appears after the first attempt: not looked at again
    EXPECT_FALSE(Helper().GetAB("late"));
    // The name stays in the map as a key with no bundle behind it. That entry is what makes the
    // second GetAB answer none although the file now exists; a retry would need the entry to go
    // first.
    EXPECT_EQ(MapNames(), (std::vector<std::string>{"late"}));
    EXPECT_FALSE(AssetBundle::FindLoaded("late"));
}

TEST_F(AssetBundleHelperTest, ScriptBundleOnlyFromTheUpdateFolder) {
    Packaged("script", Text("main.lua", "return 1"));
    EXPECT_FALSE(Helper().GetAB("script"));
    // LoadABFromCache gives none here too, but its miss must not stick: once the update copy is
    // written, the same call finds it. GetAB differs, as it remembers a failure.
    EXPECT_FALSE(Helper().LoadABFromCache("script"));
    Updated("script", Text("main.lua", "return 2"));
    EXPECT_EQ(Helper().LoadABFromCache("script")->LoadAsset<TextAsset>("main")->text(), "return 2");
}

TEST_F(AssetBundleHelperTest, ForcedUnloadTakesTheDependantsAlong) {
    Manifest({{"b", {"a"}}, {"c", {}}});
    for (const char* name : {"a", "b", "c"}) Packaged(name, Text("t.txt", name));
    // With force, unloading "a" also drops "b", which depends on it. Without force only "a" leaves
    // the map and "b" stays usable. "c" has no dependencies and survives both passes, which shows
    // that only dependants are taken along.
    for (bool force : {true, false}) {
        auto b = Helper().GetAB("b");
        auto c = Helper().GetAB("c");
        auto text = b->LoadAsset<TextAsset>("t");
        Helper().UnloadAB("a", force);
        EXPECT_FALSE(Helper().assetBundleMap.contains("a"));
        EXPECT_EQ(Helper().assetBundleMap.contains("b"), !force) << force;
        EXPECT_EQ(static_cast<bool>(b), !force) << force;
        // The text was loaded from "b" and outlives it even in the forced pass, because the force
        // flag destroys the objects of "a" but not those of its dependants.
        EXPECT_TRUE(text) << "a dependant goes without its objects";
        EXPECT_TRUE(c);
        // Empties the map so that the second pass loads its bundles again instead of meeting what
        // the first one left behind.
        Helper().CleanAB(true);
    }
}

TEST_F(AssetBundleHelperTest, UnloadDoesNothingOnTheDesktopPlayer) {
    // The fixture sets Android, where unloading does take effect, so the platform has to be
    // changed before the call.
    platform::Application::SetPlatform(platform::RuntimePlatform::Desktop);
    Packaged("a", Text("t.txt", "a"));
    auto a = Helper().GetAB("a");
    Helper().UnloadAB("a", true);
    EXPECT_TRUE(a);
    EXPECT_TRUE(Helper().assetBundleMap.contains("a"));
}

TEST_F(AssetBundleHelperTest, CleanABUnloadsEverythingAndTheNextGetLoadsAgain) {
    Manifest({{"b", {"a"}}});
    Packaged("a", Text("t.txt", "a"));
    Packaged("b", Text("t.txt", "b"));
    auto b = Helper().GetAB("b");
    auto text = b->LoadAsset<TextAsset>("t");
    Helper().CleanAB(true);
    EXPECT_FALSE(b);
    // Passing true destroys loaded objects along with their bundles, so the reference to the text
    // reads as none as well.
    EXPECT_FALSE(text);
    EXPECT_TRUE(Helper().assetBundleMap.empty());
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
    // The manifest survives the cleaning. The next GetAB needs it to know that "a" must come back
    // together with "b".
    ASSERT_TRUE(Helper().manifest);
    auto again = Helper().GetAB("b");
    ASSERT_TRUE(again);
    // The old reference reads as none, but shared() still reaches the former bundle object for its
    // id. A greater id proves a new load and not the old bundle handed out again.
    EXPECT_GT(again->GetInstanceID(), b.shared()->GetInstanceID());
    EXPECT_EQ(again->LoadAsset<TextAsset>("t")->text(), "b");
    EXPECT_TRUE(AssetBundle::FindLoaded("a"));
}

TEST_F(AssetBundleHelperTest, CheckLocalResReportsThePackagedPlatformBundle) {
    EXPECT_FALSE(Helper().CheckLocalRes());
    Manifest({});
    EXPECT_TRUE(Helper().CheckLocalRes());
    // The check has to open the platform bundle to judge it, and must not leave it loaded
    // afterwards.
    EXPECT_FALSE(AssetBundle::FindLoaded("Android"));
    // A file that exists but can't be opened as a bundle counts as absent, so presence on disk
    // alone is not enough.
    test::WriteFile(temp / "packaged/Android", std::string("damaged"));
    EXPECT_FALSE(Helper().CheckLocalRes());
    EXPECT_TRUE(Logged(LogType::Warning, "Can not find Android File"));
}

TEST_F(AssetBundleHelperTest, BrokenPackagedBundleIsNoneWithAWarning) {
    test::WriteFile(temp / "packaged/broken", std::string("not an archive"));
    test::WriteFile(temp / "packaged/data", std::string("not an archive"));
    EXPECT_FALSE(Helper().GetAB("broken"));
    EXPECT_TRUE(Logged(LogType::Warning, "Can not find Streaming AB File" + std::string("broken")));
    EXPECT_FALSE(Helper().GetAB("data"));
    // Both files are equally damaged and both give none, but "data" does so without the warning
    // that "broken" gets.
    EXPECT_FALSE(Logged(LogType::Warning, "Can not find Streaming AB File" + std::string("data")));
}

TEST_F(AssetBundleHelperTest, HostileNamesNeverReachTheFileSystem) {
    std::filesystem::create_directories(temp / "outside");
    // A real, loadable bundle outside the packaged folder: a name that got through would actually
    // load it, so the checks below can't pass just because the file is absent.
    test::WriteBundle(temp / "outside/secret", Text("s.txt", "secret"));
    for (const std::string name : {"../outside/secret", "..", "a/b", "C:secret", ""}) {
        // A refused name throws, unlike a missing or damaged bundle, which gives none. The empty
        // name is refused in the same way.
        EXPECT_THROW(Helper().GetAB(name), platform::AssetError) << name;
    }
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
    // A manifest that names a hostile dependency is refused as a whole.
    test::WriteBundle(temp / "packaged/Android",
                      {{platform::AssetBundleManifest::kEntryName,
                        test::ToBytes(R"({"bundles": {"b": {"all": ["../outside/secret"]}}})")}});
    Packaged("b", Text("b.txt", "b"));
    // Refusing the manifest doesn't block the bundle itself: "b" still loads, only without any
    // dependency list.
    EXPECT_TRUE(Helper().GetAB("b"));
    EXPECT_FALSE(Helper().manifest);
    EXPECT_FALSE(AssetBundle::FindLoaded("secret"));
    // So is a bundle with a hostile entry name.
    test::WriteFile(temp / "packaged/evil", test::ReadFile(temp / "packaged/b"));
    auto bytes = test::ReadFile(temp / "packaged/b");
    // Looks at each five-byte window for the entry name; the bound i + 5 <= size keeps the last
    // window inside the data. Replacing one byte by another leaves the name's length and all
    // offsets in the archive unchanged, so only the name itself can be the reason for the refusal.
    for (size_t i = 0; i + 5 <= bytes.size(); ++i) {
        if (std::string(bytes.begin() + static_cast<long>(i), bytes.begin() + static_cast<long>(i) + 5) ==
            "b.txt") {
            bytes[i] = '/';  // "/.txt" in both the local and the central header
        }
    }
    test::WriteFile(temp / "packaged/evil", bytes);
    EXPECT_FALSE(Helper().GetAB("evil"));
    EXPECT_TRUE(Logged(LogType::Warning, "Can not find Streaming AB File" + std::string("evil")));
}

}  // namespace
}  // namespace slg
