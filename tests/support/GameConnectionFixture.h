// GameConnectionFixture: a clean engine on a manual clock, the local services on 127.0.0.1 and a fresh
// game connection (DC) for each test, with helpers to connect and to wait for the server's view.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "support/LocalServices.h"

namespace slg::test {

class GameConnectionFixture : public EngineFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Connects DC to the local game server and waits until the socket is open and the server has it.
    void ConnectAndWaitOpen(bool isReconnect = false);
    // Waits (draining the main-thread queue) until the server has received `count` commands.
    bool WaitForCommands(std::size_t count);
    // Log lines, in order, that contain `fragment`.
    std::vector<std::string> LinesWith(const std::string& fragment) const;

    LocalServices services_;
};

}  // namespace slg::test
