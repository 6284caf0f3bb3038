// LineRenderer: points, widths and bounds.
#include "platform/render/LineRenderer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/Mathf.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/Transform.h"

namespace slg::platform {

// Stores a line's points and derives from them the world positions and the bounding box, while
// width and colour are blended between a start and an end value. Points are kept as they were
// given; whether they are world or local coordinates is decided by useWorldSpace_ each time they
// are read, so switching the flag reinterprets the points without converting them. The point count
// has to be set before single points can be written, because writing an index never grows the
// list.
void LineRenderer::SetPositionCount(int count) {
    if (count < 0) throw std::out_of_range("LineRenderer.positionCount cannot be negative");
    positions_.resize(static_cast<size_t>(count));
}

Vector3 LineRenderer::GetPosition(int index) const {
    // The check comes before the cast to size_t, which would turn -1 into a huge index.
    if (index < 0 || index >= positionCount())
        throw std::out_of_range("LineRenderer.GetPosition: index out of range");
    return positions_[static_cast<size_t>(index)];
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index < 0 || index >= positionCount())
        throw std::out_of_range("LineRenderer.SetPosition: index out of range");
    positions_[static_cast<size_t>(index)] = position;
}

// The multiplier scales the blended width: widths 1 and 3 with multiplier 0.5 give 1 at t = 0.5.
float LineRenderer::WidthAt(float t) const {
    return Mathf::Lerp(startWidth_, endWidth_, t) * widthMultiplier_;
}

Color LineRenderer::ColorAt(float t) const {
    return Color::Lerp(startColor_, endColor_, t);
}

// Returns a copy in either case, so changing the result does not move the line.
std::vector<Vector3> LineRenderer::WorldPositions() const {
    if (useWorldSpace_) return positions_;
    std::vector<Vector3> out;
    out.reserve(positions_.size());
    const Matrix4x4 m = transform()->localToWorldMatrix();
    for (const Vector3& p : positions_) out.push_back(m.MultiplyPoint3x4(p));
    return out;
}

Bounds LineRenderer::bounds() const {
    const std::vector<Vector3> points = WorldPositions();
    // Without points there is no front() to start from, so the box is a zero-sized one at the
    // object's position.
    if (points.empty()) return Bounds(transform()->position(), Vector3::zero);
    // Starts at the first point rather than at the origin, which would otherwise be drawn into the
    // box of a distant line.
    Bounds b(points.front(), Vector3::zero);
    for (const Vector3& p : points) b.Encapsulate(p);
    // Makes room for the line's thickness using the wider end: widths 0.2 and 0.5 with multiplier
    // 2 expand by 1.0. The absolute values keep a negative width from shrinking the box. The
    // transform's scale affects the points but not this width.
    b.Expand(std::max(std::fabs(startWidth_), std::fabs(endWidth_)) * std::fabs(widthMultiplier_));
    return b;
}

// Entries made with Field bind straight to the member, while positionCount goes through its setter
// and so keeps the check for negative counts. The strings are the names the registry knows, so
// renaming a member need not change them.
void LineRenderer::Reflection::Register() {
    Reflect::Enum<LineAlignment>("LineAlignment")
        .Value("View", LineAlignment::View)
        .Value("TransformZ", LineAlignment::TransformZ);
    Reflect::Enum<LineTextureMode>("LineTextureMode")
        .Value("Stretch", LineTextureMode::Stretch)
        .Value("Tile", LineTextureMode::Tile)
        .Value("DistributePerSegment", LineTextureMode::DistributePerSegment)
        .Value("RepeatPerSegment", LineTextureMode::RepeatPerSegment);
    Reflect::Class<LineRenderer>("LineRenderer")
        .Base<Renderer>()
        .Field("m_Positions", &LineRenderer::positions_)
        .Property("positionCount", &LineRenderer::positionCount, &LineRenderer::SetPositionCount)
        .Method("GetPosition", &LineRenderer::GetPosition)
        .Method("SetPosition", &LineRenderer::SetPosition)
        .Method("SetPositions", &LineRenderer::SetPositions)
        .Method("GetPositions", [](const LineRenderer& l) { return l.GetPositions(); })
        .Field("startWidth", &LineRenderer::startWidth_)
        .Field("endWidth", &LineRenderer::endWidth_)
        .Field("widthMultiplier", &LineRenderer::widthMultiplier_)
        .Field("startColor", &LineRenderer::startColor_)
        .Field("endColor", &LineRenderer::endColor_)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace_)
        .Field("loop", &LineRenderer::loop_)
        .Field("numCapVertices", &LineRenderer::numCapVertices_)
        .Field("numCornerVertices", &LineRenderer::numCornerVertices_)
        .Field("alignment", &LineRenderer::alignment_)
        .Field("textureMode", &LineRenderer::textureMode_);
}

}  // namespace slg::platform
