// WorldmapFixture: a stepped engine whose packaged folder holds the generated kingdom's bundles
// ("csvmap" tables and "pf" tree templates), and helpers for small table folders of a test's own.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "assets/AB.h"
#include "assets/AssetBundleHelper.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/Resources.h"
#include "platform/base/Application.h"
#include "platform/core/Singleton.h"
#include "shell/config/FolderTableSource.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"
#include "worldmap/CSVLodMap.h"
#include "worldmap/TreesMgr.h"

namespace slg::test {

// Gives each test a freshly stepped engine set to the desktop platform, with saved data in a
// temporary folder and packaged data from the generated kingdom. ResetWorld runs at both ends, so
// neither leftovers from an earlier test nor this one's own state leak across. A derived fixture
// that overrides SetUp or TearDown must call the base version.
class WorldmapFixture : public EngineFixture {
  protected:
    static std::filesystem::path Generated() {
        return std::filesystem::path(SLG_TEST_BINARY_DIR) / "worldmap";
    }

    void SetUp() override {
        EngineFixture::SetUp();
        platform::Application::ResetForTests();
        platform::Application::SetPlatform(platform::RuntimePlatform::Desktop);
        platform::Application::SetPersistentDataPath((temp_.path() / "data").string());
        platform::Application::SetStreamingAssetsPath((Generated() / "packaged").string());
        std::filesystem::create_directories(temp_.path() / "data/update");
        ResetWorld();
    }
    void TearDown() override {
        ResetWorld();
        platform::Application::ResetForTests();
        EngineFixture::TearDown();
    }
    // Managers go before the bundles, and unused assets are collected last, once the managers'
    // references have been dropped.
    void ResetWorld() {
        platform::Singleton<TreesMgr>::Reset();
        platform::Singleton<CSVLodMap>::Reset();
        // The header index is static, so resetting the singleton does not empty it.
        CSVLodMap::IndexHeader.clear();
        AB::UnloadAll();
        platform::Singleton<AssetBundleHelper>::Reset();
        platform::AssetBundle::UnloadAllAssetBundles(true);
        platform::Resources::UnloadUnusedAssets();
    }

    // Writes "<temp>/tables/csvmap/<name>.csv" and makes the loader read that folder.
    void Table(const std::string& name, const std::string& text) {
        const auto folder = temp_.path() / "tables" / "csvmap";
        std::filesystem::create_directories(folder);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a loader can read it. Binary mode keeps the text's line endings
        // exactly as given.
        std::ofstream(folder / (name + ".csv"), std::ios::binary) << text;
        CSVLodMap::Instance().SetTextSource(FolderTableSource(temp_.path() / "tables"));
    }

    TempDir temp_;
};

}  // namespace slg::test
