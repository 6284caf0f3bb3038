// Collider2D and its shapes: outlines placed by the transform, even-odd point tests.
#include "platform/physics/Collider2D.h"

#include <algorithm>
#include <stdexcept>

#include "platform/reflect/Reflect.h"
#include "platform/scene/Transform.h"

namespace slg::platform {

namespace {

// Places 2D shapes in the world and tests points against them. A shape supplies outlines in local
// space with its offset applied; the base class moves them through the transform and uses the
// result for both bounds and point tests. Outlines are rebuilt on each query, so changes to size,
// paths or transform show at once. A list of plain pointers tracks the existing colliders and has
// no lock.
std::vector<Collider2D*>& Registry() {
    static std::vector<Collider2D*> colliders;
    return colliders;
}

// Counts how many edges a ray from p towards +x crosses; an odd number means inside. For the
// square from (0,0) to (2,2) and p = (1,1), the left edge at x = 0 is not counted and the right
// edge at x = 2 is, giving one crossing.
bool InsideOutline(const std::vector<Vector2>& outline, const Vector2& p) {
    bool inside = false;
    // For an empty outline the size minus one wraps round, but the loop body then never runs.
    for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const Vector2& a = outline[i];
        const Vector2& b = outline[j];
        // The first test also protects the division, since edges with equal y values never pass
        // it. Using > on both ends counts a corner level with p once, not twice.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

}  // namespace

Collider2D::Collider2D() {
    Registry().push_back(this);
}

Collider2D::~Collider2D() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<Collider2D*>& Collider2D::All() {
    return Registry();
}

std::vector<std::vector<Vector2>> Collider2D::WorldOutlines() const {
    const Matrix4x4 m = transform()->localToWorldMatrix();
    std::vector<std::vector<Vector2>> out = LocalOutlines();
    for (auto& outline : out)
        for (Vector2& p : outline) {
            // The point is transformed as a full 3D point and its z is then dropped, so a tilted
            // object gives a flattened outline.
            const Vector3 w = m.MultiplyPoint3x4(Vector3(p.x, p.y, 0.0f));
            p = {w.x, w.y};
        }
    return out;
}

Bounds Collider2D::bounds() const {
    const auto outlines = WorldOutlines();
    // The result for a shape without points: an empty box at the object's position.
    Bounds b(Vector3(transform()->position().x, transform()->position().y, 0.0f), Vector3::zero);
    bool first = true;
    for (const auto& outline : outlines)
        for (const Vector2& p : outline) {
            // The first point replaces that fallback. Otherwise an object at 0 with points from 5
            // to 6 would get bounds from 0 to 6.
            if (first)
                b = Bounds(Vector3(p.x, p.y, 0.0f), Vector3::zero), first = false;
            else
                b.Encapsulate(Vector3(p.x, p.y, 0.0f));
        }
    return b;
}

bool Collider2D::OverlapPoint(const Vector2& point) const {
    // One containing outline is enough, and those with fewer than three points enclose nothing and
    // are skipped.
    for (const auto& outline : WorldOutlines())
        if (outline.size() >= 3 && InsideOutline(outline, point)) return true;
    return false;
}

std::vector<std::vector<Vector2>> BoxCollider2D::LocalOutlines() const {
    const Vector2 h = size_ * 0.5f;
    const Vector2 o = offset();
    // Size (2,4) with offset (1,0) gives (0,-2), (0,2), (2,2) and (2,-2).
    return {{{o.x - h.x, o.y - h.y}, {o.x - h.x, o.y + h.y}, {o.x + h.x, o.y + h.y}, {o.x + h.x, o.y - h.y}}};
}

void PolygonCollider2D::SetPathCount(int count) {
    if (count < 0) throw std::out_of_range("PolygonCollider2D.pathCount cannot be negative");
    // Shrinking discards the last paths; growing adds empty ones.
    paths_.resize(static_cast<size_t>(count));
}

const std::vector<Vector2>& PolygonCollider2D::GetPath(int index) const {
    if (index < 0 || index >= pathCount())
        throw std::out_of_range("PolygonCollider2D: no path " + std::to_string(index));
    return paths_[static_cast<size_t>(index)];
}

void PolygonCollider2D::SetPath(int index, std::vector<Vector2> points) {
    if (index < 0) throw std::out_of_range("PolygonCollider2D: no path " + std::to_string(index));
    // Grows the list to reach the index: with one path, setting path 3 leaves paths 1 and 2 empty.
    if (index >= pathCount()) paths_.resize(static_cast<size_t>(index) + 1);
    paths_[static_cast<size_t>(index)] = std::move(points);
}

const std::vector<Vector2>& PolygonCollider2D::points() const {
    // A lasting empty list, so that a reference can be returned even without paths.
    static const std::vector<Vector2> none;
    return paths_.empty() ? none : paths_.front();
}

void PolygonCollider2D::SetPoints(std::vector<Vector2> points) {
    // Replaces the first path only; the others stay.
    SetPath(0, std::move(points));
}

int PolygonCollider2D::GetTotalPointCount() const {
    int n = 0;
    for (const auto& p : paths_) n += static_cast<int>(p.size());
    return n;
}

std::vector<std::vector<Vector2>> PolygonCollider2D::LocalOutlines() const {
    // Works on a copy, so the offset is not added to the stored paths again on each call.
    std::vector<std::vector<Vector2>> out = paths_;
    for (auto& path : out)
        for (Vector2& p : path) p += offset();
    return out;
}

void Collider2D::Reflection::Register() {
    Reflect::Class<Collider2D>("Collider2D")
        .Base<Behaviour>()
        .Field("m_IsTrigger", &Collider2D::isTrigger_)
        .Property("isTrigger", &Collider2D::isTrigger, &Collider2D::SetIsTrigger)
        .Field("m_Offset", &Collider2D::offset_)
        .Property("offset", &Collider2D::offset, &Collider2D::SetOffset)
        .Property("bounds", &Collider2D::bounds)
        .Method("OverlapPoint", &Collider2D::OverlapPoint);
    // The shapes are registered from here, after their base class.
    BoxCollider2D::Reflection::Register();
    PolygonCollider2D::Reflection::Register();
}

void BoxCollider2D::Reflection::Register() {
    Reflect::Class<BoxCollider2D>("BoxCollider2D")
        .Base<Collider2D>()
        .Field("m_Size", &BoxCollider2D::size_)
        .Property("size", &BoxCollider2D::size, &BoxCollider2D::SetSize);
}

// The lambdas for points and GetPath return copies, so reflected callers hold no reference into
// the collider.
void PolygonCollider2D::Reflection::Register() {
    Reflect::Class<PolygonCollider2D>("PolygonCollider2D")
        .Base<Collider2D>()
        .Field("m_Paths", &PolygonCollider2D::paths_)
        .Property("pathCount", &PolygonCollider2D::pathCount, &PolygonCollider2D::SetPathCount)
        .Property(
            "points", [](const PolygonCollider2D& p) { return p.points(); }, &PolygonCollider2D::SetPoints)
        .Method("GetPath", [](const PolygonCollider2D& p, int i) { return p.GetPath(i); })
        .Method("SetPath", &PolygonCollider2D::SetPath)
        .Method("GetTotalPointCount", &PolygonCollider2D::GetTotalPointCount);
}

}  // namespace slg::platform
