// Stopwatch: measures elapsed real time on the process clock (a test's manual clock moves it too).
// Start and Stop add up intervals; Reset clears them; Restart is Reset and Start.
#pragma once

#include <cstdint>
#include <string>

namespace slg::platform {

class Stopwatch {
  public:
    static Stopwatch StartNew();

    void Start();
    void Stop();
    void Reset();
    void Restart();
    bool IsRunning() const { return running_; }
    double ElapsedSeconds() const;
    int64_t ElapsedMilliseconds() const;
    // "Stopwatch 12 ms (running)" / "Stopwatch 12 ms (stopped)".
    std::string ToString() const;

  private:
    double accumulated_ = 0.0;
    double startedAt_ = 0.0;
    bool running_ = false;
};

void RegisterStopwatch();

}  // namespace slg::platform
