// ScreenClipRegion: the pixels of a render target that a mask leaves visible: a convex quadrilateral in
// pixel space (a clip rectangle's corners as its canvas maps them onto the target), walked a pixel row
// at a time. A pixel belongs to the region when its centre does; the low edges (left, bottom) include
// the centres on them and the high edges do not, so two regions sharing an edge never both take a pixel.
#pragma once

#include <array>

#include "platform/core/Vector2.h"

namespace slg::platform {

class ScreenClipRegion {
  public:
    // The quadrilateral with these corners, in order round it (either way round).
    explicit ScreenClipRegion(const std::array<Vector2, 4>& corners);

    bool empty() const { return empty_; }
    // The rows that can hold pixels of the region (lastRow < firstRow when it is empty).
    int firstRow() const { return firstRow_; }
    int lastRow() const { return lastRow_; }
    // Narrows the pixel columns [first, last] of `row` to those inside the region; false when none are.
    bool NarrowSpan(int row, int& first, int& last) const;

  private:
    // A side of the region: a point on it and the normal that points inside.
    struct Edge {
        Vector2 origin;
        Vector2 inward;
    };

    std::array<Edge, 4> edges_{};
    int firstRow_ = 0;
    int lastRow_ = -1;
    bool empty_ = true;
};

}  // namespace slg::platform
