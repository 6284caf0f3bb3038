// MapUnitsFixture: folders, Lua host and unit registries for each test.
#include "MapUnitsFixture.h"

#include "assets/AB.h"
#include "assets/AssetBundleHelper.h"
#include "luahost/LuaInitGlobal.h"
#include "mapunits/UpdateAtkEftHelper.h"
#include "mapunits/UpdateHelper.h"
#include "mapunits/UpdateTeamPosHelper.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/Resources.h"
#include "platform/base/Application.h"
#include "platform/base/Time.h"
#include "platform/core/Singleton.h"
#include "platform/physics/NavMesh.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/Transform.h"
#include "platform/tween/DOTween.h"

namespace slg::test {

// These registries and settings are process-wide and outlive a fixture object, so they are cleared
// both before and after each test. The script bundle name goes back to "script", the name under
// which Scripts() writes its file.
void MapUnitsFixture::ResetRegistries() {
    UpdateHelper::Instance().Clear();
    UpdateTeamPosHelper::Instance().Clear();
    UpdateAtkEftHelper::Instance().Clear();
    platform::NavMesh::Clear();
    AB::UnloadAll();
    platform::Singleton<AssetBundleHelper>::Reset();
    LuaInitGlobal::STR_AB_SCRIPT_NAME = "script";
}

void MapUnitsFixture::SetUp() {
    EngineFixture::SetUp();
    // The reset comes before the two paths are set, so that they are applied to a fresh
    // application state. Both folders lie inside this test's temporary folder.
    platform::Application::ResetForTests();
    platform::Application::SetPersistentDataPath((temp_.path() / "data").string());
    platform::Application::SetStreamingAssetsPath((temp_.path() / "packaged").string());
    std::filesystem::create_directories(temp_.path() / "data/update");
    std::filesystem::create_directories(temp_.path() / "packaged");
    ResetRegistries();
    // Frames of half a second are the cases worked by hand; longer gaps are pauses and clamp.
    platform::Time::SetMaximumDeltaTime(1.0f);
    // Dropping the current environment first makes luaEnv() supply a new one, so globals from an
    // earlier test are not seen.
    LuaBehaviour::SetLuaEnv(nullptr);
    state_ = LuaBehaviour::luaEnv();
    // The unit scripts append with seen[#seen + 1], which fails on nil, so the table must exist
    // before any of them reports.
    state_->DoString("seen = {}");
}

void MapUnitsFixture::TearDown() {
    // The engine is reset while the registries and the Lua state still exist, and the state is let
    // go before the bundles its scripts came from are unloaded.
    platform::Engine::ResetForTests();
    platform::DOTween::KillAll(false);
    ResetRegistries();
    state_.reset();
    LuaBehaviour::SetLuaEnv(nullptr);
    platform::AssetBundle::UnloadAllAssetBundles(true);
    platform::Resources::UnloadUnusedAssets();
    platform::Application::ResetForTests();
    EngineFixture::TearDown();
}

void MapUnitsFixture::Scripts(const std::map<std::string, std::string>& sources) {
    std::map<std::string, Bytes> entries;
    for (const auto& [name, text] : sources) entries.emplace(name, ToBytes(text));
    WriteBundle(temp_.path() / "data/update/script", entries);
}

void MapUnitsFixture::Packaged(const std::string& bundle, const std::map<std::string, Bytes>& entries) {
    WriteBundle(temp_.path() / "packaged" / bundle, entries);
}

// Returns the reports in the order the scripts made them, as long as they append at the end of the
// list.
std::vector<std::string> MapUnitsFixture::Seen() const {
    std::vector<std::string> out;
    const platform::Value seen = state_->GetGlobal("seen");
    for (const auto& v : seen.AsList()) out.push_back(v.AsString());
    return out;
}

platform::SceneObject* MapUnitsFixture::Child(const std::string& name, platform::SceneObject* parent) {
    platform::SceneObject* child = platform::SceneObject::Create(name);
    // The false keeps the child's local values instead of its world position, so it lands on the
    // parent even when the parent has been moved.
    child->transform()->SetParent(parent->transform(), false);
    return child;
}

void MapUnitsFixture::ClearSeen() {
    // A new table replaces the old one. Scripts must therefore look up the global on each report;
    // one that kept the table in a local would go on filling the old list.
    state_->DoString("seen = {}");
}

void MapUnitsFixture::UnitFrame(double seconds) {
    // The engine frame sets this frame's time before the three registries run, and they run in a
    // fixed order.
    Step(seconds);
    UpdateHelper::Instance().Update();
    UpdateTeamPosHelper::Instance().Update();
    UpdateAtkEftHelper::Instance().Update();
}

}  // namespace slg::test
