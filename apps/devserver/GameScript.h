// GameScript: what the game server says unprompted and how it answers commands.
//
// File form (--game-script FILE):
//   {"onConnect": [FRAME, ...],
//    "answers": {"100": [FRAME, ...], "131": FRAME}}
// with FRAME as in ScriptedFrame. Commands without an answer get the echo (see GameHub).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "devserver/ScriptedFrame.h"

namespace slg::devserver {

struct GameScript {
    std::vector<ScriptedFrame> onConnect;
    std::map<std::int32_t, std::vector<ScriptedFrame>> answers;

    // Throws std::invalid_argument (malformed) or std::runtime_error (unreadable file).
    static GameScript FromJson(const std::string& json);
    static GameScript FromFile(const std::filesystem::path& path);
};

}  // namespace slg::devserver
