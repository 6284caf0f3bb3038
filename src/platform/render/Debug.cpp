// Debug: the developer's lines with their lifetimes.
#include "platform/render/Debug.h"

#include <algorithm>

#include "platform/base/Time.h"
#include "platform/reflect/Reflect.h"

namespace slg::platform {

namespace {

// One static list holds the debug lines in the order they were drawn. Drawing appends to it, and
// reading it through Debug::lines() first removes what has expired, so lines nobody reads stay
// until the size cap trims them.
std::vector<DebugLine>& Lines() {
    static std::vector<DebugLine> lines;
    return lines;
}

// Both comparisons are strict: a line without duration drawn in frame 10 is still there in frame
// 10 and goes in frame 11, and one expiring at 5.0 survives a read at exactly 5.0.
void DropExpired() {
    const double now = Time::time();
    const int frame = Time::frameCount();
    std::erase_if(Lines(),
                  [&](const DebugLine& l) { return l.expires == -1.0 ? l.frame < frame : l.expires < now; });
}

}  // namespace

void Debug::DrawLine(const Vector3& start, const Vector3& end, const Color& color, float duration) {
    auto& lines = Lines();
    // Drops the oldest tenth at once, expired or not, so the costly shift of the vector is not
    // paid on each call at the cap: 100000 lines become 90000.
    if (lines.size() >= kMaxLines)
        lines.erase(lines.begin(), lines.begin() + static_cast<long>(kMaxLines / 10));
    // -1 marks "this frame only"; others expire at a game time.
    const double expires = duration > 0.0f ? Time::time() + duration : -1.0;
    lines.push_back({start, end, color, expires, Time::frameCount()});
}

// The direction is not normalised; its length is the length of the line.
void Debug::DrawRay(const Vector3& start, const Vector3& direction, const Color& color, float duration) {
    DrawLine(start, start + direction, color, duration);
}

// The reference is to the live list, so drawing or clearing while iterating over it invalidates
// the iteration.
const std::vector<DebugLine>& Debug::lines() {
    DropExpired();
    return Lines();
}

void Debug::ClearLines() {
    Lines().clear();
}

// Default arguments are not part of a function's type, so each shorter call gets its own overload
// here.
void RegisterDebug() {
    Reflect::Class<Debug>("Debug")
        .StaticMethod("DrawLine", [](const Vector3& a, const Vector3& b, const Color& c,
                                     float d) { Debug::DrawLine(a, b, c, d); })
        .StaticMethod("DrawLine",
                      [](const Vector3& a, const Vector3& b, const Color& c) { Debug::DrawLine(a, b, c); })
        .StaticMethod("DrawLine", [](const Vector3& a, const Vector3& b) { Debug::DrawLine(a, b); })
        .StaticMethod("DrawRay", [](const Vector3& a, const Vector3& d, const Color& c,
                                    float t) { Debug::DrawRay(a, d, c, t); })
        .StaticMethod("DrawRay",
                      [](const Vector3& a, const Vector3& d, const Color& c) { Debug::DrawRay(a, d, c); })
        .StaticMethod("ClearLines", &Debug::ClearLines);
}

}  // namespace slg::platform
