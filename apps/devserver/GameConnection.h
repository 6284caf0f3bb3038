// GameConnection: what the game hub may ask of one open game-server WebSocket, from any thread.
#pragma once

#include <cstdint>
#include <string>

namespace slg::devserver {

class GameConnection {
  public:
    virtual ~GameConnection() = default;
    virtual void SendBinary(std::string frame) = 0;
    virtual void SendText(std::string text) = 0;
    // A close handshake with this code and reason.
    virtual void Close(std::uint16_t code, std::string reason) = 0;
    // Drops the connection at once (server shutdown).
    virtual void Drop() = 0;
};

}  // namespace slg::devserver
