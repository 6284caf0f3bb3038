// RectOffset: insets on the four sides of a rectangle (layout padding).
#pragma once

namespace slg::platform {

struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    bool operator==(const RectOffset&) const = default;
};

}  // namespace slg::platform
