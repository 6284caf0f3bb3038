// DemoRun: in-process local services for the demo, the progress bar, milestones and the summary.
#include "DemoRun.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numeric>
#include <regex>
#include <sstream>
#include <stdexcept>

#include <sys/resource.h>

#include "devserver/AnswerBook.h"
#include "devserver/DevServer.h"
#include "devserver/GameHub.h"
#include "hotupdate/ABUpdater.h"
#include "net/DC.h"
#include "platform/base/Application.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/base/MainThreadQueue.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Snapshot.h"
#include "startup/SDKConfig.h"
#include "startup/SDKData.h"
#include "startup/SDKHelp.h"
#include "startup/StartupSettings.h"

namespace slg {

namespace {

// The demo's start-up answer: hot update from this server, the game server as the only login server,
// and an update prompt that is accepted at once (poptype 2), so the run needs no player input.
constexpr const char* kDemoStartupAnswer =
    R"({"url":"${BASE_URL}/","urlb":"${BASE_URL}/","UptConTimeOut":"20","UptDownTimeOut":"30",)"
    R"("UptFragSize":"10240","UptFragTimeout":"20","accaddr":[{"ip":"127.0.0.1","port":"${PORT}"}],)"
    R"("result":"0","poptype":2})";

// Drops every space, CR and LF, also those inside the text, so "1.0 2\r\n" becomes "1.02". A file
// that cannot be opened gives an empty string rather than an error.
std::string ReadTrimmed(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == '\r' || c == '\n' || c == ' '; }),
            s.end());
    return s;
}

}  // namespace

DemoRun::DemoRun(std::string buildDir) : buildDir_(std::move(buildDir)) {
    // A row without a stage stays kOptional: it is reported but cannot fail a run, which suits the
    // download rows, as a run may have nothing to download. The order matters too:
    // FirstMissedMilestone names the first missed row in it, and the summary lists missed rows in
    // it.
    milestones_ = {
        {"start-up answer received", "TP_ifcheckHotResp", "SUC", Stage::kLogin},
        {"download started", "Hotupdate 开始下载文件", ""},
        {"update applied", "复制临时文件到Update目录完成", ""},
        {"Lua initialised", "Init Lua end ==============", "", Stage::kLogin},
        {"scripts' start-up finished", "[demo] EndInitLua", "", Stage::kLogin},
        {"login scene", "[demo] login scene", "", Stage::kLogin},
        {"socket open", " WebSocket Open! ", "", Stage::kLogin},
        {"logged in", "[demo] logged in", "", Stage::kLogin},
        {"pong", "[demo] pong", "", Stage::kHeartbeat},
    };
    AddWorldMilestones();
    AddPlatformMilestones();
}

void DemoRun::AddPlatformMilestones() {
    if (platform::Application::platform() == platform::RuntimePlatform::IPhonePlayer) {
        // The iOS bridge checked the Apple login with the platform service and opened the session.
        milestones_.push_back({"iOS platform login", "CallSDK ", "onCsLoginCb", Stage::kLogin});
    }
    if (platform::Application::platform() == platform::RuntimePlatform::Android) {
        // Only without packaged resources: the whole set downloaded by the resource package check.
        milestones_.push_back({"resource package downloaded", "更新完成， 登录游戏", ""});
    }
}

void DemoRun::KeepLoggingWithoutClientSettings() {
    // The loader in place is copied into the new one and asked first on each call. The fallback
    // with INFO logging is used only when there is no loader or it returns null, so real client
    // settings win.
    auto packaged = SDKData::loadSettingsAsset;
    SDKData::loadSettingsAsset = [packaged]() -> std::shared_ptr<SDKConfig> {
        std::shared_ptr<SDKConfig> config = packaged ? packaged() : nullptr;
        if (config) return config;
        auto fallback = std::make_shared<SDKConfig>();
        fallback->OutLog = eLogType::INFO;
        return fallback;
    };
}

// Stages are compared by their order in the enum, so "heartbeat" also demands the kWorld
// milestones, which lie before it. "none" maps to the lowest stage, which leaves nothing to
// demand. An unknown word throws and leaves the earlier expectation in place.
void DemoRun::SetExpectation(const std::string& expectation) {
    if (expectation == "login") {
        expected_ = Stage::kLogin;
    } else if (expectation == "world") {
        expected_ = Stage::kWorld;
    } else if (expectation == "heartbeat") {
        expected_ = Stage::kHeartbeat;
    } else if (expectation == "none") {
        expected_ = Stage::kOptional;
    } else {
        throw std::invalid_argument("unknown demo expectation \"" + expectation + "\"");
    }
}

