// DemoRun: what `slg-player --demo` adds around an ordinary run: the local services started in-process
// on 127.0.0.1 (a free port) serving the packed demo resource tree, the start-up endpoints pointed at
// them, a console progress bar while bundles download, milestone lines as the run passes them, and a
// one-screen summary at the end.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <mutex>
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

    std::string PackagedFolder() const;
    std::string ServerFolder() const;

    // Starts the services and installs start-up settings that name them. Throws std::runtime_error
    // when the demo has not been packed or the services cannot start.
    void Start();
    // Once per frame: the download progress bar, and the pictures the scripts asked for.
    void OnFrame();
    // The seed of the world the game server answers from (before Start).
    void SetWorldSeed(std::uint64_t seed) { worldSeed_ = seed; }
    // How long a frame's work took (without the sleep to its deadline).
    void OnFrameTime(double seconds);
    void Stop();
    // The summary of the run: milestones passed, versions, connection and heartbeat figures.
    void PrintSummary(std::ostream& out, double seconds, long frames) const;

  private:
    struct Milestone {
        const char* name;
        const char* fragment;   // a text of the system's own log that marks it
        const char* fragment2;  // and a second text the same line must hold (may be empty)
        double at = -1.0;       // seconds since the start, -1 until seen
    };
    void OnLog(const std::string& message);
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
