// Process-level crash tests: the update driver (the real engine in a child process) is killed with
// SIGKILL at random points of a download and of the apply, then started again. Every start after a
// kill finds a consistent install (the old version with its files or the new one with its files), and
// a start without a kill always completes the update with every file's digest equal to the manifest.
#include "HotUpdateFixture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

extern char** environ;

namespace slg::testing {
namespace {

// A running driver and the lines it has printed so far.
class Child {
  public:
    explicit Child(const std::vector<std::string>& args) {
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        std::vector<char*> argv;
        for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            throw std::runtime_error("cannot start " + args[0]);
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        out_ = pipeFds[0];
    }
    ~Child() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
        ::close(out_);
    }

    // True once a line starting with `prefix` has been printed; false at the deadline or at the end
    // of the output.
    bool WaitFor(const std::string& prefix, double seconds = 30.0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (true) {
            for (const auto& line : lines_) {
                if (line.starts_with(prefix)) return true;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd readable{out_, POLLIN, 0};
            if (::poll(&readable, 1, static_cast<int>(left.count())) <= 0) return false;
            char buffer[512];
            ssize_t n = ::read(out_, buffer, sizeof buffer);
            if (n <= 0) return false;
            pending_.append(buffer, static_cast<size_t>(n));
            for (size_t end; (end = pending_.find('\n')) != std::string::npos;) {
                lines_.push_back(pending_.substr(0, end));
                pending_.erase(0, end + 1);
            }
        }
    }
    void Kill() { ::kill(pid_, SIGKILL); }
    // The exit status, or -1 when killed by a signal.
    int Wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const std::vector<std::string>& Lines() const { return lines_; }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string pending_;
    std::vector<std::string> lines_;
};

class KillTest : public HotUpdateFixture {
  protected:
    void SetUp() override {
        HotUpdateFixture::SetUp();
        oldBundles_ = MakeBundles("b", 30, 3000, 7);
        newBundles_ = MakeBundles("b", 40, 3500, 8);  // every old bundle changes, ten are new
        Publish("a", "1.0.0.2", newBundles_);
        Publish("b", "1.0.0.2", newBundles_);
        WritePackaged("version.txt", "1.0.0.0");
    }

    std::vector<std::string> DriverArgs(bool recoverOnly = false) const {
        std::vector<std::string> args = {
            SLG_TEST_DRIVER, "--data",       persistent_.string(), "--packaged",   packaged_.string(),
            "--primary",     MirrorUrl("a"), "--backup",           MirrorUrl("b"), "--frag",
            "1024"};
        if (recoverOnly) args.push_back("--recover-only");
        return args;
    }

    // What a start finds once its start-up cleaning has run.
    enum class Found { Old, New, Mixed };
    Found InstallAfterStart() {
        Child recover(DriverArgs(true));
        EXPECT_TRUE(recover.WaitFor("DONE"));
        EXPECT_EQ(recover.Wait(), 0);
        return Inspect();
    }
    Found Inspect() const {
        const std::string version = ABUpdaterBase::GetCurrentVersion();
        const auto& expected = version == "1.0.0.2" ? newBundles_ : oldBundles_;
        if (version != "1.0.0.1" && version != "1.0.0.2") return Found::Mixed;
        if (Read("update/md5List.txt") != ManifestOf(expected)) return Found::Mixed;
        for (const auto& bundle : expected) {
            if (Md5Of(Read("update/" + bundle.name).value_or("")) != Md5Of(bundle.bytes)) return Found::Mixed;
        }
        return version == "1.0.0.2" ? Found::New : Found::Old;
    }
    void CompleteWithoutKill() {
        Child last(DriverArgs());

        ASSERT_TRUE(last.WaitFor("DONE")) << (last.Lines().empty() ? "" : last.Lines().back());
        EXPECT_EQ(last.Wait(), 0);
        EXPECT_EQ(Inspect(), Found::New);
        // Nothing staged is left behind.
        EXPECT_EQ(Entries("temp"), std::vector<std::string>{});
    }

    // How long an uncut run takes from one line to the other, so the kill points spread over that
    // phase on a machine of any speed. The run's result is used as a starting state by nobody.
    std::chrono::microseconds TimeBetween(const std::string& from, const std::string& to) {
        Child measured(DriverArgs());
        EXPECT_TRUE(measured.WaitFor(from));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(measured.WaitFor(to));
        EXPECT_EQ(measured.Wait(), 0);
        return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                     start);
    }

    // The old version installed and the new one staged and recorded in full: a run goes straight to
    // the final manifest and the apply.
    void StageCompleteDownload() {
        ResetFolders();
        WritePackaged("version.txt", "1.0.0.0");
        Install("1.0.0.1", oldBundles_);
        for (const auto& bundle : newBundles_) Write("temp/" + bundle.name, bundle.bytes);
        Write("temp/downloadList.txt", "1.0.0.2\r\n" + ManifestOf(newBundles_));
    }

    std::vector<TestBundle> oldBundles_, newBundles_;
    std::mt19937 random_{20240611};
};

TEST_F(KillTest, KilledAtRandomPointsOfADownloadTheUpdateAlwaysCompletes) {
    // Slow enough that kills land in the middle: 140 kB at 400 kB/s per bundle request.
    Faults().Add("/a/StandaloneWindows/b*:rate=400000");
    Faults().Add("/b/StandaloneWindows/b*:rate=400000");
    Install("1.0.0.1", oldBundles_);
    const auto span = TimeBetween("DOWNLOADING", "DONE");
    ResetFolders();
    WritePackaged("version.txt", "1.0.0.0");
    Install("1.0.0.1", oldBundles_);

    std::uniform_int_distribution<int64_t> delay(0, span.count());
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round));
        {
            Child child(DriverArgs());
            ASSERT_TRUE(child.WaitFor("DOWNLOADING") || child.WaitFor("DONE"));
            std::this_thread::sleep_for(std::chrono::microseconds(delay(random_)));
            child.Kill();
            child.Wait();
        }
        EXPECT_NE(InstallAfterStart(), Found::Mixed);
    }
    CompleteWithoutKill();
}

TEST_F(KillTest, KilledAtRandomPointsOfTheApplyEveryStartFindsAConsistentInstall) {
    StageCompleteDownload();
    const auto span = TimeBetween("APPLYING", "DONE");
    std::uniform_int_distribution<int64_t> delay(0, span.count());
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round));
        StageCompleteDownload();
        {
            Child child(DriverArgs());
            ASSERT_TRUE(child.WaitFor("APPLYING"))
                << (child.Lines().empty() ? "no output" : child.Lines().back());
            std::this_thread::sleep_for(std::chrono::microseconds(delay(random_)));
            child.Kill();
            child.Wait();
        }
        EXPECT_NE(InstallAfterStart(), Found::Mixed);
        CompleteWithoutKill();
    }
}

}  // namespace
}  // namespace slg::testing
