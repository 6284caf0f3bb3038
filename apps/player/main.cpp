// slg-player entry point: the command line (kept in this one file: CLI11 is slow to compile), then
// the Player does the work.
#include <CLI/CLI.hpp>

#include "Player.h"
#include "shell/ShellRegistration.h"

// Turns argv into a PlayerOptions and returns the status of the Player run built from it. Options
// with a usable default bind straight to the struct, while those whose absence matters land in
// locals and are copied over only after a successful parse. Parsing and the two cross-option
// checks share one try block, so a bad command line ends before a Player exists.
int main(int argc, char** argv) {
    slg::RegisterShell();
    slg::PlayerOptions options;
    CLI::App app{"slg-player: runs the packaged start scene and everything after it"};
    // A later value of an option wins, so wrappers can pass defaults that a user's own options override.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    std::string settings;
    std::string data;
    std::string packaged;
    auto* settingsOption =
        app.add_option("--settings", settings,
                       "settings file (default: settings.toml of the source tree or the current folder)");
    // The check runs during parsing, so another word ends in kExitBadOption. capture_default_str
    // copies the field's current value into the help text, which keeps the shown default in step
    // with PlayerOptions.
    app.add_option("--platform", options.platform, "platform code path to run: desktop, android or ios")
        ->check(CLI::IsMember({"desktop", "android", "ios"}))
        ->capture_default_str();
    auto* dataOption = app.add_option(
        "--data", data, "persistent data folder (default: player.data setting, else ./player-data)");
    auto* packagedOption =
        app.add_option("--packaged", packaged, "packaged resources folder (default: demo/packaged)");
    app.add_option("--frames", options.frames, "stop after N frames (0: no limit)")
        ->check(CLI::NonNegativeNumber);
    auto* secondsOption =
        app.add_option("--seconds", options.seconds, "stop after S seconds of real time (0: no limit)")
            ->check(CLI::NonNegativeNumber);
    // Both ends of the range are accepted: 0 lifts the pacing, 1000 passes and 1001 is rejected.
    app.add_option("--fps", options.fps, "frames per second (0: as fast as possible)")
        ->check(CLI::Range(0, 1000))
        ->capture_default_str();
    app.add_flag(
        "--demo", options.demo,
        "start the local services in-process on 127.0.0.1 with the demo resource tree and play against them");
    app.add_option("--seed", options.seed, "seed of the demo's generated world (with --demo)")
        ->capture_default_str();
    app.add_option("--expect", options.demoExpect,
                   "with --demo: how far the run must get to exit 0: login, world, heartbeat or none")
        ->check(CLI::IsMember({"login", "world", "heartbeat", "none"}))
        ->capture_default_str();
    std::string luaFile;
    auto* luaOption = app.add_option(
        "--lua", luaFile, "run this Lua file in a fully set up Lua state and exit with its status");
    // Positional, so it collects the words no option claims; TakeAll keeps them all, in order, in
    // contrast to the TakeLast default set above.
    app.add_option("args", options.luaArgs,
                   "arguments for the --lua file (after -- when they start with '-')")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    std::string snapshot;
    double snapshotAt = 0.0;
    auto* snapshotOption =
        app.add_option("--snapshot", snapshot,
                       "write a PNG picture of the screen (cameras and canvases) at the end of the run");
    auto* snapshotAtOption =
        app.add_option("--snapshot-at", snapshotAt,
                       "take the --snapshot picture at this many seconds of game time instead")
            ->check(CLI::NonNegativeNumber);
    std::string audioOut;
    auto* audioOutOption = app.add_option(
        "--audio-out", audioOut, "write what played during the run (music and effects, mixed) as a WAV file");
    try {
        app.parse(argc, argv);
        // An Option converts to true when it appeared on the command line. The parser accepts each
        // option by itself, so combinations are tested here, and throwing a ParseError subclass
        // gives them the same reporting as a syntax error.
        if (*snapshotAtOption && !*snapshotOption)
            throw CLI::ValidationError("--snapshot-at", "needs --snapshot FILE.png");
        if (!options.luaArgs.empty() && !*luaOption)
            throw CLI::ValidationError("args", "arguments are only taken with --lua");
    } catch (const CLI::ParseError& e) {
        // A request for help also arrives as an exception, with code 0. exit() prints the help or
        // the error, and every nonzero CLI11 code becomes the single status 2 that scripts can
        // test.
        int code = app.exit(e);
        return code == 0 ? 0 : slg::Player::kExitBadOption;
    }
    // Options that were not given leave their optional empty, which is how the Player can tell a
    // missing value from one typed by the user.
    if (*settingsOption) options.settingsFile = settings;
    // The number alone cannot show this: --seconds 0 and no --seconds both leave 0.0, but only the
    // latter lets a demo run choose its own length.
    options.secondsGiven = static_cast<bool>(*secondsOption);
    if (*dataOption) options.dataFolder = data;
    if (*packagedOption) options.packagedFolder = packaged;
    if (*luaOption) options.luaFile = luaFile;
    if (*snapshotOption) options.snapshotFile = snapshot;
    if (*snapshotAtOption) options.snapshotAt = snapshotAt;
    if (*audioOutOption) options.audioOutFile = audioOut;
    return slg::Player(std::move(options)).Run();
}
