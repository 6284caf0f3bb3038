// Color: blending, HSV conversions and the named colours.
#include "platform/core/Color.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/core/Color32.h"
#include "platform/core/Mathf.h"

namespace slg::platform {

// Defines the named colours and does the blending, comparison and HSV work for float colours. Lerp
// clamps t and hands over to LerpUnclamped, and the two HSV conversions undo each other for
// ordinary colours, except that alpha is dropped and comes back as 1. The constants use a
// constexpr constructor with constant arguments, so they are ready before any dynamic initialiser
// runs.
const Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
const Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
const Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
const Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
const Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
// Not pure 1, 1, 0: green is 235/255 and blue 4/255.
const Color Color::yellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
const Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
const Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
const Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
const Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
const Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

Color::Color(const Color32& c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

bool Color::operator==(const Color& o) const {
    // The tolerance is far below one byte step (1/255, about 0.0039), so colours made from
    // different bytes stay different.
    return std::fabs(r - o.r) < 1e-5f && std::fabs(g - o.g) < 1e-5f && std::fabs(b - o.b) < 1e-5f &&
           std::fabs(a - o.a) < 1e-5f;
}

float Color::maxColorComponent() const {
    return Mathf::Max(Mathf::Max(r, g), b);
}

Color Color::LerpUnclamped(const Color& x, const Color& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

Color Color::Lerp(const Color& x, const Color& y, float t) {
    return LerpUnclamped(x, y, Mathf::Clamp01(t));
}

Color Color::HSVToRGB(float h, float s, float v) {
    if (s <= 0.0f) return {v, v, v, 1.0f};
    float hue = Mathf::Repeat(h, 1.0f) * 6.0f;
    // Repeat can return 1 through rounding, which makes hue 6; the modulo brings that back to
    // sector 0. For h = 0.25, s = v = 1, hue is 1.5, sector 1 and f 0.5, giving (0.5, 1, 0).
    int sector = static_cast<int>(std::floor(hue)) % 6;
    float f = hue - std::floor(hue);
    float p = v * (1.0f - s);
    float q = v * (1.0f - s * f);
    float t = v * (1.0f - s * (1.0f - f));
    switch (sector) {
        case 0:
            return {v, t, p, 1.0f};
        case 1:
            return {q, v, p, 1.0f};
        case 2:
            return {p, v, t, 1.0f};
        case 3:
            return {p, q, v, 1.0f};
        case 4:
            return {t, p, v, 1.0f};
        default:
            return {v, p, q, 1.0f};
    }
}

void Color::RGBToHSV(const Color& c, float& h, float& s, float& v) {
    float max = c.maxColorComponent();
    float min = Mathf::Min(Mathf::Min(c.r, c.g), c.b);
    float delta = max - min;
    v = max;
    s = max > 0.0f ? delta / max : 0.0f;
    // Greys have no hue; returning here also avoids dividing by zero below.
    if (delta <= 0.0f) {
        h = 0.0f;
        return;
    }
    float hue;
    if (max == c.r)
        hue = (c.g - c.b) / delta;
    else if (max == c.g)
        hue = 2.0f + (c.b - c.r) / delta;
    else
        hue = 4.0f + (c.r - c.g) / delta;
    // Hue is negative when red leads and blue exceeds green: (1, 0, 0.5) gives -0.5, which wraps
    // to about 0.917.
    h = Mathf::Repeat(hue / 6.0f, 1.0f);
}

std::string Color::ToString() const {
    return fmt::format("RGBA({:.3f}, {:.3f}, {:.3f}, {:.3f})", r, g, b, a);
}

}  // namespace slg::platform
