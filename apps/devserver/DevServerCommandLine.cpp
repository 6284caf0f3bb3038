// DevServerCommandLine: CLI11 options, file loading, signal handling.
#include "devserver/DevServerCommandLine.h"

#include <CLI/CLI.hpp>

#include <pthread.h>
#include <csignal>
#include <fstream>
#include <iostream>
#include <mutex>

#include "devserver/AnswerBook.h"
#include "devserver/DevServer.h"
#include "devserver/DevServerSettings.h"

namespace slg::devserver {

namespace {

// Binary mode keeps the bytes as they are. `what` only names the file's role in the error, which
// Parse prints before it returns none.
std::string ReadWholeFile(const std::string& path, const char* what) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(std::string("cannot read ") + what + " " + path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// Works in two stages: CLI11 checks the options and that the named files exist, then their
// contents are loaded into a configuration. `exitCode` is written only when none is returned.
std::optional<DevServerConfig> DevServerCommandLine::Parse(const std::vector<std::string>& arguments,
                                                           std::ostream& out, std::ostream& err,
                                                           int& exitCode) {
    CLI::App app{
        "slg-devserver: the local game services on 127.0.0.1 (start-up check endpoint, resource "
        "server, game server at /ws, platform service endpoints), with fault injection.",
        "slg-devserver"};
    std::string root;
    int port = DevServerConfig::kDefaultPort;
    std::string settings;
    std::string startupAnswer;
    std::vector<std::string> platformAnswers;
    std::vector<std::string> faults;
    std::string gameScript;
    std::string tlsCert;
    std::string tlsKey;
    bool quiet = false;
    std::uint64_t worldSeed = 1;
    bool noWorld = false;
    app.add_option("--root", root, "resource root folder, served at /")
        ->required()
        ->check(CLI::ExistingDirectory);
    app.add_option("--port", port, "port on 127.0.0.1; 0 picks a free one")
        ->check(CLI::Range(0, 65535))
        ->default_val(DevServerConfig::kDefaultPort);
    app.add_option("--settings", settings, "settings.toml to read [startup] key_salt from")
        ->check(CLI::ExistingFile);
    app.add_option("--startup-answer", startupAnswer,
                   "JSON file answered by /g/slg/chk.jsp (may use ${BASE_URL}, ${PORT}, ${WS_URL})")
        ->check(CLI::ExistingFile);
    app.add_option("--platform-answer", platformAnswers,
                   "PATH=FILE: JSON answered by a platform service path");
    app.add_option(
        "--fault", faults,
        "MATCH:EFFECT[,EFFECT...]; MATCH is /path, /prefix/*, * or #N (N-th connection); EFFECT is "
        "stall=N, close=N, corrupt=N, delay=MS, rate=BPS, status=CODE, hangup, times=N");
    app.add_option("--game-script", gameScript, "JSON file of on-connect frames and command answers")
        ->check(CLI::ExistingFile);
    app.add_option("--tls-cert", tlsCert, "PEM certificate chain: serve https and wss only")
        ->check(CLI::ExistingFile);
    app.add_option("--tls-key", tlsKey, "PEM private key for --tls-cert")->check(CLI::ExistingFile);
    app.add_flag("--quiet", quiet, "no log line per request");
    app.add_option("--world-seed", worldSeed,
                   "seed of the generated world the world-map commands answer from")
        ->default_val(1);
    app.add_flag("--no-world", noWorld, "echo the world-map commands like any other");

    // CLI11 takes arguments from the back of the vector, so they go in reversed: {"--port", "0"}
    // is passed as {"0", "--port"}.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        // A request for help arrives here as a ParseError too. exit() picks the stream and returns
        // the matching code, which is 0 for help.
        exitCode = app.exit(error, out, err);
        return std::nullopt;
    }
    try {
        // The two tests differ only when exactly one of the options was given.
        if (tlsCert.empty() != tlsKey.empty())
            throw std::runtime_error("--tls-cert and --tls-key go together");
        DevServerConfig config;
        config.root = root;
        // The narrowing loses nothing, because the range check on the option has already limited
        // the value to 0..65535.
        config.port = static_cast<std::uint16_t>(port);
        // Without a settings file the configuration keeps its default salt.
        if (!settings.empty()) config.keySalt = DevServerSettings::LoadKeySalt(settings);
        if (!startupAnswer.empty()) config.startupAnswer = ReadWholeFile(startupAnswer, "start-up answer");
        for (const auto& entry : platformAnswers) {
            // Splits at the first '=', so the file name may contain more of them:
            // "/g/f/upi.jsp=a=b.json" reads the file "a=b.json".
            const auto equals = entry.find('=');
            if (equals == std::string::npos) throw std::runtime_error("--platform-answer needs PATH=FILE");
            // SetPlatformAnswer would refuse the path as well, but only during Start. Checking
            // here reports it as an option error, before the file is read.
            if (!AnswerBook::IsPlatformPath(entry.substr(0, equals))) {
                throw std::runtime_error("--platform-answer: not a platform service path: " +
                                         entry.substr(0, equals));
            }
            config.platformAnswers.emplace_back(entry.substr(0, equals),
                                                ReadWholeFile(entry.substr(equals + 1), "platform answer"));
        }
        // A malformed rule throws std::invalid_argument, which the handler below turns into a
        // message and exit code 2.
        for (const auto& text : faults) config.faults.push_back(FaultRule::Parse(text));
        if (!gameScript.empty()) config.gameScript = GameScript::FromFile(gameScript);
        config.tlsCertificate = tlsCert;
        config.tlsPrivateKey = tlsKey;
        config.quiet = quiet;
        // The seed defaults to 1, so there is a world unless --no-world is given, and that flag
        // wins over an explicit --world-seed.
        if (!noWorld) config.worldSeed = worldSeed;
        return config;
    } catch (const std::exception& error) {
        err << "slg-devserver: " << error.what() << "\n";
        // Code 2 stands for unusable option values or files; Main returns 1 when the server itself
        // cannot start.
        exitCode = 2;
        return std::nullopt;
    }
}

int DevServerCommandLine::Main(int argc, char** argv) {
    // Drops argv[0], since Parse expects the options alone.
    std::vector<std::string> arguments(argv + 1, argv + argc);
    int exitCode = 0;
    auto config = Parse(arguments, std::cout, std::cerr, exitCode);
    if (!config) return exitCode;

    // Block the stop signals in every thread; the main thread takes them with sigwait.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Has to come before Start: new threads inherit the mask of the thread that creates them. A
    // thread with the signals unblocked could receive one, and its default action would end the
    // process without Stop.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed would otherwise raise SIGPIPE and end the
    // process; ignored, the write just returns an error.
    std::signal(SIGPIPE, SIG_IGN);

    // Static, so the lambda can use it without a capture. It keeps log lines from the server
    // threads and the lines printed below from running into each other.
    static std::mutex outputMutex;
    config->logLine = [](const std::string& line) {
        std::lock_guard lock(outputMutex);
        std::cout << line << std::endl;
    };
    DevServer server(std::move(*config));
    try {
        server.Start();
    } catch (const std::exception& error) {
        std::cerr << "slg-devserver: " << error.what() << "\n";
        return 1;
    }
    {
        std::lock_guard lock(outputMutex);
        // Prints the port that was bound, not the configured one, because --port 0 leaves the
        // choice to the system.
        std::cout << "listening on 127.0.0.1:" << server.Port() << std::endl;
    }
    int received = 0;
    // A stop signal that came in during start-up is still pending, because it was blocked, and is
    // taken here at once.
    sigwait(&stopSignals, &received);
    {
        // The inner block releases the mutex before Stop. A server thread that is about to log
        // would otherwise wait for it while Stop waits for that thread.
        std::lock_guard lock(outputMutex);
        std::cout << "stopping (" << (received == SIGINT ? "SIGINT" : "SIGTERM") << ")" << std::endl;
    }
    server.Stop();
    return 0;
}

}  // namespace slg::devserver
