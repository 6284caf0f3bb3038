// DemoRun: what `slg-player --demo` adds around an ordinary run: the local services started in-process
// on 127.0.0.1 (a free port) serving the packed demo resource tree, the start-up endpoints pointed at
// them, a console progress bar while bundles download, milestone lines as the run passes them, and a
// one-screen summary at the end.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace slg::devserver {
class DevServer;
}

namespace slg {

class DemoRun {
  public:
    // `buildDir` holds demo/packaged and demo/server (the packed demo content).
    explicit DemoRun(std::string buildDir);
    ~DemoRun();
    DemoRun(const DemoRun&) = delete;
    DemoRun& operator=(const DemoRun&) = delete;

    // The packaged resources of the platform the player runs as (demo/packaged for the desktop,
    // demo/packaged-android, demo/packaged-ios).
    std::string PackagedFolder() const;
    std::string ServerFolder() const;

    // Starts the services and installs start-up settings that name them; `packagedFolder` is the
    // packaged resources the player plays (its version goes into the summary). Throws
    // std::runtime_error when the demo has not been packed or the services cannot start.
    void Start(const std::string& packagedFolder);
    // Once per frame: the download progress bar, and the pictures the scripts asked for.
    void OnFrame();
    // The seed of the world the game server answers from (before Start).
    void SetWorldSeed(std::uint64_t seed) { worldSeed_ = seed; }
    // How long a frame's work took (without the sleep to its deadline).
    void OnFrameTime(double seconds);
    void Stop();
    // The summary of the run: milestones passed, versions, connection and heartbeat figures.
    void PrintSummary(std::ostream& out, double seconds, long frames) const;

    // How far a run must get: "login" (the default: through the game login), "heartbeat" (also a
    // heartbeat answered) or "none". Throws std::invalid_argument for another name.
    void SetExpectation(const std::string& expectation);
    // The first expected milestone the run has not passed, none when it passed them all.
    std::optional<std::string> FirstMissedMilestone() const;

  private:
    // How far along the run a milestone lies: a run expecting "login" must pass every milestone up to
    // kLogin, one expecting "world" also the world session's (kWorld), one expecting "heartbeat" also
    // the kHeartbeat ones; kOptional ones are only reported.
    enum class Stage { kOptional, kLogin, kWorld, kHeartbeat };
    struct Milestone {
        const char* name;
        const char* fragment;   // a text of the system's own log that marks it
        const char* fragment2;  // and a second text the same line must hold (may be empty)
        Stage stage = Stage::kOptional;
        double at = -1.0;  // seconds since the start, -1 until seen
    };
    void AddPlatformMilestones();
    // The demo reads its milestones from the log. A phone build without client settings (its
    // packaged resources removed) would lower the log to errors; the demo plays a build whose
    // settings keep logging on instead, like the packaged demo settings do.
    static void KeepLoggingWithoutClientSettings();
    void OnLog(const std::string& message);
    // The platform SDK's part on iOS: once the login scene shows, the player "signs in" with Apple
    // and the SDK hands the login to the shell to check ("onSdkCallCsLogin").
    void SignInOnIos(const std::string& message);
    // The player's part on Android without packaged resources: pressing the download button of the
    // resource package check panel once the start scene shows it.
    void PressResourceDownload(const std::string& message);
    void ProgressBar(std::int64_t done, std::int64_t total);
    // The world session: its milestones, the pictures, frame times and idle CPU use.
    void AddWorldMilestones();
    void OnWorldLog(const std::string& message);
    void TakeRequestedPictures();
    void PrintWorldSummary(std::ostream& out) const;

    std::string buildDir_;
    std::unique_ptr<devserver::DevServer> server_;
    mutable std::mutex mutex_;
    std::vector<Milestone> milestones_;
    std::vector<std::int64_t> roundTrips_;
    std::string packagedVersion_;
    std::string servedVersion_;
    Stage expected_ = Stage::kLogin;
    bool signedIn_ = false;
    double startSeconds_ = 0.0;
    int logSubscription_ = -1;
    int lastPercent_ = -1;

    std::uint64_t worldSeed_ = 1;
    std::vector<std::string> picturesAsked_;  // names the scripts asked for, not yet taken
    std::vector<std::string> pictures_;       // files written
    bool worldScene_ = false;                 // frames are timed from the world's loading on
    std::vector<double> worldFrameSeconds_;
    double idleFromReal_ = -1.0;  // real seconds and process CPU seconds when the session went idle
    double idleFromCpu_ = 0.0;
};

}  // namespace slg
