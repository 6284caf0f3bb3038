// Player: configuration, the frame loop with its limits, and frame pacing.
#include "Player.h"

#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <thread>

#include "DemoRun.h"
#include "luahost/LuaScriptRunner.h"
#include "net/DC.h"
#include "platform/audio/AudioOutput.h"
#include "platform/base/Application.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/base/MainThreadQueue.h"
#include "platform/base/Time.h"
#include "platform/core/Singleton.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Settings.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/TemplateReader.h"
#include "platform/ui/Snapshot.h"
#include "startup/StartScene.h"
#include "startup/StartupSettings.h"

namespace slg {

using namespace slg::platform;

namespace {
// Plays one session and turns its outcome into an exit code. Configure loads the settings, starts
// the demo if asked and locks the data folder before handing the paths to the engine; Run then
// plays the start scene through Loop or hands over to a Lua file. Pictures and audio are written
// before the engine shuts down, and the game connection is closed after that. The flag here is set
// by the signal handler and by RequestStop and read by Loop once per frame. Nothing clears it, so
// a stop holds for the whole process.
std::atomic<bool> stopRequested{false};

// A signal can interrupt any code, so the handler only sets the atomic flag; logging or cleaning
// up here could deadlock. The current frame still finishes.
void OnInterrupt(int) {
    stopRequested = true;
}

void Fail(const std::string& message) {
    std::cerr << "slg-player: " << message << std::endl;
}

std::string Absolute(const std::string& path) {
    std::error_code ec;
    auto absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}
}  // namespace

std::string Player::DefaultSettingsFile() {
    // The source tree's settings when run from a build, else the current folder's.
    std::string fromSource = std::string(SLG_SOURCE_DIR) + "/settings.toml";
    std::error_code ec;
    if (std::filesystem::is_regular_file(fromSource, ec)) return fromSource;
    return "settings.toml";
}

Player::Player(PlayerOptions options) : options_(std::move(options)) {}

Player::~Player() = default;

void Player::RequestStop() {
    stopRequested = true;
}

std::string Player::BuildFolder() {
    return SLG_BINARY_DIR;
}

std::string Player::DefaultPackagedFolder() {
    return BuildFolder() + "/demo/packaged";
}

bool Player::Configure() {
    Settings& settings = Settings::Current();
    try {
        if (options_.settingsFile) {
            // A file named in the options is loaded without asking whether it exists, while the
            // default one is simply skipped when absent.
            settings.LoadFile(*options_.settingsFile);
        } else {
            std::string file = DefaultSettingsFile();
            std::error_code ec;
            if (std::filesystem::is_regular_file(file, ec)) settings.LoadFile(file);
        }
        // The platform comes first because the demo chooses its milestones and packaged folder by
        // it. The start-up settings must also be installed before the demo starts, as it copies
        // them and replaces the endpoints.
        Application::SetPlatform(Application::ParsePlatform(options_.platform));
        StartupSettings::Install(StartupSettings::FromSettings(settings));
        StartScene::EnsureRegistered();
        if (options_.demo) {
            demo_ = std::make_unique<DemoRun>(BuildFolder());
            demo_->SetWorldSeed(options_.seed);
            demo_->SetExpectation(options_.demoExpect);
            demo_->Start(options_.packagedFolder.value_or(demo_->PackagedFolder()));
            // Only a length the user did not give is replaced; an explicit 0 stays and means no
            // time limit in Loop.
            if (!options_.secondsGiven) options_.seconds = kDemoSeconds;
        }
    } catch (const std::exception& e) {
        Fail(e.what());
        return false;
    }
    std::string data = options_.dataFolder.value_or(demo_ ? BuildFolder() + "/demo/player-data"
                                                          : settings.GetString("player.data", "player-data"));
    std::string packaged = options_.packagedFolder.value_or(
        demo_ ? demo_->PackagedFolder() : settings.GetString("player.packaged", DefaultPackagedFolder()));
    std::error_code ec;
    std::filesystem::create_directories(data, ec);
    if (ec) {
        Fail(fmt::format("cannot create the data folder \"{}\": {}", data, ec.message()));
        return false;
    }
    // The folder must exist by now because the lock file lies in it, and the lock must come before
    // the paths are set below, so that a second player stops before it uses the folder.
    if (!dataLock_.Acquire(data)) {
        Fail(fmt::format("the data folder \"{}\" is {}", data, dataLock_.error()));
        dataFolderInUse_ = true;
        return false;
    }
    if (!std::filesystem::is_directory(packaged, ec)) {
        Fail(fmt::format("the packaged resources folder \"{}\" does not exist", packaged));
        return false;
    }
    Application::SetPersistentDataPath(Absolute(data));
    Application::SetStreamingAssetsPath(Absolute(packaged));
    Application::SetDataPath(Absolute(packaged));
    Application::SetTargetFrameRate(options_.fps);
    if (!settings.source().empty()) Log::InfoF("settings: {}", settings.source());
    Log::InfoF("platform {}, data {}, packaged {}", options_.platform, Application::persistentDataPath(),
               Application::streamingAssetsPath());
    return true;
}

void Player::ScheduleSnapshot() {
    if (!options_.snapshotFile || !options_.snapshotAt) return;
    snapshotHook_ = Engine::AddAfterUpdateHook([this] {
        if (!snapshotTaken_ && Time::time() >= *options_.snapshotAt) TakeSnapshot();
    });
}

bool Player::TakeSnapshot() {
    // With no file wanted, or a picture already tried, this reports the earlier result. Run can
    // therefore call it at the end both to catch up on a picture whose time never came and to
    // learn of a failure in the hook.
    if (!options_.snapshotFile || snapshotTaken_) return !snapshotFailed_;
    // Set before the capture, so a failed one is not tried again on every later frame.
    snapshotTaken_ = true;
    try {
        Snapshot::CaptureToFile(*options_.snapshotFile);
        Log::InfoF("snapshot written to {} at {:.2f} s", *options_.snapshotFile, Time::time());
    } catch (const std::exception& e) {
        Fail(e.what());
        snapshotFailed_ = true;
    }
    return !snapshotFailed_;
}

void Player::StartAudioCapture() const {
    if (options_.audioOutFile) AudioOutput::StartCapture();
}

bool Player::WriteAudioCapture() const {
    if (!options_.audioOutFile) return true;
    try {
        AudioOutput::WriteCapture(*options_.audioOutFile);
        Log::InfoF("audio written to {}: {:.2f} s", *options_.audioOutFile,
                   static_cast<double>(AudioOutput::capturedFrames()) / AudioOutput::sampleRate());
    } catch (const std::exception& e) {
        Fail(e.what());
        return false;
    }
    return true;
}

int Player::Run() {
    if (!Configure()) return dataFolderInUse_ ? kExitDataFolderInUse : kExitLoadFailure;
    ScheduleSnapshot();
    StartAudioCapture();
    if (options_.luaFile) return RunLuaFile();
    try {
        SceneManager::LoadScene(kStartScene);
    } catch (const std::exception& e) {
        Fail(e.what());
        return kExitLoadFailure;
    }
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    const double start = Clock::Current().RealSeconds();
    long frames = 0;
    int status = Loop(frames);
    // A failed picture or recording changes only a run that was fine so far; an earlier error
    // keeps its code.
    if (!TakeSnapshot() && status == kExitOk) status = kExitLoadFailure;
    if (!WriteAudioCapture() && status == kExitOk) status = kExitLoadFailure;
    Engine::Shutdown();
    FinishClosingConnection();
    // Last, because it stops the in-process server, which has to answer the closing handshake
    // before.
    if (demo_) status = FinishDemo(status, Clock::Current().RealSeconds() - start, frames);
    return status == kExitOk ? Application::ExitCode() : status;
}

int Player::FinishDemo(int status, double seconds, long frames) {
    demo_->PrintSummary(std::cout, seconds, frames);
    demo_->Stop();
    const std::optional<std::string> missed = demo_->FirstMissedMilestone();
    if (!missed || status != kExitOk) return status;
    Fail(fmt::format("the demo ended before reaching \"{}\"", *missed));
    return kExitDemoShort;
}

void Player::FinishClosingConnection() {
    // Quitting closed the game connection; let its close handshake finish (a second at most) and drop
    // the connection while the network threads still run, rather than in the process's exit handlers.
    const double deadline = Clock::Current().RealSeconds() + 1.0;
    // The frame loop is over, so the main thread's queue is drained here by hand, at most about
    // 200 times given the 5 ms sleep.
    while (DC::Instance().ClosingSockets() > 0 && Clock::Current().RealSeconds() < deadline) {
        MainThreadQueue::Main().Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Singleton<DC>::Reset();
}

int Player::RunLuaFile() {
    int status = LuaScriptRunner::RunFile(*options_.luaFile, options_.luaArgs, std::cerr);
    // If the picture fails, the audio is not written. A script error outranks both in the exit
    // code below.
    const bool pictured = TakeSnapshot() && WriteAudioCapture();
    Engine::Shutdown();
    FinishClosingConnection();
    if (status != LuaScriptRunner::kExitOk) return kExitScriptError;
    return pictured ? kExitOk : kExitLoadFailure;
}

int Player::Loop(long& frames) {
    double start = Clock::Current().RealSeconds();
    for (;;) {
        double frameStart = Clock::Current().RealSeconds();
        bool running = true;
        try {
            running = Engine::RunFrame();
        } catch (const std::exception& e) {
            Fail(e.what());
            return kExitLoadFailure;
        }
        ++frames;
        // Taken before OnFrame, so writing pictures does not count as frame time.
        if (demo_) demo_->OnFrameTime(Clock::Current().RealSeconds() - frameStart);
        if (demo_) demo_->OnFrame();
        // The limits are tested after the frame, so at least one frame runs, and before Pace, so
        // the last one is not followed by a sleep.
        if (!running || stopRequested) break;
        if (options_.frames > 0 && frames >= options_.frames) break;
        if (options_.seconds > 0.0 && Clock::Current().RealSeconds() - start >= options_.seconds) break;
        Pace(frameStart);
    }
    Log::InfoF("stopped after {} frames", frames);
    return kExitOk;
}

void Player::Pace(double frameStart) const {
    if (options_.fps <= 0) return;
    // At 60 fps the budget is 16.7 ms: a frame that took 6 ms sleeps 10.7 ms, one that took 20 ms
    // not at all. The overrun is not made up later, since each frame is measured from its own
    // start.
    double budget = 1.0 / options_.fps;
    double left = budget - (Clock::Current().RealSeconds() - frameStart);
    if (left > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
}

}  // namespace slg