std::optional<std::string> DemoRun::FirstMissedMilestone() const {
    std::lock_guard lock(mutex_);
    for (const auto& milestone : milestones_) {
        // With kLogin expected, kWorld and kHeartbeat rows are skipped as later stages. Optional
        // rows need their own test, because their stage is the lowest and would otherwise count as
        // demanded.
        if (milestone.stage == Stage::kOptional || milestone.stage > expected_) continue;
        if (milestone.at < 0.0) return std::string(milestone.name);
    }
    return std::nullopt;
}

DemoRun::~DemoRun() {
    // The log subscription calls back into this object, so it must be gone before the members are
    // destroyed, also when Start threw halfway or nobody called Stop.
    Stop();
}

std::string DemoRun::PackagedFolder() const {
    switch (platform::Application::platform()) {
        case platform::RuntimePlatform::Android:
            return buildDir_ + "/demo/packaged-android";
        case platform::RuntimePlatform::IPhonePlayer:
            return buildDir_ + "/demo/packaged-ios";
        case platform::RuntimePlatform::Desktop:
            break;
    }
    return buildDir_ + "/demo/packaged";
}
std::string DemoRun::ServerFolder() const {
    return buildDir_ + "/demo/server";
}

void DemoRun::Start(const std::string& packagedFolder) {
    namespace fs = std::filesystem;
    // Both folders are tested before any service starts, so an unpacked build fails with nothing
    // to undo. The folder passed in may be a different one; here it only supplies the version for
    // the summary.
    if (!fs::is_directory(ServerFolder()) || !fs::is_directory(PackagedFolder())) {
        throw std::runtime_error("the demo content is not packed under " + buildDir_ + "/demo (build first)");
    }
    if (!fs::is_directory(fs::path(ServerFolder()) / ABUpdaterBase::PlatformFolder())) {
        throw std::runtime_error("the demo server tree has no " + ABUpdaterBase::PlatformFolder() +
                                 " folder under " + ServerFolder() + " (build first)");
    }
    const fs::path packagedVersion = fs::path(packagedFolder) / "version.txt";
    packagedVersion_ = fs::is_regular_file(packagedVersion) ? ReadTrimmed(packagedVersion) : "none";
    servedVersion_ = ReadTrimmed(fs::path(ServerFolder()) / ABUpdaterBase::PlatformFolder() / "version.txt");

    devserver::DevServerConfig config;
    config.root = ServerFolder();
    // Port 0 lets the system choose a free port, so several demos can run side by side. The
    // address is therefore known only after the server's Start, and the settings below must be
    // filled in after it.
    config.port = 0;
    config.keySalt = StartupSettings::Current().key_salt;
    config.startupAnswer = kDemoStartupAnswer;
    config.quiet = true;
    config.worldSeed = worldSeed_;
    server_ = std::make_unique<devserver::DevServer>(std::move(config));
    server_->Start();

    // Every start-up endpoint is the in-process server.
    StartupSettings settings = StartupSettings::Current();
    settings.production_primary = settings.production_backup = server_->BaseUrl();
    settings.test_a = settings.test_b = server_->BaseUrl();
    settings.customer_service = server_->BaseUrl();
    settings.platform_primary = settings.platform_backup = server_->BaseUrl();
    StartupSettings::Install(settings);

    KeepLoggingWithoutClientSettings();
    // Set before subscribing: OnLog subtracts it from the clock, and the first log line may arrive
    // as soon as the subscription exists.
    startSeconds_ = platform::Clock::Current().RealSeconds();
    logSubscription_ = platform::Log::Subscribe(
        [this](const std::string& message, const std::string&, platform::LogType) { OnLog(message); });
    std::cout << fmt::format("[demo] local services on {} (game server {}), packaged version {}, served {}\n",
                             server_->BaseUrl(), server_->WebSocketUrl(), packagedVersion_, servedVersion_);
}

// Can run twice, once from the player and again from the destructor. Resetting the id to -1 keeps
// the second call from unsubscribing again; the server object itself is kept until destruction.
void DemoRun::Stop() {
    if (logSubscription_ >= 0) platform::Log::Unsubscribe(logSubscription_);
    logSubscription_ = -1;
    if (server_) server_->Stop();
}

