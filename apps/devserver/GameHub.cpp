// GameHub: frame checks, command answers and the connection registry.
#include "devserver/GameHub.h"

#include <chrono>

#include "devserver/GameWireCodec.h"
#include "net/GameFrame.h"

namespace slg::devserver {

namespace {
// Keeps the shared state of the game server behind one mutex and turns each binary frame into a
// Reaction: frames to send and perhaps a close. A session registers after its handshake, passes in
// what it reads under the number it got, and unregisters when reading ends. Register and OnBinary
// only return frames, which the session sends itself; pushes, closes and drops instead go out
// through GameConnection, after the mutex is released. Scripts and the world may be swapped at any
// time and apply from the next call that takes the lock.
constexpr std::uint16_t kInvalidPayload = 1007;
}  // namespace

void GameHub::SetScript(GameScript script) {
    std::lock_guard lock(mutex_);
    script_ = std::move(script);
}

// Replaces the command's whole list. An empty list stays in the map as an entry, so it silences
// the command rather than bringing back its default answer.
void GameHub::SetAnswer(std::int32_t cmd, std::vector<ScriptedFrame> frames) {
    std::lock_guard lock(mutex_);
    script_.answers[cmd] = std::move(frames);
}

void GameHub::SetOnConnect(std::vector<ScriptedFrame> frames) {
    std::lock_guard lock(mutex_);
    script_.onConnect = std::move(frames);
}

void GameHub::SetWorld(std::shared_ptr<GameWorld> world) {
    std::lock_guard lock(mutex_);
    world_ = std::move(world);
}

std::shared_ptr<GameWorld> GameHub::World() const {
    std::lock_guard lock(mutex_);
    return world_;
}

// Takes no lock, so the caller must hold mutex_; locking here would deadlock, as the mutex is not
// recursive. Sessions that are gone but not yet unregistered are left out.
std::vector<std::shared_ptr<GameConnection>> GameHub::Open() const {
    std::vector<std::shared_ptr<GameConnection>> open;
    for (const auto& [number, weak] : connections_) {
        if (auto connection = weak.lock()) open.push_back(std::move(connection));
    }
    return open;
}

std::size_t GameHub::PushFrame(const ScriptedFrame& frame) {
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    // A push answers no request, so a frame that names no command is encoded with command 0.
    return PushRawFrame(frame.EncodeFrame(frame.cmd.value_or(0), now));
}

std::size_t GameHub::PushRawFrame(std::string frame) {
    std::vector<std::shared_ptr<GameConnection>> open;
    {
        // Only the snapshot is taken under the lock. The strong references keep the sessions alive
        // through the loop, and a connection that calls back into the hub while sending cannot
        // deadlock.
        std::lock_guard lock(mutex_);
        open = Open();
    }
    for (auto& connection : open) connection->SendBinary(frame);
    return open.size();
}

std::size_t GameHub::CloseAll(std::uint16_t code, std::string reason) {
    std::vector<std::shared_ptr<GameConnection>> open;
    {
        std::lock_guard lock(mutex_);
        open = Open();
    }
    for (auto& connection : open) connection->Close(code, reason);
    return open.size();
}

void GameHub::DropAll() {
    std::vector<std::shared_ptr<GameConnection>> open;
    {
        std::lock_guard lock(mutex_);
        // Set under the same lock as the snapshot: a connection registers either before it and is
        // dropped below, or after it and gets number 0. None can slip in between.
        shuttingDown_ = true;
        open = Open();
    }
    for (auto& connection : open) connection->Drop();
}

std::size_t GameHub::OpenConnections() const {
    std::lock_guard lock(mutex_);
    return Open().size();
}

std::uint64_t GameHub::ConnectionsOpened() const {
    std::lock_guard lock(mutex_);
    return opened_;
}

std::vector<ReceivedCommand> GameHub::Commands() const {
    std::lock_guard lock(mutex_);
    return commands_;
}

std::vector<std::string> GameHub::TextMessages() const {
    std::lock_guard lock(mutex_);
    return texts_;
}

std::size_t GameHub::RejectedFrames() const {
    std::lock_guard lock(mutex_);
    return rejected_;
}

// Leaves opened_ and the registry alone, so connection numbers go on counting after a clear.
void GameHub::ClearRecords() {
    std::lock_guard lock(mutex_);
    commands_.clear();
    texts_.clear();
    rejected_ = 0;
}

std::pair<std::uint64_t, std::vector<std::string>> GameHub::Register(
    std::shared_ptr<GameConnection> connection, std::int64_t nowMillis) {
    std::lock_guard lock(mutex_);
    if (shuttingDown_) return {0, {}};
    // Incremented before use, so the first connection is 1 and 0 stays free to mean refused.
    // Numbers are not reused after Unregister.
    const std::uint64_t number = ++opened_;
    // Stored as a weak pointer, so the registry does not keep a finished session alive.
    connections_[number] = connection;
    std::vector<std::string> frames;
    for (const auto& scripted : script_.onConnect)
        frames.push_back(scripted.EncodeFrame(scripted.cmd.value_or(0), nowMillis));
    return {number, std::move(frames)};
}

void GameHub::Unregister(std::uint64_t number) {
    std::lock_guard lock(mutex_);
    connections_.erase(number);
    // The world is called with mutex_ held, here and in OnBinary, so it must not call back into
    // the hub.
    if (world_) world_->Forget(number);
}

GameHub::Reaction GameHub::OnBinary(std::uint64_t number, const std::string& frame, std::int64_t nowMillis) {
    Reaction reaction;
    std::lock_guard lock(mutex_);
    // Has to come first: the payload and the type are dereferenced further down without a test of
    // their own.
    if (!GameFrame::HasValidChecksum(frame)) {
        ++rejected_;
        reaction.close = {kInvalidPayload, "bad frame checksum"};
        return reaction;
    }
    auto message = GameWireCodec::DecodeCmdMsg(*GameFrame::ReadPayload(frame));
    if (!message) {
        ++rejected_;
        reaction.close = {kInvalidPayload, "bad command message"};
        return reaction;
    }
    // Recorded before an answer is chosen, so heartbeats and commands silenced by a script show up
    // in Commands(), while rejected frames do not.
    commands_.push_back({number, *GameFrame::ReadType(frame), message->cmd, message->messages});

    // A script may answer any command, the heartbeat included (an empty list: no answer at all, which
    // is how a test makes heartbeat answers go missing).
    if (auto scripted = script_.answers.find(message->cmd); scripted != script_.answers.end()) {
        for (const auto& frame : scripted->second) {
            reaction.frames.push_back(frame.EncodeFrame(message->cmd, nowMillis));
        }
        return reaction;
    }
    if (message->cmd == GameFrame::kHeartbeatCommand) {
        CmdResultFields pong;
        pong.cmd = message->cmd;
        pong.msgTime = nowMillis;
        reaction.frames.push_back(
            GameFrame::Encode(GameFrame::kHeartbeatAnswerType, GameWireCodec::EncodeCmdResult(pong)));
        return reaction;
    }
    if (world_) {
        // No value means the world does not handle this command and the echo follows. An empty
        // list is an answer too and sends nothing.
        if (auto answer = world_->Answer(number, *message, nowMillis)) {
            reaction.frames = std::move(*answer);
            return reaction;
        }
    }
    reaction.frames.push_back(GameWorld::EchoFrame(*message, nowMillis));
    return reaction;
}

void GameHub::OnText(std::uint64_t, const std::string& text) {
    std::lock_guard lock(mutex_);
    texts_.push_back(text);
}

}  // namespace slg::devserver
