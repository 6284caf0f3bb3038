// Debug: lines drawn for the developer (the engine's Debug.DrawLine / DrawRay). They are kept with
// their time of expiry and show in world pictures when the world renderer is asked to draw them; a
// line with no duration lasts until the end of the frame it was drawn in.
#pragma once

#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Vector3.h"

namespace slg::platform {

struct DebugLine {
    Vector3 start;
    Vector3 end;
    Color color;
    double expires;  // game time (Time::time) after which the line is gone
    int frame;       // frame it was drawn in; lines with no duration end with it
};

class Debug {
  public:
    // Lines beyond this many are dropped oldest first, so a per-frame call without a duration cannot
    // grow memory when nothing draws them.
    static constexpr size_t kMaxLines = 100000;

    static void DrawLine(const Vector3& start, const Vector3& end, const Color& color = Color(1, 1, 1, 1),
                         float duration = 0.0f);
    static void DrawRay(const Vector3& start, const Vector3& direction,
                        const Color& color = Color(1, 1, 1, 1), float duration = 0.0f);
    // The lines alive now (expired ones are dropped first).
    static const std::vector<DebugLine>& lines();
    static void ClearLines();
};

void RegisterDebug();

}  // namespace slg::platform