void DemoRun::OnLog(const std::string& message) {
    // Held for the whole handler, including the helpers called below. The mutex is not recursive,
    // so nothing called from here may log: the log line would come back into this function and
    // block on the same lock. Console output goes through std::cout for that reason, and work on
    // scene objects is posted to the main thread's queue.
    std::lock_guard lock(mutex_);
    const double now = platform::Clock::Current().RealSeconds() - startSeconds_;
    for (auto& milestone : milestones_) {
        // A milestone keeps the time of its first match; later lines with the same text change
        // nothing. One line may pass several milestones, so the loop does not stop at a hit.
        if (milestone.at >= 0.0 || message.find(milestone.fragment) == std::string::npos) continue;
        // Reading the first character tests for an empty second text, which sets no condition. For
        // the start-up answer both texts must be in the same line, so a response line without
        // "SUC" does not pass it.
        if (*milestone.fragment2 && message.find(milestone.fragment2) == std::string::npos) continue;
        milestone.at = now;
        std::cout << fmt::format("[demo] {:6.2f} s  {}\n", now, milestone.name) << std::flush;
    }
    SignInOnIos(message);
    PressResourceDownload(message);
    // Bundle boundaries and the apply refresh the bar too: on loopback a bundle often arrives whole
    // between two frames. These lines come from the main thread, where the updater lives.
    if (message.find("Hotupdate 写入临时文件完成") != std::string::npos) {
        const auto& updater = ABUpdater::Instance();
        if (updater.PreTotalSize > 0) {
            // The progress is worked out from what is left. With PreTotalSize 1000, totalSize 800
            // and downSize 300, 500 are left and 500 of 1000 count as done. If downSize runs past
            // totalSize, the left part stops at 0 and the bar at full.
            const std::int64_t left = std::max<std::int64_t>(0, updater.totalSize - updater.downSize);
            ProgressBar(std::clamp<std::int64_t>(updater.PreTotalSize - left, 0, updater.PreTotalSize),
                        updater.PreTotalSize);
        }
    } else if (message.find("复制临时文件到Update目录完成") != std::string::npos && lastPercent_ >= 0) {
        const std::int64_t total = std::max<std::int64_t>(1, ABUpdater::Instance().PreTotalSize);
        ProgressBar(total, total);
    }
    // Static, so the pattern is compiled once and not for every log line. The optional minus sign
    // lets a negative round trip be recorded as well.
    static const std::regex roundTrip(R"(\[demo\] pong, round trip (-?\d+) ms)");
    std::smatch match;
    if (std::regex_search(message, match, roundTrip)) roundTrips_.push_back(std::stoll(match[1].str()));
    OnWorldLog(message);
}

void DemoRun::SignInOnIos(const std::string& message) {
    if (signedIn_ || platform::Application::platform() != platform::RuntimePlatform::IPhonePlayer) return;
    if (message.find("[demo] login scene") == std::string::npos) return;
    // Set before the call is posted, so a second login scene line in the meantime cannot queue a
    // second sign-in.
    signedIn_ = true;
    platform::MainThreadQueue::Main().Post([] {
        platform::SceneObject* target = platform::SceneObject::Find(SDKHelp::kObjectName);
        SDKHelp* sdk = target ? target->GetComponent<SDKHelp>() : nullptr;
        if (sdk == nullptr) {
            platform::Log::Warning("[demo] no SDKHelp object to sign in with");
            return;
        }
        sdk->SDKCall(R"({"cmd":"onSdkCallCsLogin","cpid":"apple","token":"demo-apple-identity"})");
    });
}

void DemoRun::PressResourceDownload(const std::string& message) {
    // No flag guards this one: each such log line queues its own press, and the posted task
    // decides whether there is a visible button to press.
    if (message.find("streamingAsset miss, go to download resource") == std::string::npos) return;
    // After the start scene's step that logged this line, the panel is up unless a package was
    // downloaded before.
    platform::MainThreadQueue::Main().Post([] {
        platform::SceneObject* target = platform::SceneObject::Find("Canvas/ResFileCheck/Button");
        platform::Button* button = target ? target->GetComponent<platform::Button>() : nullptr;
        // A button was found only if the target exists, so the second test can read the target
        // without a null check of its own.
        if (button == nullptr || !target->activeInHierarchy()) return;
        std::cout << "[demo] no packaged resources: pressing the download button\n" << std::flush;
        button->onClick().Invoke();
    });
}

void DemoRun::OnFrame() {
    // Comes before the early return below, because pictures are wanted mostly when no download is
    // running.
    TakeRequestedPictures();
    const auto& updater = ABUpdater::Instance();
    if (!updater.isDownloading || updater.PreTotalSize <= 0) return;
    const std::int64_t total = updater.PreTotalSize;
    const std::int64_t left = std::max<std::int64_t>(0, updater.totalSize - updater.downSize);
    ProgressBar(std::clamp<std::int64_t>(total - left, 0, total), total);
}

