// The bundle loader's test routine: the packaged "hero.th" fetched from a local folder or from a web
// address on 127.0.0.1, opened with its manifest and assets over frames, and the failures it logs.
#include <gtest/gtest.h>

#include <thread>

#include "AssetShellFixture.h"
#include "platform/assets/TextAsset.h"
#include "platform/runtime/CoroutineScheduler.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/scene/SceneObject.h"
#include "support/LocalServices.h"

namespace slg {
namespace {

class LoadAssetTest : public AssetShellFixture {
  protected:
    test::Bytes HeroBundle() {
        platform::AssetBundleManifest manifest;
        manifest.SetBundle("hero.th", {}, {});
        const auto path = temp / "hero-source.th";
        test::WriteBundle(path, {{platform::AssetBundleManifest::kEntryName, manifest.Encode()},
                                 {"Hero_Names.txt", test::ToBytes("Archer,Knight")}});
        return test::ReadFile(path);
    }
    // Runs the routine on a behaviour, stepping frames (and the network's hand-over to the main
    // thread) until it has finished or a real second has passed.
    void RunLoadAsset() {
        auto* host = platform::SceneObject::Create("tester")->AddComponent<platform::MonoBehaviour>();
        const auto handle = host->StartCoroutine("LoadAsset", Helper().LoadAsset());
        for (int i = 0; i < 200 && platform::CoroutineScheduler::IsRunning(handle); ++i) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_FALSE(platform::CoroutineScheduler::IsRunning(handle));
    }
    bool SaidHi() const { return Logged(platform::LogType::Log, "hi"); }
};

TEST_F(LoadAssetTest, FromThePackagedFolder) {
    platform::Application::SetPlatform(platform::RuntimePlatform::Desktop);
    Helper().Init();
    test::WriteFile(temp / "packaged/hero.th", HeroBundle());
    RunLoadAsset();
    EXPECT_TRUE(SaidHi());
    auto bundle = platform::AssetBundle::FindLoaded("hero.th");
    ASSERT_TRUE(bundle);
    EXPECT_TRUE(bundle->LoadAsset<platform::TextAsset>("Hero_Names.txt"));
}

TEST_F(LoadAssetTest, FromAWebAddress) {
    test::LocalServices services;
    services.WriteFile("packaged/hero.th", [&] {
        const auto bytes = HeroBundle();
        return std::string(bytes.begin(), bytes.end());
    }());
    Helper().dir = services.Url("/packaged");
    RunLoadAsset();
    EXPECT_TRUE(SaidHi());
    EXPECT_TRUE(platform::AssetBundle::FindLoaded("hero.th"));
}

TEST_F(LoadAssetTest, MissingOrBrokenBundlesAreWarnings) {
    platform::Application::SetPlatform(platform::RuntimePlatform::Desktop);
    Helper().Init();
    RunLoadAsset();
    EXPECT_FALSE(SaidHi());
    test::WriteFile(temp / "packaged/hero.th", test::ToBytes("not a zip"));
    RunLoadAsset();
    EXPECT_FALSE(SaidHi());
    int warnings = 0;
    for (const auto& [type, message] : logs)
        if (type == platform::LogType::Warning && message.starts_with("LoadAsset: ")) ++warnings;
    EXPECT_EQ(warnings, 2);

    test::LocalServices services;
    Helper().dir = services.Url("/nowhere/");
    RunLoadAsset();
    EXPECT_FALSE(SaidHi());
}

}  // namespace
}  // namespace slg
