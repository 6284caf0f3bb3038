// The hot-update driver the kill tests start as a child process: the real start-up cleaning and the
// real foreground update against a resource server, with the player's part (accepting the prompt)
// played by the program. It reports its progress on stdout so the parent knows when to kill it:
//   DOWNLOADING         the bundle download started
//   APPLYING            the staged files are being moved into "/update/"
//   DONE <version>      nothing (more) to do: the installed version
//   FAILED <code>       the update gave up
// Usage: driver --data DIR --packaged DIR --primary URL --backup URL [--frag BYTES] [--recover-only]
#include "shell/ShellRegistration.h"
#include "hotupdate/ABUpdater.h"
#include "luahost/NoticeMsg.h"
#include "platform/base/Application.h"
#include "platform/base/Log.h"
#include "platform/base/MainThreadQueue.h"
#include "startup/Para.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>

namespace {

using slg::ABUpdater;
using slg::Para;
using slg::platform::Application;
using slg::platform::Log;

void Say(const std::string& line) {
    // Unbuffered: the parent may kill this process right after reading it.
    std::string text = line + "\n";
    ssize_t ignored = ::write(STDOUT_FILENO, text.data(), text.size());
    (void)ignored;
}

// The foreground updater with the player's answer to the prompt built in.
class DrivenUpdater : public ABUpdater {
public:
    bool done = false;
    int exitCode = 0;

    void ShowUpdatePrompt(const std::string&, int, int64_t) override {
        Say("DOWNLOADING");
        StartDownload({}, [this] { Finish(); });
    }
    void ShowDownloadFailed() override { Fail(); }
    void showHotUpdateRetry() override {
        ABUpdater::showHotUpdateRetry();
        Fail();
    }

    void Finish() {
        Say("DONE " + GetCurrentVersion());
        done = true;
    }
    void Fail() {
        Say("FAILED " + strErrorUrl);
        done = true;
        exitCode = 2;
    }
};

std::map<std::string, std::string> ParseOptions(int argc, char** argv) {
    std::map<std::string, std::string> options;
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        if (name == "--recover-only") {
            options[name] = "1";
        } else if (i + 1 < argc) {
            options[name] = argv[++i];
        }
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    slg::RegisterShell();
    auto options = ParseOptions(argc, argv);
    if (!options.count("--data") || !options.count("--packaged")) {
        std::fprintf(stderr, "usage: %s --data DIR --packaged DIR --primary URL --backup URL [--frag BYTES] [--recover-only]\n",
                     argv[0]);
        return 1;
    }
    Log::SetConsole(false);
    Log::OpenFile(options["--data"] + "/driver.log");
    Application::SetPersistentDataPath(options["--data"]);
    Application::SetStreamingAssetsPath(options["--packaged"]);
    Application::SetPlatform(slg::platform::RuntimePlatform::Desktop);
    Para::UpdateUrl = options["--primary"];
    Para::UpdateUrl_B = options.count("--backup") ? options["--backup"] : options["--primary"];
    if (options.count("--frag")) Para::UptFragSize = std::atoi(options["--frag"].c_str());

    DrivenUpdater updater;
    // The start-up cleaning comes first, exactly as at every start of the game.
    updater.DelectOldVersion();
    if (options.count("--recover-only")) {
        Say("DONE " + updater.GetCurrentVersion());
        return 0;
    }
    Log::Subscribe([](const std::string& message, const std::string&, slg::platform::LogType) {
        if (message == "复制临时文件到Update目录") Say("APPLYING");
    });
    // An update with nothing to fetch applies without a prompt and signals the start-up controller.
    slg::NoticeMsg::On2(slg::NoticeMsg::kHotUpdateApplied,
                        slg::NoticeMsg::SignalListener::Of([&updater] { updater.Finish(); }));
    updater.Init();
    updater.StartHotUpdate([&updater](bool newer) {
        if (!newer) updater.Finish();
    });
    while (!updater.done) {
        slg::platform::MainThreadQueue::Main().Drain();
        updater.UpdateInfo();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return updater.exitCode;
}