void DemoRun::ProgressBar(std::int64_t done, std::int64_t total) {
    // One line per step of 5 %: the engine log shares the console, so the bar is not redrawn in place.
    const int percent = static_cast<int>(done * 100 / total);
    // Integer division gives the step: 37 after 35 is step 7 both times and prints nothing, 40 is
    // step 8 and prints. The second test is needed for the first line, because -1 / 5 is 0 in C++
    // and would look like the step of 0 to 4 %.
    if (percent / 5 == lastPercent_ / 5 && lastPercent_ >= 0) return;
    lastPercent_ = percent;
    constexpr int kWidth = 40;
    // At 37 % this gives 14 marks and 26 spaces. Callers must pass a total above zero and a done
    // value from 0 to the total; otherwise one of the two string lengths would turn negative.
    const int filled = percent * kWidth / 100;
    std::cout << fmt::format("[demo] downloading [{}{}] {:3d}%  {} / {}\n", std::string(filled, '#'),
                             std::string(kWidth - filled, ' '), percent, ABUpdaterBase::GetSizeString(done),
                             ABUpdaterBase::GetSizeString(total))
              << std::flush;
}

void DemoRun::PrintSummary(std::ostream& out, double seconds, long frames) const {
    // Read before taking the lock: reading the version logs, and the log handler takes the lock too.
    const std::string installed = ABUpdaterBase::GetCurrentVersion();
    std::lock_guard lock(mutex_);
    out << "\n============================== slg-player demo summary ==============================\n";
    out << fmt::format("  platform {}; ran {:.1f} s, {} frames; resources {} (packaged {}, served {})\n",
                       platform::Application::PlatformName(platform::Application::platform()), seconds,
                       frames, installed, packagedVersion_, servedVersion_);
    // Passed milestones in the order they were passed, then the ones never reached.
    std::vector<Milestone> ordered = milestones_;
    // Times 3.2, -1 and 1.5 come out as 1.5, 3.2, -1. Two missed rows compare as equal, and the
    // stable sort then keeps them in table order. The sort works on a copy, so the table keeps the
    // order FirstMissedMilestone relies on.
    std::stable_sort(ordered.begin(), ordered.end(), [](const Milestone& a, const Milestone& b) {
        if ((a.at < 0.0) != (b.at < 0.0)) return b.at < 0.0;
        return a.at >= 0.0 && a.at < b.at;
    });
    for (const auto& milestone : ordered) {
        if (milestone.at >= 0.0) {
            out << fmt::format("  [x] {:<28} at {:6.2f} s\n", milestone.name, milestone.at);
        } else {
            out << fmt::format("  [ ] {}\n", milestone.name);
        }
    }
    std::size_t heartbeats = 0;
    std::size_t commands = 0;
    if (server_) {
        for (const auto& command : server_->Game().Commands()) {
            ++commands;
            heartbeats += command.cmd == 115;
        }
    }
    out << fmt::format(
        "  game server: {} connection(s), {} command(s) of which {} heartbeat(s); logged in: {}\n",
        server_ ? server_->Game().ConnectionsOpened() : 0, commands, heartbeats, DC::isLogin ? "yes" : "no");
    if (!roundTrips_.empty()) {
        const auto [low, high] = std::minmax_element(roundTrips_.begin(), roundTrips_.end());
        // The start value 0.0 makes the sum a double; a plain 0 would add up in int. The list must
        // not be empty here, for this division and for reading the iterators above.
        const double mean = std::accumulate(roundTrips_.begin(), roundTrips_.end(), 0.0) /
                            static_cast<double>(roundTrips_.size());
        out << fmt::format("  pongs: {}, round trip min {} ms, mean {:.1f} ms, max {} ms\n",
                           roundTrips_.size(), *low, mean, *high);
    } else {
        out << "  pongs: none\n";
    }
    PrintWorldSummary(out);
    out << "======================================================================================\n";
}

// ---------------------------------------------------------------- the world session

