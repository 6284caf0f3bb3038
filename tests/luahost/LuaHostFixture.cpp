// LuaHostFixture: folders, store and Lua host state for each test.
#include "LuaHostFixture.h"

#include "assets/AB.h"
#include "assets/AssetBundleHelper.h"
#include "luahost/GlobalClass.h"
#include "luahost/LuaBehaviour.h"
#include "luahost/LuaHelp.h"
#include "luahost/LuaInitGlobal.h"
#include "luahost/NoticeMsg.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/Resources.h"
#include "platform/base/Application.h"
#include "platform/core/Singleton.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/tween/DOTween.h"

namespace slg::test {

// Gives each Lua host test an engine with its own data and packaged folders, and puts everything
// back afterwards. SetUp and TearDown both run ResetLuaHost, because the values it restores are
// static and would otherwise carry over into the next test. Tests fill the two folders through
// Updated and Packaged, and Scripts turns source text into the byte entries those take.
void LuaHostFixture::ResetLuaHost() {
    LuaInitGlobal::ClearNativeRef();
    LuaBehaviour::SetLuaEnv(nullptr);
    LuaBehaviour::IsAddLib = false;
    LuaBehaviour::lastGCTime = 0.0f;
    // InitLua(false) does nothing while this is true, so a leftover true would leave the next test
    // without a main chunk.
    LuaInitGlobal::isInit = false;
    // InitLua switches this to "script_luac" when "script" has no LuaMain and does not switch it
    // back.
    LuaInitGlobal::STR_AB_SCRIPT_NAME = "script";
    LuaInitGlobal::sn.reset();
    LuaHelp::sChangeScene = "StartScene";
    NoticeMsg::ResetForTests();
    platform::Singleton<GlobalClass>::Reset();
}

void LuaHostFixture::SetUp() {
    EngineFixture::SetUp();
    platform::Application::ResetForTests();
    platform::Application::SetPersistentDataPath((temp_ / "data").string());
    platform::Application::SetStreamingAssetsPath((temp_ / "packaged").string());
    std::filesystem::create_directories(temp_ / "data/update");
    std::filesystem::create_directories(temp_ / "packaged");
    platform::PlayerPrefs::Close();
    platform::Singleton<AssetBundleHelper>::Reset();
    AB::listPfAB.clear();
    AB::UnloadAll();
    ResetLuaHost();
}

void LuaHostFixture::TearDown() {
    // Objects go first: their behaviours release script functions into the state while it is open.
    platform::Engine::ResetForTests();
    ResetLuaHost();
    // False stops tweens where they are instead of moving them to their end values.
    platform::DOTween::KillAll(false);
    AB::UnloadAll();
    platform::Singleton<AssetBundleHelper>::Reset();
    platform::AssetBundle::UnloadAllAssetBundles(true);
    platform::Resources::UnloadUnusedAssets();
    platform::PlayerPrefs::Close();
    platform::Application::ResetForTests();
    EngineFixture::TearDown();
}

void LuaHostFixture::Updated(const std::string& bundle, const std::map<std::string, Bytes>& entries) {
    WriteBundle(temp_ / "data/update" / bundle, entries);
}

void LuaHostFixture::Packaged(const std::string& bundle, const std::map<std::string, Bytes>& entries) {
    WriteBundle(temp_ / "packaged" / bundle, entries);
}

std::map<std::string, Bytes> LuaHostFixture::Scripts(const std::map<std::string, std::string>& sources) {
    std::map<std::string, Bytes> entries;
    // Names are kept as given, so callers must add the ".lua" ending themselves.
    for (const auto& [name, text] : sources) entries.emplace(name, ToBytes(text));
    return entries;
}

}  // namespace slg::test
