// Color32: byte colour conversion and the truncating lerp.
#include "platform/core/Color32.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/core/Color.h"
#include "platform/core/Mathf.h"

namespace slg::platform {

namespace {
uint8_t ToByte(float channel) {
    return static_cast<uint8_t>(std::nearbyint(Mathf::Clamp01(channel) * 255.0f));
}

// Truncation toward zero is part of the result: lerping 0 -> 255 at t = 0.5 gives 127, not 128.
uint8_t LerpByte(uint8_t from, uint8_t to, float t) {
    float value =
        static_cast<float>(from) + static_cast<float>(static_cast<int>(to) - static_cast<int>(from)) * t;
    return static_cast<uint8_t>(static_cast<int>(value));
}
}  // namespace

Color32::Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

Color32 Color32::Lerp(const Color32& x, const Color32& y, float t) {
    return LerpUnclamped(x, y, Mathf::Clamp01(t));
}

Color32 Color32::LerpUnclamped(const Color32& x, const Color32& y, float t) {
    return {LerpByte(x.r, y.r, t), LerpByte(x.g, y.g, t), LerpByte(x.b, y.b, t), LerpByte(x.a, y.a, t)};
}

std::string Color32::ToString() const {
    return fmt::format("RGBA({}, {}, {}, {})", r, g, b, a);
}

}  // namespace slg::platform
