// The demo content as the build packed it: every bundle the manifest lists is there, matches its
// digest and size, and every entry loads (templates and scenes through the template reader).
#include <gtest/gtest.h>

#include <fstream>

#include "platform/assets/AssetBundle.h"
#include "platform/assets/AssetBundleManifest.h"
#include "platform/assets/AssetDecoder.h"
#include "platform/assets/AssetJson.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneAsset.h"
#include "platform/assets/ScriptableObjectRegistry.h"
#include "platform/assets/build/BundlePacker.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateReader.h"
#include "support/AssetFiles.h"
#include "support/EngineFixture.h"

namespace slg {
namespace {

namespace fs = std::filesystem;
using platform::AssetBundle;
using platform::AssetDecoder;

using DemoContentTest = test::EngineFixture;

TEST_F(DemoContentTest, PackedDemoBundlesAllLoad) {
    for (const std::string layout : {"packaged", "server/StandaloneWindows"}) {
        const fs::path folder = fs::path(SLG_TEST_BINARY_DIR) / "demo" / layout;
        std::ifstream list(folder / "md5List.txt");
        ASSERT_TRUE(list) << folder;
        std::string line;
        size_t bundles = 0;
        while (std::getline(list, line)) {
            // Each line reads name=digest=size and is cut at its first and last equals sign. With
            // "hero.th=ab12=345", a is 7 and b is 12: the name is the first 7 characters, the
            // digest the 12 - 7 - 1 = 4 characters from 8, and the size what follows from 13.
            const auto a = line.find('='), b = line.rfind('=');
            const std::string name = line.substr(0, a);
            const auto bytes = test::ReadFile(folder / name);
            EXPECT_EQ(platform::BundlePacker::FileMd5(bytes), line.substr(a + 1, b - a - 1)) << name;
            EXPECT_EQ(std::to_string(bytes.size()), line.substr(b + 1)) << name;
            ++bundles;
        }
        // An empty or shortened list would pass the loop above with little or nothing checked, so
        // a minimum is required.
        EXPECT_GE(bundles, 6u);
        auto manifestBundle = AssetBundle::LoadFromFile((folder / "StandaloneWindows").string());
        auto manifest = manifestBundle->LoadAsset<platform::AssetBundleManifest>("AssetBundleManifest");
        ASSERT_TRUE(manifest);
        // Passing false lets the bundle go but keeps the manifest object, which the loops below
        // still read.
        manifestBundle->Unload(false);
        for (const auto& name : manifest->GetAllAssetBundles()) {
            for (const auto& dependency : manifest->GetAllDependencies(name)) {
                // Bundles can share a dependency, so one that is already loaded is left as it is
                // and not opened a second time.
                if (!AssetBundle::FindLoaded(dependency))
                    AssetBundle::LoadFromFile((folder / dependency).string());
            }
            // The bundle may already be open as a dependency of an earlier one in the list.
            auto bundle = AssetBundle::FindLoaded(name);
            if (!bundle) bundle = AssetBundle::LoadFromFile((folder / name).string());
            ASSERT_TRUE(bundle) << name;
            for (const auto& entry : bundle->GetAllAssetNames()) {
                if (AssetDecoder::KindOf(entry) == AssetDecoder::Kind::Settings) {
                    // Settings classes belong to the game's code; only their outline is the demo's.
                    auto document = platform::AssetJson::ParseObject(bundle->ReadEntryBytes(entry), entry);
                    // Such an entry is not loaded as an object; it only has to parse as JSON and
                    // name its type.
                    EXPECT_FALSE(platform::AssetJson::RequireString(document, "type", entry).empty());
                    continue;
                }
                EXPECT_NO_THROW(bundle->LoadEntry(entry)) << name << "/" << entry;
                if (AssetDecoder::KindOf(entry) == AssetDecoder::Kind::Scene) {
                    // Loading the entry doesn't show that the scene can be built, so its text is
                    // also run through the template reader, which creates real objects.
                    const auto bytes = bundle->ReadEntryBytes(entry);
                    auto roots =
                        platform::TemplateReader::ReadScene(std::string(bytes.begin(), bytes.end()), entry);
                    EXPECT_FALSE(roots.empty()) << entry;
                    // The roots are destroyed at once, not at the end of a frame, so the objects
                    // of one scene are gone before the next is read.
                    for (auto* root : roots) platform::Object::DestroyImmediate(root);
                }
            }
        }
        // Both layouts contain a bundle "StandaloneWindows", and FindLoaded goes by name alone. If
        // bundles of the first layout stayed open, the second pass would find those under the same
        // names and never open its own files.
        AssetBundle::UnloadAllAssetBundles(true);
        platform::Resources::UnloadUnusedAssets();
    }
}

}  // namespace
}  // namespace slg
