// ConnectionEvents: what the game connection tells the screens above it (the HUD's reconnect prompt and
// error notices, the persistent layer's heartbeat watch). The controllers install these when the process
// registers its classes; an unset event is skipped, so the connection also runs on its own in tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace slg {

struct ConnectionEvents {
    // The player is logged in and the socket is gone: offer to reconnect (code, reason).
    std::function<void(const std::string& code, const std::string& reason)> showReconnect;
    // The socket opened; the count is 1 when this was a reconnect.
    std::function<void(std::int32_t reconnectCount)> connectOpened;
    // Before login, the socket closed or failed (the notice text).
    std::function<void(const std::string& notice)> socketError;
    // The socket closed or failed (after the notice above, when there was one).
    std::function<void()> reconnectFailed;
    // A new socket opened: the heartbeat watch starts over.
    std::function<void()> resetPing;
    // A heartbeat answer arrived.
    std::function<void()> pong;
};

}  // namespace slg
