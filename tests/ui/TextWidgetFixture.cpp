// TextWidgetFixture: screen size, the layout cache emptied between tests, and quick builders.
#include "TextWidgetFixture.h"

#include "assets/AB.h"
#include "assets/AssetBundleHelper.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/Resources.h"
#include "platform/base/Application.h"
#include "platform/core/Singleton.h"
#include "platform/render/Display.h"
#include "platform/runtime/Screen.h"
#include "platform/ui/TextLayoutCache.h"
#include "platform/ui/events/GraphicRaycaster.h"
#include "support/AssetFiles.h"
#include "support/UiBuilders.h"

namespace slg::test {

namespace {
// Gives text tests their fonts and a fresh environment: screen size, platform, data folders,
// bundles and layout cache. Load decodes a font file, and the two font functions keep the result
// for the whole run. SetUp points the application at folders inside temp_, and Packaged writes
// bundles into one of them, so it may be called only after SetUp. TearDown releases this state
// again.
platform::AssetRef<platform::Font> Load(const std::filesystem::path& path, const char* name) {
    return platform::AssetRef<platform::Font>(platform::Font::Decode(name, ReadFile(path)));
}
}  // namespace

platform::AssetRef<platform::Font> LatinTestFont() {
    // Decoded on first use and held by the static reference until the process ends, so tests share
    // one font object.
    static const auto font = Load(LatinFontPath(), "DejaVuSans");
    return font;
}

platform::AssetRef<platform::Font> ChineseTestFont() {
    static const auto font = Load(CjkFontPath(), "wqy-microhei");
    return font;
}

void TextWidgetFixture::SetUp() {
    EngineFixture::SetUp();
    platform::Screen::SetResolution(800, 600);
    // The reset comes before the platform and paths are set, so that it cannot undo them.
    platform::Application::ResetForTests();
    platform::Application::SetPlatform(platform::RuntimePlatform::Android);
    platform::Application::SetPersistentDataPath(persistent().string());
    platform::Application::SetStreamingAssetsPath((temp_.path() / "packaged").string());
    std::filesystem::create_directories(persistent() / "update");
    std::filesystem::create_directories(temp_.path() / "packaged");
    platform::Singleton<AssetBundleHelper>::Reset();
    AB::UnloadAll();
    platform::TextLayoutCache::Shared().Clear();
    // A test may have switched the shared cache off, so clearing it is not enough.
    platform::TextLayoutCache::Shared().SetEnabled(true);
}

void TextWidgetFixture::TearDown() {
    AB::UnloadAll();
    platform::Singleton<AssetBundleHelper>::Reset();
    platform::AssetBundle::UnloadAllAssetBundles(true);
    platform::Resources::UnloadUnusedAssets();
    platform::Application::ResetForTests();
    EngineFixture::TearDown();
    // Cleared only after the engine is torn down, when no label is left to fill it again.
    platform::TextLayoutCache::Shared().Clear();
    platform::Screen::ResetForTests();
    platform::Display::ResetForTests();
}

void TextWidgetFixture::Packaged(const std::string& bundle, const Entries& entries) {
    WriteBundle(temp_.path() / "packaged" / bundle, entries);
}

platform::Canvas* TextWidgetFixture::MakeCanvas(const std::string& name) {
    return MakeUiCanvas(name);
}

platform::RectTransform* TextWidgetFixture::MakeRect(const std::string& name, platform::Transform* parent,
                                                     platform::Vector2 size, platform::Vector2 position) {
    return MakeUiRect(name, parent, size, position);
}

}  // namespace slg::test
