// StartupWorld: folder, store, clock and process-value set-up and tear-down for start-up tests.
#include "support/StartupWorld.h"

#include <filesystem>

#include "assets/AB.h"
#include "assets/AssetBundleHelper.h"
#include "luahost/LuaBehaviour.h"
#include "luahost/LuaHelp.h"
#include "luahost/LuaInitGlobal.h"
#include "luahost/NoticeMsg.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/Resources.h"
#include "platform/core/Singleton.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/runtime/Screen.h"
#include "platform/sdk/NativeSdk.h"
#include "shell/HUD.h"
#include "startup/IosHelper.h"
#include "startup/LD.h"
#include "startup/OutLog.h"
#include "startup/Para.h"
#include "startup/SDKData.h"
#include "startup/StartScene.h"
#include "startup/StartupSettings.h"

namespace slg::test {

using namespace slg::platform;

// Builds an isolated environment for a start-up test and takes it down again. The constructor
// first clears engine and application state, then creates the folders, points the application at
// them, installs the clock and default settings, and resets the process-wide values. The log
// subscription comes last, so lines_ holds what the test causes and not the set-up's own messages.
// Because that state is process-wide, two of these objects must not be alive at once.
StartupWorld::StartupWorld(RuntimePlatform platform)
    : clock_(std::make_shared<ManualClock>(1'700'000'000'000)) {
    Engine::ResetForTests();
    Application::ResetForTests();
    PlayerPrefs::Close();
    std::filesystem::create_directories(folder_.Path() / "persistent");
    std::filesystem::create_directories(folder_.Path() / "packaged");
    Application::SetPersistentDataPath(PersistentPath());
    Application::SetStreamingAssetsPath(PackagedPath());
    Application::SetPlatform(platform);
    Clock::Install(clock_);
    StartupSettings::InstallDefaults();
    NativeSdk::Reset();
    ResetProcessValues();
    // The hand-over to the game starts the scripts: a packaged main script that does nothing more
    // (packaged scripts live in "script_luac"; "script" comes only with a download).
    PackagedBundle(
        "script_luac",
        {{"LuaMain.lua",
          ToBytes("LuaMain = {} function LuaMain:new(o) return setmetatable(o or {}, {__index = self}) end "
                  "function LuaMain:LoadPB() end function LuaMain:LoadManager() end")}});
    logHandler_ =
        Log::Subscribe([this](const std::string& message, const std::string& stackTrace, LogType type) {
            std::lock_guard lock(linesMutex_);
            lines_.push_back({message, stackTrace, type});
        });
}

StartupWorld::~StartupWorld() {
    // The handler captures this and locks linesMutex_, so it has to go before any member is
    // destroyed. Lines logged by the rest of the tear-down are therefore not recorded.
    Log::Unsubscribe(logHandler_);
    Engine::ResetForTests();
    // folder_ is destroyed after this body has run, so the store is closed while the temporary
    // folders still exist.
    PlayerPrefs::Close();
    ResetProcessValues();
    NativeSdk::Reset();
    StartupSettings::InstallDefaults();
    Clock::InstallReal();
    Application::ResetForTests();
}

std::string StartupWorld::PersistentPath() const {
    return (folder_.Path() / "persistent").string();
}

std::string StartupWorld::PackagedPath() const {
    return (folder_.Path() / "packaged").string();
}

void StartupWorld::SetPackagedVersion(const std::string& version) const {
    // Write truncates, so a second call replaces the version instead of adding to it.
    folder_.Write("packaged/version.txt", version);
}

std::vector<LogLine> StartupWorld::Lines() const {
    std::lock_guard lock(linesMutex_);
    // The copy is made while the lock is held, so callers can walk it while other threads go on
    // logging.
    return lines_;
}

void StartupWorld::ClearLines() {
    std::lock_guard lock(linesMutex_);
    lines_.clear();
}

bool StartupWorld::Logged(const std::string& message) const {
    for (const auto& line : Lines()) {
        // The whole message has to match; CountContaining is the one for parts.
        if (line.message == message) return true;
    }
    return false;
}

int StartupWorld::CountContaining(const std::string& part) const {
    int count = 0;
    for (const auto& line : Lines()) {
        // A line counts once even if the part occurs in it twice, and an empty part matches each
        // line.
        if (line.message.find(part) != std::string::npos) ++count;
    }
    return count;
}

void StartupWorld::PackagedBundle(const std::string& name,
                                  const std::map<std::string, Bytes>& entries) const {
    WriteBundle(folder_.Path() / "packaged" / name, entries);
}

// Runs in both the constructor and the destructor, so a test neither inherits values from an
// earlier one nor leaves its own behind. A new process-wide start-up value needs its reset added
// here.
void StartupWorld::ResetProcessValues() {
    StartScene::ResetForTests();
    LuaInitGlobal::ResetForTests();
    LuaBehaviour::ResetForTests();
    NoticeMsg::ResetForTests();
    Screen::ResetForTests();
    Log::SetFilter(LogType::Log);
    AB::ResetForTests();
    platform::Singleton<AssetBundleHelper>::Reset();
    platform::AssetBundle::UnloadAllAssetBundles(true);
    platform::Resources::UnloadUnusedAssets();
    Para::ResetForTests();
    SDKData::ResetForTests();
    LuaHelp::ResetForTests();
    IosHelper::ResetForTests();
    HUD::ResetForTests();
    LD::ResetForTests();
    OutLog::ResetForTests();
}

}  // namespace slg::test
