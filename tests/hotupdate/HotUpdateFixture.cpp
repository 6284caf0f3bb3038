// HotUpdateFixture: the local resource server, the served files and the frame pump.
#include "HotUpdateFixture.h"

#include "luahost/NoticeMsg.h"
#include "platform/base/MainThreadQueue.h"
#include "platform/codec/Md5.h"
#include "startup/Para.h"

#include <rapidjson/document.h>

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

namespace slg::testing {

namespace fs = std::filesystem;

namespace {

// Supplies the surroundings for update tests: a loopback resource server with two mirror folders,
// helpers that publish and install versions, and a frame pump. A test usually calls Install and
// Publish, then RunToPrompt, DownloadToEnd and ExpectInstalled. Server answers reach the updater
// through the main-thread queue, so nothing progresses unless Pump drains it. The callbacks set
// the fixture's flags, and those flags are what the pump waits for.
void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

void HotUpdateFixture::SetUp() {
    UpdateFolderFixture::SetUp();
    ResetPara();
    NoticeMsg::ResetForTests();
    // These counters are static and would otherwise carry retries from one test into the next.
    ABUpdaterBase::iGetVersionRetry = 0;
    ABUpdaterBase::iGetVersion404 = 0;
    ABUpdaterBase::iGetMd5Retry = 0;
    clock_ = std::make_shared<platform::ManualClock>();
    platform::Clock::Install(clock_);
    serverRoot_ = root_ / "server";
    fs::create_directories(serverRoot_ / "a" / "StandaloneWindows");
    fs::create_directories(serverRoot_ / "b" / "StandaloneWindows");
    devserver::DevServerConfig config;
    config.root = serverRoot_;
    // Port 0 lets the system pick a free port, so the mirror URLs can be built only after Start.
    config.port = 0;
    config.quiet = true;
    server_ = std::make_unique<devserver::DevServer>(config);
    server_->Start();
    Para::UpdateUrl = MirrorUrl("a");
    Para::UpdateUrl_B = MirrorUrl("b");
}

void HotUpdateFixture::TearDown() {
    // The server stops first so that no new answers arrive while the queue is drained and the
    // clock and globals are put back.
    server_->Stop();
    // Completions of requests cut off by the stop land in the queue; the updaters that sent them are gone.
    platform::MainThreadQueue::Main().Drain();
    platform::Clock::InstallReal();
    NoticeMsg::ResetForTests();
    ResetPara();
    UpdateFolderFixture::TearDown();
}

// Para is global state, so this runs before and after each test. A test that changes one of these
// values needs no clean-up of its own, but a newly used hot-update value has to be added here.
void HotUpdateFixture::ResetPara() {
    Para::UpdateUrl.clear();
    Para::UpdateUrl_B.clear();
    Para::UptTimeOut = 300;
    Para::UptForceEnter = false;
    Para::UptForceShowObx = true;
    Para::UptBtnEnter = false;
    Para::UptFaildCount = 3;
    Para::UptRetryCount = 3;
    Para::FullLogTime = 180;
    Para::UptConTimeOut = 20;
    Para::UptDownTimeOut = 30;
    Para::UptFragSize = 10240;
    Para::UptFragTimeout = 20;
    Para::UptTimeOut_Check = false;
    Para::FullLogTime_Check = false;
}

std::string HotUpdateFixture::MirrorUrl(const std::string& mirror) const {
    return server_->BaseUrl() + "/" + mirror + "/";
}

std::string HotUpdateFixture::ServedPath(const std::string& mirror, const std::string& name) {
    return "/" + mirror + "/StandaloneWindows/" + name;
}

std::string HotUpdateFixture::Md5Of(const std::string& bytes) {
    return platform::Md5::HexOf(bytes);
}

// One line per bundle, in the order given: a bundle b0 holding 0123456789 becomes b0=, its MD5 in
// hex, then =10 and CRLF. Hash and size come from the real bytes, so a published manifest matches
// its files.
std::string HotUpdateFixture::ManifestOf(const std::vector<TestBundle>& bundles) {
    std::string manifest;
    for (const auto& bundle : bundles) {
        manifest +=
            bundle.name + "=" + Md5Of(bundle.bytes) + "=" + std::to_string(bundle.bytes.size()) + "\r\n";
    }
    return manifest;
}

std::vector<TestBundle> HotUpdateFixture::MakeBundles(const std::string& prefix, int count, size_t size,
                                                      unsigned seed) {
    // One generator runs through all the bundles, so they differ from each other while every run
    // gives the same bytes. Two calls with the same seed and size return equal contents even under
    // different prefixes; pass another seed when the versions must differ.
    std::mt19937 random(seed);
    std::vector<TestBundle> bundles;
    for (int i = 0; i < count; ++i) {
        std::string bytes(size, '\0');
        for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
        bundles.push_back({prefix + std::to_string(i), std::move(bytes)});
    }
    return bundles;
}

// Overwrites files of the same name but removes none, so bundles from an earlier Publish are still
// served although the new manifest no longer lists them.
void HotUpdateFixture::Publish(const std::string& mirror, const std::string& version,
                               const std::vector<TestBundle>& bundles) const {
    const fs::path folder = serverRoot_ / mirror / "StandaloneWindows";
    for (const auto& bundle : bundles) WriteFile(folder / bundle.name, bundle.bytes);
    WriteFile(folder / "md5List.txt", ManifestOf(bundles));
    WriteFile(folder / "version.txt", version + "\n");
}

void HotUpdateFixture::Install(const std::string& version, const std::vector<TestBundle>& bundles) const {
    for (const auto& bundle : bundles) Write("update/" + bundle.name, bundle.bytes);
    Write("update/md5List.txt", ManifestOf(bundles));
    // The installed version file starts with a UTF-8 byte order mark, as DurableFile::WriteText
    // writes it when asked for one, whereas the served file has none.
    Write("update/version.txt", "\xEF\xBB\xBF" + version);
}

std::vector<devserver::RequestRecord> HotUpdateFixture::RequestsFor(const std::string& path) const {
    return server_->Requests().ForPath(path);
}

std::vector<std::string> HotUpdateFixture::RequestedPaths() const {
    std::vector<std::string> paths;
    for (const auto& record : server_->Requests().Snapshot()) paths.push_back(record.path);
    return paths;
}

// The time limit runs on the real steady clock, not on the clock installed in SetUp. done is
// checked after the queue and the per-frame check have run, so at least one frame passes even if
// the condition already holds.
bool HotUpdateFixture::Pump(ABUpdaterBase& updater, const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        platform::MainThreadQueue::Main().Drain();
        updater.UpdateInfo();
        if (done()) return true;
        // Gives the network and server threads time to work between frames.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// The condition never holds, so this always runs for the full time.
void HotUpdateFixture::Settle(ABUpdaterBase& updater, double seconds) {
    Pump(
        updater, [] { return false; }, seconds);
}

void HotUpdateFixture::ExpectInstalled(const std::string& version,
                                       const std::vector<TestBundle>& bundles) const {
    EXPECT_EQ(ABUpdaterBase::GetCurrentVersion(), version);
    EXPECT_EQ(Read("update/md5List.txt"), ManifestOf(bundles));
    for (const auto& bundle : bundles) {
        // A missing bundle is hashed as empty text and shows up as a mismatch under its name.
        // Comparing hashes also keeps binary contents out of the failure message. Extra files in
        // the folder are not noticed.
        EXPECT_EQ(Md5Of(Read("update/" + bundle.name).value_or("")), Md5Of(bundle.bytes)) << bundle.name;
    }
}

bool HotUpdateFixture::RunToPrompt(ABUpdater& updater) {
    // Cleared before the listener is registered, so a manifest from an earlier run cannot satisfy
    // the wait.
    manifestArrived_ = false;
    NoticeMsg::On2(NoticeMsg::kManifestReceived,
                   NoticeMsg::SignalListener::Of([this] { manifestArrived_ = true; }));
    updater.Init();
    updater.StartHotUpdate([](bool) {});
    return Pump(updater, [this] { return manifestArrived_; });
}

bool HotUpdateFixture::DownloadToEnd(ABUpdater& updater, double seconds) {
    finished_ = false;
    failed_ = false;
    updater.actDownLoadFailed = [this] { failed_ = true; };
    updater.StartDownload(
        [this](float, const std::string&, const std::string& percent) { percents_.push_back(percent); },
        [this] { finished_ = true; });
    // True means the update ended, not that it succeeded; callers must look at finished_ and
    // failed_ to tell which.
    return Pump(
        updater, [this] { return finished_ || failed_; }, seconds);
}

// Recovers the tracking points from the log. The JSON has to run from its opening brace to the end
// of the message, as trailing text would be a parse error. Messages that do not parse or lack tag
// or msg are passed over.
std::vector<std::pair<std::string, std::string>> HotUpdateFixture::Tracked() const {
    std::vector<std::pair<std::string, std::string>> points;
    for (const std::string& message : Messages()) {
        size_t start = message.find("{\"cmd\":\"upload\"");
        if (start == std::string::npos) continue;
        rapidjson::Document point;
        point.Parse(message.c_str() + start);
        if (point.HasParseError() || !point.IsObject() || !point.HasMember("tag") || !point.HasMember("msg"))
            continue;
        points.emplace_back(point["tag"].GetString(), point["msg"].GetString());
    }
    return points;
}

bool HotUpdateFixture::WasTracked(const std::string& tag, const std::string& message) const {
    return CountTracked(tag, message) > 0;
}

size_t HotUpdateFixture::CountTracked(const std::string& tag, const std::string& message) const {
    size_t count = 0;
    // Tag and message must both match in full; a message that merely contains the text is not
    // counted.
    for (const auto& [t, m] : Tracked()) count += (t == tag && m == message) ? 1 : 0;
    return count;
}

}  // namespace slg::testing
