// SilentListener: a port on 127.0.0.1 that takes no connection: its listen queue is kept full, so a
// client's connection attempt hangs until the client's own connect time-out.
#pragma once

#include <cstdint>
#include <vector>

namespace slg::test {

class SilentListener {
  public:
    SilentListener();
    ~SilentListener();
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    std::uint16_t Port() const { return port_; }

  private:
    int listener_ = -1;
    std::vector<int> fillers_;
    std::uint16_t port_ = 0;
};

}  // namespace slg::test
