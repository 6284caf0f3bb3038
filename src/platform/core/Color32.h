// Color32: an RGBA colour with byte channels (vertex colours, pixels).
#pragma once

#include <cstdint>
#include <string>

namespace slg::platform {

struct Color;

struct Color32 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Channels clamped to 0..1, scaled to 255 and rounded.
    Color32(const Color& c);  // NOLINT(google-explicit-constructor): the engine converts implicitly

    uint8_t operator[](int i) const { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }
    constexpr bool operator==(const Color32& o) const = default;

    // Each byte channel lerped in float with t clamped to 0..1, then truncated toward zero.
    static Color32 Lerp(const Color32& x, const Color32& y, float t);
    static Color32 LerpUnclamped(const Color32& x, const Color32& y, float t);

    std::string ToString() const;
};

}  // namespace slg::platform
