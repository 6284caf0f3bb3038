// Color: an RGBA colour with float channels, usually in 0..1.
#pragma once

#include <string>

#include "platform/core/Vector4.h"

namespace slg::platform {

// Holds a colour as four floats with channel-wise arithmetic and conversions to and from Vector4
// and Color32. Color32 is only declared here because each of the two types converts from the
// other, and including both headers mutually would be circular. Arithmetic does not clamp, so
// results may leave 0..1 until something such as the Color32 conversion limits them.
struct Color32;

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    // A default colour is opaque black, whereas a default Color32 has alpha 0.
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    Color(const Color32& c);  // NOLINT(google-explicit-constructor): the engine converts implicitly
    explicit constexpr Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
    explicit constexpr operator Vector4() const { return {r, g, b, a}; }

    // Any index other than 0, 1 or 2 reads alpha; there is no range check.
    float operator[](int i) const { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }

    // Alpha takes part too: adding two opaque colours gives alpha 2.
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator/(float s) const { return {r / s, g / s, b / s, a / s}; }
    // Channel-wise equality within a tiny tolerance.
    bool operator==(const Color& o) const;
    bool operator!=(const Color& o) const { return !(*this == o); }

    // Weighted brightness that ignores alpha. The weights add up to 1, so white gives 1 and pure
    // green 0.587.
    float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    float maxColorComponent() const;

    static Color Lerp(const Color& x, const Color& y, float t);
    static Color LerpUnclamped(const Color& x, const Color& y, float t);
    // Hue, saturation and value in 0..1.
    static Color HSVToRGB(float h, float s, float v);
    static void RGBToHSV(const Color& c, float& h, float& s, float& v);

    std::string ToString() const;

    static const Color red, green, blue, white, black, yellow, cyan, magenta, gray, grey, clear;
};

inline Color operator*(float s, const Color& c) {
    return c * s;
}

}  // namespace slg::platform
