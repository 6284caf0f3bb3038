// slg-devserver's command line: parsing into a configuration, and the program itself in a child
// process (first line, request lines, clean stop on SIGTERM and SIGINT).
#include "devserver/DevServerCommandLine.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/HttpRecorder.h"
#include "support/ScratchFolder.h"

namespace slg::devserver {
namespace {

using namespace std::chrono_literals;

// exitCode starts at -1, so the 0 expected after --help can only come from Parse itself.
struct Parsed {
    std::optional<DevServerConfig> config;
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Gives Parse string streams in place of the real output, so its messages can be checked without
// starting the program.
Parsed ParseArgs(std::vector<std::string> arguments) {
    std::ostringstream out;
    std::ostringstream err;
    Parsed parsed;
    parsed.config = DevServerCommandLine::Parse(arguments, out, err, parsed.exitCode);
    parsed.out = out.str();
    parsed.err = err.str();
    return parsed;
}

TEST(DevServerCommandLine, ReadsEveryOption) {
    test::ScratchFolder scratch;
    std::filesystem::create_directories(scratch.Path() / "root");
    const auto settings =
        scratch.Write("s.toml", "[startup]\nkey_salt = \"ffffffffffffffffffffffffffffffff\"\n");
    const auto answer = scratch.Write("answer.json", R"({"url":""})");
    const auto login = scratch.Write("login.json", R"({"code":"1"})");
    const auto script = scratch.Write("script.json", R"({"answers":{"100":{"status":1}}})");
    // Options that name a file must end up in the configuration as the file's content, not its
    // path. --platform-answer joins a request path and a file with an equals sign, and --fault may
    // be repeated.
    const auto parsed =
        ParseArgs({"--root", (scratch.Path() / "root").string(), "--port", "0", "--settings",
                   settings.string(), "--startup-answer", answer.string(), "--platform-answer",
                   "/g/sdkv2/gguseri.jsp=" + login.string(), "--fault", "/a:stall=5", "--fault", "#2:hangup",
                   "--game-script", script.string(), "--quiet", "--world-seed", "42"});
    ASSERT_TRUE(parsed.config) << parsed.err;
    EXPECT_EQ(parsed.config->port, 0);
    EXPECT_EQ(parsed.config->keySalt, "ffffffffffffffffffffffffffffffff");
    EXPECT_EQ(parsed.config->startupAnswer, R"({"url":""})");
    ASSERT_EQ(parsed.config->platformAnswers.size(), 1u);
    EXPECT_EQ(parsed.config->platformAnswers[0].second, R"({"code":"1"})");
    ASSERT_EQ(parsed.config->faults.size(), 2u);
    // The fault "#2:hangup" is tied to a connection by number, where "/a:stall=5" is tied to a
    // path.
    EXPECT_EQ(parsed.config->faults[1].connection, 2u);
    ASSERT_TRUE(parsed.config->gameScript);
    EXPECT_EQ(parsed.config->gameScript->answers.count(100), 1u);
    EXPECT_TRUE(parsed.config->quiet);
    EXPECT_EQ(parsed.config->worldSeed, 42u);

    const auto defaults = ParseArgs({"--root", (scratch.Path() / "root").string()});
    ASSERT_TRUE(defaults.config);
    EXPECT_EQ(defaults.config->port, DevServerConfig::kDefaultPort);
    EXPECT_EQ(defaults.config->keySalt, HttpEnvelope::kDefaultKeySalt);
    EXPECT_EQ(defaults.config->worldSeed, 1u);  // the program answers the world-map commands by default
    const auto noWorld = ParseArgs({"--root", (scratch.Path() / "root").string(), "--no-world"});
    ASSERT_TRUE(noWorld.config);
    // With --no-world the seed is absent altogether, which is different from a seed of 0.
    EXPECT_FALSE(noWorld.config->worldSeed);
}

TEST(DevServerCommandLine, HelpAndMistakes) {
    test::ScratchFolder scratch;
    const std::string root = scratch.Path().string();
    const auto help = ParseArgs({"--help"});
    // Help gives no configuration either, just like a mistake. The exit code tells the two apart:
    // 0 here, something else below.
    EXPECT_FALSE(help.config);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--fault"), std::string::npos);
    EXPECT_NE(help.out.find("--startup-answer"), std::string::npos);

    // Each row breaks one rule: 70000 is above the highest port 65535, "explode" is not a known
    // fault, an answer needs both a path and a file, and a certificate is not accepted alone.
    const std::vector<std::vector<std::string>> mistakes = {
        {},  // --root is required
        {"--root", (scratch.Path() / "absent").string()},
        {"--root", root, "--port", "70000"},
        {"--root", root, "--fault", "/a:explode"},
        {"--root", root, "--platform-answer", "/g/f/upi.jsp"},
        {"--root", root, "--platform-answer",
         "/not/a/platform/path=" + scratch.Write("x.json", "{}").string()},
        {"--root", root, "--tls-cert", scratch.Write("c.pem", "x").string()},
        {"--root", root, "--unknown"},
    };
    for (const auto& arguments : mistakes) {
        const auto parsed = ParseArgs(arguments);
        EXPECT_FALSE(parsed.config);
        EXPECT_NE(parsed.exitCode, 0);
        EXPECT_FALSE(parsed.err.empty());
    }
}

// slg-devserver in a child process, its output on a pipe.
class ProgramRun {
  public:
    // Connects the child's standard output and error to one pipe, so messages of both kinds arrive
    // in output_ in the order written.
    explicit ProgramRun(std::vector<std::string> arguments) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) throw std::runtime_error("pipe");
        const std::string program = std::string(SLG_TEST_BINARY_DIR) + "/apps/devserver/slg-devserver";
        pid_ = ::fork();
        // Only the child enters this block. It either becomes the server or, if that fails, leaves
        // through _exit with 127, so it never goes on to run the rest of the tests as a second
        // copy.
        if (pid_ == 0) {
            ::dup2(pipeFds[1], STDOUT_FILENO);
            ::dup2(pipeFds[1], STDERR_FILENO);
            ::close(pipeFds[0]);
            // execv wants a null-terminated array of writable pointers. They point into program
            // and arguments, both of which live until the child's image is replaced.
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (auto& a : arguments) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        // The parent has closed its write end by now. With that end open, reading would never
        // report the end of output after the child has exited.
        out_ = pipeFds[0];
    }
    ~ProgramRun() {
        // A failed ASSERT leaves the test early with the server still running, so it is killed and
        // reaped here. After Wait the process id is already released and may belong to another
        // process, hence the exited_ check.
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(out_);
    }

