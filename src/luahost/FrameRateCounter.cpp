// FrameRateCounter: interval averaging and the callback.
#include "luahost/FrameRateCounter.h"

#include "platform/reflect/Reflect.h"
#include "platform/base/Time.h"

namespace slg {

void FrameRateCounter::Update() {
    elapsed_ += platform::Time::unscaledDeltaTime();
    ++frames_;
    if (elapsed_ < updateInterval) return;
    // Unscaled time keeps a paused or slowed game from distorting the figure: 30 frames in 0.5 s
    // give 60.
    fps = static_cast<float>(frames_) / elapsed_;
    elapsed_ = 0.0f;
    frames_ = 0;
    // Called last, so the callback reads the new fps and may replace settings while the next
    // interval starts from zero.
    if (returnFunc_) returnFunc_();
}

void RegisterFrameRateCounter() {
    platform::Reflect::Class<FrameRateCounter>("FrameRateCounter")
        .Base<platform::MonoBehaviour>()
        .Field("updateInterval", &FrameRateCounter::updateInterval)
        .Field("fps", &FrameRateCounter::fps, false)
        .Method("SetReturnFunc", &FrameRateCounter::SetReturnFunc);
}

}  // namespace slg
