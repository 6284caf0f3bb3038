// Templates and scenes from bundles: instantiating templates, and bundle scenes offered to the scene
// manager for exactly as long as their bundle is loaded.
#include <gtest/gtest.h>

#include "platform/assets/AssetBundle.h"
#include "platform/assets/Resources.h"
#include "platform/assets/TemplateAsset.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "support/AssetFiles.h"
#include "support/EngineFixture.h"

namespace slg::platform {
namespace {

using test::ToBytes;

// Checks templates and scenes from the moment their bundle is loaded until after it is unloaded.
// Load() writes an archive and opens it; the tests then instantiate a template into the active
// scene, or load a scene by name through SceneManager, and run frames with Step(). Unloading must
// take away what belongs to the bundle, which is template trees and scene names, and leave the
// instances in the scene alone.
class BundleTemplatesTest : public test::EngineFixture {
  protected:
    void TearDown() override {
        // Bundles go first, while the engine fixture is still up, because unloading destroys
        // template trees and withdraws scenes from the scene manager.
        AssetBundle::UnloadAllAssetBundles(true);
        Resources::UnloadUnusedAssets();
        test::EngineFixture::TearDown();
    }

    AssetRef<AssetBundle> Load(const std::string& name, const std::map<std::string, test::Bytes>& entries) {
        test::WriteBundle(folder / name, entries);
        return AssetBundle::LoadFromFile((folder / name).string());
    }

    test::TempFolder folder;
};

TEST_F(BundleTemplatesTest, TemplatesInstantiateAndCopiesOutliveTheirBundle) {
    auto bundle =
        Load("pf", {{"Dialog.prefab", ToBytes(R"({"name": "Dialog", "transform": {"type": "RectTransform"},
        "children": [{"name": "Title"}, {"name": "Body", "active": false}]})")},
                    {"Broken.prefab", ToBytes(R"({"name": "Broken", "unknownKey": 1})")}});
    auto dialog = bundle->LoadAsset<TemplateAsset>("Dialog");
    ASSERT_TRUE(dialog);
    ASSERT_NE(dialog->root(), nullptr);
    EXPECT_EQ(dialog->root()->scene(), nullptr);  // template content stays out of the scene
    SceneObject* copy = dialog->Instantiate();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->scene(), &SceneManager::GetActiveScene());
    EXPECT_EQ(copy->transform()->childCount(), 2);
    // Body is the second child; its inactive state has to carry over from the template to the
    // copy.
    EXPECT_FALSE(copy->transform()->GetChild(1)->gameObject()->activeSelf());
    // An unknown key makes this one template none, while the bundle and its other template stay
    // usable.
    EXPECT_FALSE(bundle->LoadAsset<TemplateAsset>("Broken"));

    // Taken before the unload, because a Ref turns false when its object is destroyed and a raw
    // pointer could not tell.
    Ref<SceneObject> content(dialog->root());
    Ref<SceneObject> live(copy);
    bundle->Unload(true);
    EXPECT_FALSE(dialog);
    EXPECT_FALSE(content);  // the template's own tree goes with it
    EXPECT_TRUE(live);      // instances belong to the scene
    // The instance must also survive a whole frame after the unload, not just the call itself.
    Step();
    EXPECT_TRUE(live);
}

TEST_F(BundleTemplatesTest, BundleScenesLoadByNameWhileTheBundleIsLoaded) {
    auto bundle = Load("loginscene", {{"LoginScene.scene", ToBytes(R"({"name": "LoginScene",
        "objects": [{"name": "LoginRoot", "children": [{"name": "Button"}]}]})")}});
    EXPECT_EQ(bundle->GetAllScenePaths(), (std::vector<std::string>{"LoginScene.scene"}));
    // The scene manager knows the scene by its entry name without the extension.
    ASSERT_TRUE(SceneManager::HasScene("LoginScene"));
    SceneManager::LoadScene("LoginScene");
    Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "LoginScene");
    ASSERT_NE(SceneObject::Find("LoginRoot"), nullptr);
    EXPECT_NE(SceneObject::Find("LoginRoot/Button"), nullptr);

    bundle->Unload(false);
    // A scene name is withdrawn even by Unload(false), which otherwise leaves loaded objects in
    // place.
    EXPECT_FALSE(SceneManager::HasScene("LoginScene"));
    EXPECT_THROW(SceneManager::LoadScene("LoginScene"), SceneLoadError);
}

TEST_F(BundleTemplatesTest, ASceneInTwoBundlesStaysLoadableUntilBothAreGone) {
    const std::string scene = R"({"objects": [{"name": "FromA"}]})";
    auto a = Load("a", {{"Shared.scene", ToBytes(scene)}});
    auto b = Load("b", {{"Shared.scene", ToBytes(R"({"objects": [{"name": "FromB"}]})")}});
    // The bundle loaded last is the one removed, so the name has to lead back to the content of a,
    // as FromA shows below.
    b->Unload(true);
    ASSERT_TRUE(SceneManager::HasScene("Shared"));
    SceneManager::LoadScene("Shared");
    Step();
    EXPECT_NE(SceneObject::Find("FromA"), nullptr);
    a->Unload(true);
    EXPECT_FALSE(SceneManager::HasScene("Shared"));
}

}  // namespace
}  // namespace slg::platform
