// Player: the desktop player. Applies the settings and options, loads the packaged start scene and
// runs frames until the application quits, a frame or time limit is reached, or loading fails.
#pragma once

#include <memory>
#include <string>

#include "DataFolderLock.h"
#include "PlayerOptions.h"

namespace slg {

class DemoRun;

class Player {
  public:
    // Exit statuses a script can test.
    static constexpr int kExitOk = 0;
    static constexpr int kExitLoadFailure = 1;
    static constexpr int kExitBadOption = 2;
    // A --lua file that raised an error (or could not be read).
    static constexpr int kExitScriptError = 3;
    // Another player runs on the same data folder.
    static constexpr int kExitDataFolderInUse = 4;
    // A demo run that ended before a milestone it expects.
    static constexpr int kExitDemoShort = 5;
    // How long a demo run plays without --seconds: time to update, log in and see heartbeats.
    static constexpr double kDemoSeconds = 20.0;

    static constexpr const char* kStartScene = "StartScene";

    explicit Player(PlayerOptions options);
    ~Player();

    // Runs the whole session; returns the process exit status.
    int Run();

    // Where the player looks for settings.toml when none is given.
    static std::string DefaultSettingsFile();
    // The packed demo of the build (its bundles and packaged scenes).
    static std::string DefaultPackagedFolder();
    // The build folder that holds the packed demo (demo/packaged, demo/server).
    static std::string BuildFolder();

    // Ends the loop at the end of the current frame (Ctrl-C).
    static void RequestStop();

  private:
    bool Configure();
    int Loop(long& frames);
    // Arms the timed snapshot (an after-update hook) when one was asked for.
    void ScheduleSnapshot();
    // Takes the snapshot now unless it was taken already; false (reported) when it cannot be written.
    bool TakeSnapshot();
    // The offline mix: started before the first frame when asked for, written when the run ends; false
    // (reported) when the file cannot be written.
    void StartAudioCapture() const;
    bool WriteAudioCapture() const;
    void FinishClosingConnection();
    // The demo's summary, and kExitDemoShort (naming the milestone) when the run fell short.
    int FinishDemo(int status, double seconds, long frames);
    int RunLuaFile();
    void Pace(double frameStart) const;

    PlayerOptions options_;
    std::unique_ptr<DemoRun> demo_;
    bool snapshotTaken_ = false;
    bool snapshotFailed_ = false;
    int snapshotHook_ = 0;
    DataFolderLock dataLock_;  // held until the process ends
    bool dataFolderInUse_ = false;
};

}  // namespace slg
