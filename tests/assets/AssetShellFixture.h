// AssetShellFixture: a persistent data folder and a packaged folder with bundles, for the loader and facade.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/AB.h"
#include "assets/AssetBundleHelper.h"
#include "platform/assets/AssetBundleManifest.h"
#include "platform/assets/Resources.h"
#include "platform/base/Application.h"
#include "platform/base/Log.h"
#include "platform/core/Singleton.h"
#include "support/AssetFiles.h"
#include "support/EngineFixture.h"

namespace slg {

// Each test starts on Android with two empty bundle folders and a new helper. It fills the folders
// through Packaged, Updated or Manifest and then asks Helper() for bundles, while the messages
// logged meanwhile collect in logs for Logged to search.
class AssetShellFixture : public test::EngineFixture {
  protected:
    using Entries = std::map<std::string, test::Bytes>;

    void SetUp() override {
        test::EngineFixture::SetUp();
        // The reset comes before the platform and the two paths are set, so that these values are
        // the ones in force during the test.
        platform::Application::ResetForTests();
        platform::Application::SetPlatform(platform::RuntimePlatform::Android);
        platform::Application::SetPersistentDataPath((temp / "data").string());
        platform::Application::SetStreamingAssetsPath((temp / "packaged").string());
        std::filesystem::create_directories(temp / "data/update");
        std::filesystem::create_directories(temp / "packaged");
        // The helper and the facade's lists are global and outlive a fixture, so they are cleared
        // here as well as in TearDown. A test then doesn't depend on what ran before it in the
        // same process.
        platform::Singleton<AssetBundleHelper>::Reset();
        AB::listPfAB.clear();
        AB::UnloadAll();
        logId = platform::Log::Subscribe(
            [this](const std::string& message, const std::string&, platform::LogType type) {
                logs.push_back({type, message});
            });
    }

    void TearDown() override {
        // The handler captures this and writes to logs, so it must be gone before the fixture is
        // destroyed. Doing it first also keeps messages of the cleanup out of logs.
        platform::Log::Unsubscribe(logId);
        AB::UnloadAll();
        platform::Singleton<AssetBundleHelper>::Reset();
        platform::AssetBundle::UnloadAllAssetBundles(true);
        platform::Resources::UnloadUnusedAssets();
        platform::Application::ResetForTests();
        test::EngineFixture::TearDown();
    }

    // Fetches the instance anew on each call. A stored reference would not follow a Reset of the
    // singleton.
    AssetBundleHelper& Helper() { return platform::Singleton<AssetBundleHelper>::Instance(); }

    void Packaged(const std::string& bundle, const Entries& entries) {
        test::WriteBundle(temp / "packaged" / bundle, entries);
    }
    void Updated(const std::string& bundle, const Entries& entries) {
        test::WriteBundle(temp / "data/update" / bundle, entries);
    }
    static Entries Text(const std::string& name, const std::string& text) {
        return {{name, test::ToBytes(text)}};
    }

    // The platform bundle with `all` as every bundle's full dependency list (direct = all here).
    void Manifest(const std::map<std::string, std::vector<std::string>>& all, bool inUpdate = false) {
        platform::AssetBundleManifest manifest;
        for (const auto& [bundle, dependencies] : all) {
            for (const auto& dependency : dependencies) {
                // A dependency without a key of its own is registered with empty lists, so {"b",
                // {"a"}} yields a manifest that knows both "b" and "a". One that has its own key
                // is skipped here, as the outer loop registers it with its real list.
                if (!all.contains(dependency)) manifest.SetBundle(dependency, {}, {});
            }
            manifest.SetBundle(bundle, dependencies, dependencies);
        }
        const Entries entries = {{platform::AssetBundleManifest::kEntryName, manifest.Encode()}};
        // The bundle is named after the platform chosen in SetUp; a test that changes the platform
        // can't rely on this file.
        inUpdate ? Updated("Android", entries) : Packaged("Android", entries);
    }

    // Compares the whole message, not a part of it, so the expected text must be complete.
    bool Logged(platform::LogType type, const std::string& text) const {
        for (const auto& [logType, message] : logs) {
            if (logType == type && message == text) return true;
        }
        return false;
    }

    // Names whose load failed are included, because they stay in the map without a bundle.
    std::vector<std::string> MapNames() {
        std::vector<std::string> names;
        for (const auto& [name, bundle] : Helper().assetBundleMap) names.push_back(name);
        return names;
    }

    test::TempFolder temp;
    std::vector<std::pair<platform::LogType, std::string>> logs;
    platform::Log::HandlerId logId = 0;
};

}  // namespace slg
