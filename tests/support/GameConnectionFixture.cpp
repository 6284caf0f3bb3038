// GameConnectionFixture: fresh connection state around each test.
#include "support/GameConnectionFixture.h"

#include "net/DC.h"
#include "platform/core/Singleton.h"
#include "platform/net/WebSocket.h"
#include "shell/HUD.h"
#include "support/MainThreadPump.h"

namespace slg::test {

namespace {
// Puts the process-wide connection state back to its start: the DC singleton, its static socket
// data and login flag, and the HUD. The wipe runs after the engine fixture is up and again before
// it goes down, so both times it has the engine around it. The two waiting helpers poll the
// server's own counts through PumpUntil, which keeps network callbacks running meanwhile.
void ResetConnectionState() {
    platform::Singleton<DC>::Reset();
    DC::luaWsData.reset();
    DC::isLogin = false;
    HUD::ResetForTests();
}
}  // namespace

void GameConnectionFixture::SetUp() {
    EngineFixture::SetUp();
    ResetConnectionState();
}

void GameConnectionFixture::TearDown() {
    ResetConnectionState();
    EngineFixture::TearDown();
}

void GameConnectionFixture::ConnectAndWaitOpen(bool isReconnect) {
    // Taken before connecting, so that connections from earlier in the test don't satisfy the
    // wait: with 1 opened already, the server must report at least 2.
    const auto before = services_.Game().ConnectionsOpened();
    DC::Instance().ConnectWebsocket(services_.WebSocketUrl(), isReconnect);
    ASSERT_TRUE(PumpUntil([&] {
        const auto& socket = DC::Instance().webSocket;
        return socket && socket->IsOpen() && services_.Game().ConnectionsOpened() > before;
    }));
}

bool GameConnectionFixture::WaitForCommands(std::size_t count) {
    return PumpUntil([&] { return services_.Game().Commands().size() >= count; });
}

std::vector<std::string> GameConnectionFixture::LinesWith(const std::string& fragment) const {
    std::vector<std::string> lines;
    for (const auto& entry : log_->entries()) {
        if (entry.message.find(fragment) != std::string::npos) lines.push_back(entry.message);
    }
    return lines;
}

}  // namespace slg::test
