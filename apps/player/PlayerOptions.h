// PlayerOptions: what the command line asked the player to do.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace slg {

struct PlayerOptions {
    // Explicitly given settings file; when absent the player looks for a default one.
    std::optional<std::string> settingsFile;
    std::string platform = "desktop";
    std::optional<std::string> dataFolder;
    std::optional<std::string> packagedFolder;
    // 0 means no limit.
    long frames = 0;
    double seconds = 0.0;
    // Whether --seconds was given; a demo run without it plays long enough to reach its milestones.
    bool secondsGiven = false;
    // 0 runs frames as fast as possible.
    int fps = 30;
    // Starts the local services in-process with the packed demo resource tree and plays against them.
    bool demo = false;
    // --seed N: the seed of the demo's generated world.
    std::uint64_t seed = 1;
    // --expect: how far the demo must get for status 0 ("login", "heartbeat" or "none").
    std::string demoExpect = "login";
    // --lua FILE [ARGS]: run this Lua file (with these arguments) instead of the start scene.
    std::optional<std::string> luaFile;
    std::vector<std::string> luaArgs;
    // --snapshot FILE.png: a picture of the screen (world cameras and canvases), taken at the end of
    // the run, or at --snapshot-at SECONDS of game time when given.
    std::optional<std::string> snapshotFile;
    std::optional<double> snapshotAt;
    // --audio-out FILE.wav: the offline mix of everything that played during the run, written at its end.
    std::optional<std::string> audioOutFile;
};

}  // namespace slg
