// FrameRateCounter: an on-screen frame-rate counter the scripts can attach. It averages the frame
// rate over half-second intervals and calls its callback (set through GlobalClass.SetReturnFunc)
// after each interval, so a script can show or react to the new figure.
#pragma once

#include <functional>

#include "platform/runtime/MonoBehaviour.h"

namespace slg {

class FrameRateCounter : public platform::MonoBehaviour {
  public:
    float updateInterval = 0.5f;
    // The mean frame rate of the last finished interval.
    float fps = 0.0f;

    void SetReturnFunc(std::function<void()> func) { returnFunc_ = std::move(func); }
    bool HasReturnFunc() const { return static_cast<bool>(returnFunc_); }

  protected:
    void Update() override;

  private:
    std::function<void()> returnFunc_;
    float elapsed_ = 0.0f;
    int frames_ = 0;
};

}  // namespace slg