namespace {

// CPU seconds the whole process used so far (every thread).
double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double Percentile(std::vector<double> values, double fraction) {
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
}

// A picture name from the scripts becomes a file name: letters, digits and dashes only.
bool IsPictureName(const std::string& name) {
    // Only lower-case letters pass, so "City" is refused, and so is a name over 40 characters.
    // Without dots and slashes a name always yields a file directly in the snapshots folder.
    return !name.empty() && name.size() <= 40 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

constexpr const char* kPictureRequest = "[demo] picture ";
// The last picture of the session: from then on nothing moves and the player idles.
constexpr const char* kIdlePicture = "list";

}  // namespace

void DemoRun::AddWorldMilestones() {
    milestones_.push_back({"world loaded", "[demo] world loaded", "", Stage::kWorld});
    milestones_.push_back({"fog blocks applied", "[demo] fog blocks applied", "", Stage::kWorld});
    milestones_.push_back({"paths found", "[demo] paths found", "", Stage::kWorld});
    milestones_.push_back({"marches arrived", "[demo] marches arrived", "", Stage::kWorld});
    milestones_.push_back({"list shown", "[demo] list shown", "", Stage::kWorld});
}

// Runs under the lock OnLog holds, so it takes none itself. It only notes the name, because
// capturing here would log and re-enter the handler; the next OnFrame takes the picture.
void DemoRun::OnWorldLog(const std::string& message) {
    if (message.find("[demo] world loaded") != std::string::npos) worldScene_ = true;
    const std::size_t at = message.find(kPictureRequest);
    if (at == std::string::npos) return;
    // The name is the rest of the line: "[demo] picture city-1\n" gives "city-1". Other words
    // after the name leave a space inside it, and the request is then dropped.
    std::string name = message.substr(at + std::string_view(kPictureRequest).size());
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r' || name.back() == ' '))
        name.pop_back();
    if (IsPictureName(name)) picturesAsked_.push_back(std::move(name));
}

void DemoRun::OnFrameTime(double seconds) {
    std::lock_guard lock(mutex_);
    // Frames before the world has loaded are left out, so slow loading frames do not distort the
    // percentiles.
    if (worldScene_) worldFrameSeconds_.push_back(seconds);
}

void DemoRun::TakeRequestedPictures() {
    std::vector<std::string> asked;
    {
        std::lock_guard lock(mutex_);
        // The swap empties the shared list in one step; a name logged during the captures below
        // waits for the next frame.
        asked.swap(picturesAsked_);
    }
    // Taken after the frame, outside the lock: capturing logs, and the log handler takes the lock.
    for (const auto& name : asked) {
        const std::string file = platform::Application::persistentDataPath() + "/snapshots/" + name + ".png";
        try {
            platform::Snapshot::CaptureToFile(file);
        } catch (const std::exception& e) {
            std::cout << fmt::format("[demo] picture {} not written: {}\n", name, e.what());
            // A failed capture does not end the run. Its file is left out of the summary, and for
            // the idle picture the idle measurement does not begin.
            continue;
        }
        std::cout << fmt::format("[demo] picture {} written to {}\n", name, file) << std::flush;
        std::lock_guard lock(mutex_);
        pictures_.push_back(file);
        if (name == kIdlePicture) {
            // Both clocks are read after the picture is written, so the cost of capturing and
            // encoding it does not count as idle load.
            idleFromReal_ = platform::Clock::Current().RealSeconds();
            idleFromCpu_ = ProcessCpuSeconds();
        }
    }
}

// Called by PrintSummary with the mutex held, so it must neither lock nor log.
void DemoRun::PrintWorldSummary(std::ostream& out) const {
    if (!worldFrameSeconds_.empty()) {
        out << fmt::format("  world frames: {}, frame time p50 {:.2f} ms, p99 {:.2f} ms\n",
                           worldFrameSeconds_.size(), Percentile(worldFrameSeconds_, 0.50) * 1000.0,
                           Percentile(worldFrameSeconds_, 0.99) * 1000.0);
    }
    const double idleSeconds = platform::Clock::Current().RealSeconds() - idleFromReal_;
    // The first test rejects the -1 start mark, with which the difference above means nothing. The
    // half second keeps the divisor away from zero and the rate from resting on a tiny span.
    if (idleFromReal_ >= 0.0 && idleSeconds > 0.5) {
        // The CPU time covers all threads: 0.4 s used over 8 s prints 5.0 %, and several busy
        // threads can go above 100 %.
        out << fmt::format("  idle in the world: {:.1f}% CPU over {:.1f} s\n",
                           100.0 * (ProcessCpuSeconds() - idleFromCpu_) / idleSeconds, idleSeconds);
    } else {
        out << "  idle in the world: not reached\n";
    }
    if (server_ && server_->Game().World()) {
        const auto& world = *server_->Game().World();
        out << fmt::format("  world traffic (seed {}): {} command(s), {} frame(s), digest {}\n", worldSeed_,
                           world.CommandsAnswered(), world.FramesSent(), world.TrafficDigest());
    }
    for (const auto& file : pictures_) out << "  snapshot " << file << "\n";
}

}  // namespace slg
