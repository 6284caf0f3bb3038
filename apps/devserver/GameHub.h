// GameHub: the game server's logic and state, apart from the WebSocket plumbing: which connections
// are open, what they sent, how commands are answered, and the controls tests use (push a frame,
// close every connection, script answers).
//
// Frames from clients must carry a correct Adler-32 and a CMDMsg payload; a frame that does not is
// counted as rejected and its connection is closed with 1007 (invalid payload). A command with
// scripted frames gets those (none, when the script lists none). Otherwise command 115 (the heartbeat)
// is answered with a frame of type 34, and every other command with the echo: a CMDResult of type 32
// with the same Cmd, Status 0, MsgTime now and CommonMsg holding the command's texts under the keys
// "0", "1", ...; with a world set, the world-map commands are the world's (GameWorld.h).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "devserver/GameConnection.h"
#include "devserver/GameScript.h"
#include "devserver/GameWorld.h"

namespace slg::devserver {

struct ReceivedCommand {
    std::uint64_t connection = 0;  // the game connection number (1-based, in order of opening)
    std::int16_t frameType = 0;
    std::int32_t cmd = 0;
    std::vector<std::string> messages;
};

class GameHub {
  public:
    struct Reaction {
        std::vector<std::string> frames;
        std::optional<std::pair<std::uint16_t, std::string>> close;
    };

    // --- controls ---
    void SetScript(GameScript script);
    void SetAnswer(std::int32_t cmd, std::vector<ScriptedFrame> frames);
    void SetOnConnect(std::vector<ScriptedFrame> frames);
    // The world-map commands are answered by this world (scripted answers still come first).
    void SetWorld(std::shared_ptr<GameWorld> world);
    std::shared_ptr<GameWorld> World() const;
    // Sends to every open connection; returns how many got it.
    std::size_t PushFrame(const ScriptedFrame& frame);
    std::size_t PushRawFrame(std::string frame);
    std::size_t CloseAll(std::uint16_t code, std::string reason);

    std::size_t OpenConnections() const;
    std::uint64_t ConnectionsOpened() const;
    std::vector<ReceivedCommand> Commands() const;
    std::vector<std::string> TextMessages() const;
    std::size_t RejectedFrames() const;
    void ClearRecords();

    // --- sessions ---
    // Registers an open connection; returns its number and the frames to send first. Number 0: the
    // services are shutting down and the connection must go.
    std::pair<std::uint64_t, std::vector<std::string>> Register(std::shared_ptr<GameConnection> connection,
                                                                std::int64_t nowMillis);
    void Unregister(std::uint64_t number);
    Reaction OnBinary(std::uint64_t number, const std::string& frame, std::int64_t nowMillis);
    void OnText(std::uint64_t number, const std::string& text);
    // Server shutdown: every connection is dropped and no new one is taken.
    void DropAll();

  private:
    std::vector<std::shared_ptr<GameConnection>> Open() const;

    mutable std::mutex mutex_;
    GameScript script_;
    std::shared_ptr<GameWorld> world_;
    std::map<std::uint64_t, std::weak_ptr<GameConnection>> connections_;
    std::uint64_t opened_ = 0;
    std::vector<ReceivedCommand> commands_;
    std::vector<std::string> texts_;
    std::size_t rejected_ = 0;
    bool shuttingDown_ = false;
};

}  // namespace slg::devserver