    // Reads output until `text` has appeared (or the limit passes); returns everything read so far.
    std::string ReadUntil(const std::string& text, std::chrono::milliseconds limit = 10s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        // Searches everything collected so far, so a text split over two reads is found, and one
        // that arrived earlier returns at once.
        while (output_.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd watch{out_, POLLIN, 0};
            // The wait is at most 50 ms, so the deadline is looked at regularly even when the
            // program prints nothing.
            if (::poll(&watch, 1, 50) <= 0) continue;
            char buffer[4096];
            const auto got = ::read(out_, buffer, sizeof buffer);
            // Zero means the write end is closed, usually because the program has ended; waiting
            // longer would bring nothing.
            if (got <= 0) break;
            output_.append(buffer, static_cast<std::size_t>(got));
        }
        return output_;
    }

    int Signal(int signal) {
        ::kill(pid_, signal);
        return Wait();
    }

    int Wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        exited_ = true;
        // The byte 1 isn't expected in the output, so this reads on until the pipe closes or 200
        // ms have passed.
        ReadUntil("\x01", 200ms);  // collect what is left
        // Death by a signal becomes 128 plus its number, as shells report it: an unhandled SIGTERM
        // gives 128 + 15 = 143 and can't be taken for a clean exit.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    const std::string& Output() const { return output_; }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    bool exited_ = false;
    std::string output_;
};

TEST(DevServerProgram, HelpExitsCleanly) {
    ProgramRun run({"--help"});
    EXPECT_EQ(run.Wait(), 0);
    EXPECT_NE(run.Output().find("Usage"), std::string::npos) << run.Output();
}

TEST(DevServerProgram, PrintsItsPortFirstServesAndStopsOnSignals) {
    for (int signal : {SIGTERM, SIGINT}) {
        test::ScratchFolder scratch;
        scratch.Write("root/Android/version.txt", "1.0.01.0000001");
        // Port 0 lets the system pick a free port, so the real number has to be read from the
        // program's first line.
        ProgramRun run({"--root", (scratch.Path() / "root").string(), "--port", "0"});
        const std::string banner = run.ReadUntil("\n");
        ASSERT_TRUE(banner.starts_with("listening on 127.0.0.1:")) << banner;
        const std::string firstLine = banner.substr(0, banner.find('\n'));
        const int port = std::stoi(firstLine.substr(firstLine.rfind(':') + 1));
        ASSERT_GT(port, 0);

        auto request = platform::HttpRequest::Create("http://127.0.0.1:" + std::to_string(port) +
                                                     "/Android/version.txt");
        auto record = test::RunToEnd(request);
        EXPECT_EQ(record->body, "1.0.01.0000001");
        // Waits for the request line before the signal is sent, so stopping the program can't get
        // ahead of it.
        run.ReadUntil("GET /Android/version.txt 200");

        // The default action of either signal would end the process and give 143 or 130, so 0
        // shows that the program handled it and returned normally.
        EXPECT_EQ(run.Signal(signal), 0) << run.Output();
        // 14B is the length of the version text "1.0.01.0000001" written above.
        EXPECT_NE(run.Output().find("GET /Android/version.txt 200 14B conn#1"), std::string::npos)
            << run.Output();
        EXPECT_NE(run.Output().find("stopping"), std::string::npos) << run.Output();
    }
}

}  // namespace
}  // namespace slg::devserver
