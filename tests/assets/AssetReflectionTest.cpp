// The facade, the loader and the asset types through the reflection registry, the way scripts call them.
#include "AssetShellFixture.h"
#include "platform/assets/Material.h"
#include "platform/reflect/Reflect.h"

namespace slg {
namespace {

using platform::Reflect;
using platform::Value;

using AssetReflectionTest = AssetShellFixture;

// Throws on an unregistered name instead of passing a null pointer on, so the test stops with the
// name of the missing class in its message.
const platform::ClassInfo& Class(const char* name) {
    const platform::ClassInfo* info = Reflect::FindClass(name);
    if (info == nullptr) throw std::runtime_error(std::string("class not registered: ") + name);
    return *info;
}

TEST_F(AssetReflectionTest, ScriptsFetchAssetsAndReadThem) {
    Packaged("data", {{"notes.txt", test::ToBytes("hello")}});
    // The two entries differ only in case and extension. Asking for "icon" as a texture and "Icon"
    // as a material must each reach the right one.
    Packaged("common",
             {{"icon.png", test::SolidPng(8, 4, 0x112233FFu)},
              {"Icon.mat", test::ToBytes(R"({"shader": "UI/Default", "floats": {"_Alpha": 0.5}})")}});
    const std::vector<Value> textArgs{Value(std::string("data")), Value(std::string("notes"))};
    Value text = Class("AB").InvokeStatic("GetAssetText", textArgs);
    ASSERT_NE(text.AsObject(), nullptr);
    EXPECT_EQ(Class("TextAsset").Get(text, "text").AsString(), "hello");
    // The name is read through the class "Object" on a value that holds a text asset, so members
    // of the base have to work on derived objects. The extension is not part of the name.
    EXPECT_EQ(Class("Object").Get(text, "name").AsString(), "notes");

    const std::vector<Value> textureArgs{Value(std::string("common")), Value(std::string("icon"))};
    Value texture = Class("AB").InvokeStatic("GetAssetTexture", textureArgs);
    EXPECT_EQ(Class("Texture2D").Get(texture, "width").AsInt(), 8);
    const std::vector<Value> materialArgs{Value(std::string("common")), Value(std::string("Icon"))};
    Value material = Class("AB").InvokeStatic("GetAssetMaterial", materialArgs);
    const std::vector<Value> getAlpha{Value(std::string("_Alpha"))};
    EXPECT_DOUBLE_EQ(Class("Material").Invoke(material, "GetFloat", getAlpha).AsDouble(), 0.5);
    // An asset handed back in is held again: the material keeps the texture.
    Class("Material").Set(material, "mainTexture", texture);
    // Steps out of the registry to look at the C++ object behind the value. The cast gives null if
    // the value holds another type, which the next check catches before it is used.
    auto* nativeMaterial = dynamic_cast<platform::Material*>(material.AsObject());
    ASSERT_NE(nativeMaterial, nullptr);
    EXPECT_EQ(nativeMaterial->mainTexture()->width(), 8);

    // A bundle that can't be found comes back to the script as nil and not as an exception.
    EXPECT_TRUE(Class("AB")
                    .InvokeStatic("GetAssetTPSpriteList",
                                  std::vector<Value>{Value(std::string("missing")), Value(std::string("x"))})
                    .isNil());
    const std::vector<Value> bundleArgs{Value(std::string("data"))};
    Value bundle = Class("AssetBundleHelper").InvokeStatic("GetAB", bundleArgs);
    EXPECT_EQ(Class("AssetBundle").Invoke(bundle, "GetAllAssetNames").AsList().size(), 1u);
    // The keys are "data", "common" and "missing", since the failed request above left an entry
    // too.
    EXPECT_EQ(Class("AssetBundleHelper").GetStatic("assetBundleMap").AsMap().size(),
              3u);  // "missing" as none
    Class("AssetBundleHelper").InvokeStatic("CleanAB", std::vector<Value>{Value(true)});
    // Unloaded with its objects and held by nothing: the script's reference reads as none.
    EXPECT_EQ(text.AsObject(), nullptr);
}

}  // namespace
}  // namespace slg
