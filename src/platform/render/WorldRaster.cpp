// WorldRaster: projection, depth-buffered triangle filling and lines.
#include "platform/render/WorldRaster.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/assets/Texture2D.h"
#include "platform/core/Color32.h"
#include "platform/core/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/scene/Transform.h"

namespace slg::platform {

namespace {

// Draws triangles and lines into a render target in software, with a depth buffer as large as the
// target. World points go through Project to pixel coordinates plus camera depth; Fill or DrawLine
// then walks the pixels and hands them to Plot, which tests depth and blends. Depth is held as
// nearness, where a larger value is closer: based on 1 / z in perspective and on -z in
// orthographic view. DrawWideLine builds two triangles and so takes the triangle path. Plot
// doesn't check bounds, so its callers must clip to the target first.
Color SampleRepeat(const WorldTexture& texture, Vector2 uv) {
    const Texture2D& t = *texture.texture;
    const float u = uv.x * texture.scale.x + texture.offset.x;
    const float v = uv.y * texture.scale.y + texture.offset.y;
    // Taking away the floor wraps the coordinate into one tile, negative ones too: -0.25 becomes
    // 0.75. A tiny negative value can round up to exactly 1, which the min below holds to the last
    // texel.
    const float fu = u - std::floor(u);
    const float fv = v - std::floor(v);
    const int x = std::min(t.width() - 1, static_cast<int>(fu * static_cast<float>(t.width())));
    const int y = std::min(t.height() - 1, static_cast<int>(fv * static_cast<float>(t.height())));
    const std::vector<uint8_t>& pixels = t.appliedPixels();
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(t.width()) + static_cast<size_t>(x)) * 4;
    if (at + 3 >= pixels.size()) return Color(0, 0, 0, 0);
    return Color(Color32(pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]));
}

// Two triangles on opposite sides of an edge walk it in opposite directions once flip has made
// both counter-clockwise, so the test is true for just one: (0, 0) to (4, 0) is owned, (4, 0) to
// (0, 0) isn't.
template <typename P>
bool OwnsEdge(const P& from, const P& to, float flip) {
    const float dx = (to.x - from.x) * flip, dy = (to.y - from.y) * flip;
    return dy > 0.0f || (dy == 0.0f && dx > 0.0f);
}

bool Inside(float weight, bool ownsEdge) {
    return weight > 0.0f || (weight == 0.0f && ownsEdge);
}

}  // namespace

// The target's size is read once here and sets the depth buffer's layout, so the target must keep
// its size while this raster is in use. halfHeight_ is half the view height in world units when
// orthographic, but half the height at distance 1 in perspective: a 90 degree field of view gives
// 1. Depth starts at minus infinity, so the first thing drawn at a pixel passes the test.
WorldRaster::WorldRaster(const Camera& camera, RenderTexture& target)
    : camera_(camera),
      target_(target),
      eye_(camera.transform()->position()),
      toCamera_(Quaternion::Inverse(camera.transform()->rotation())),
      orthographic_(camera.orthographic()),
      halfHeight_(camera.orthographic() ? camera.orthographicSize()
                                        : std::tan(camera.fieldOfView() * Mathf::Deg2Rad * 0.5f)),
      aspect_(camera.aspect()),
      near_(camera.nearClipPlane()),
      far_(camera.farClipPlane()),
      pixels_(camera.pixelRect()),
      width_(target.width()),
      height_(target.height()),
      depth_(static_cast<size_t>(target.width()) * static_cast<size_t>(target.height()),
             -std::numeric_limits<float>::infinity()) {}

// Returns pixel x and y with the camera-space z unchanged, for the near and far tests. In
// perspective with halfHeight_ 1, aspect 1 and a 100 by 100 viewport at (0, 0), a local point (1,
// 0, 2) gives vx 0.5 and lands on (75, 50).
Vector3 WorldRaster::Project(const Vector3& world) const {
    const Vector3 local = toCamera_ * (world - eye_);
    float vx, vy;
    if (orthographic_) {
        vx = local.x / (halfHeight_ * aspect_);
        vy = local.y / halfHeight_;
    } else {
        const float z = local.z == 0.0f ? 1e-30f : local.z;
        vx = local.x / (z * halfHeight_ * aspect_);
        vy = local.y / (z * halfHeight_);
    }
    return {pixels_.x + (vx + 1.0f) * 0.5f * pixels_.width, pixels_.y + (vy + 1.0f) * 0.5f * pixels_.height,
            local.z};
}

bool WorldRaster::Visible(const ScreenPoint& p) const {
    // Triangles reaching behind the near plane are dropped whole rather than clipped: map pieces are
    // small next to the camera's distance, so nothing visible is lost in practice.
    return p.z >= near_ && p.z <= far_;
}

void WorldRaster::Plot(int x, int y, float nearness, const Color& color, bool depthWrite) {
    // Comes before the depth write, so that fully transparent texels don't hide what is drawn
    // behind them later.
    if (color.a <= 0.0f) return;
    float& depth = depth_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
    // Equal nearness passes, so of two surfaces at the same depth the later one is drawn over the
    // earlier.
    if (nearness < depth) return;
    if (depthWrite) depth = nearness;
    Color32& pixel =
        target_.pixels()[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
    if (color.a >= 1.0f) {
        pixel = Color32(color);
        return;
    }
    const Color dst(pixel);
    const float a = color.a;
    pixel = Color32(Color(color.r * a + dst.r * (1.0f - a), color.g * a + dst.g * (1.0f - a),
                          color.b * a + dst.b * (1.0f - a), a + dst.a * (1.0f - a)));
}

void WorldRaster::DrawTriangle(const WorldVertex& a, const WorldVertex& b, const WorldVertex& c,
                               const WorldTexture& texture, bool depthWrite) {
    const Vector3 pa = Project(a.position), pb = Project(b.position), pc = Project(c.position);
    const ScreenPoint s[3] = {{pa.x, pa.y, pa.z}, {pb.x, pb.y, pb.z}, {pc.x, pc.y, pc.z}};
    if (!Visible(s[0]) || !Visible(s[1]) || !Visible(s[2])) return;
    const WorldVertex* const v[3] = {&a, &b, &c};
    Fill(s, v, texture, depthWrite);
}

void WorldRaster::Fill(const ScreenPoint (&s)[3], const WorldVertex* const (&v)[3],
                       const WorldTexture& texture, bool depthWrite) {
    const float area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[1].y - s[0].y) * (s[2].x - s[0].x);
    // A triangle seen edge-on would divide the weights by almost zero. Either winding is drawn, as
    // dividing by the signed area gives inside points positive weights both ways.
    if (std::fabs(area) < 1e-8f) return;
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({s[0].x, s[1].x, s[2].x}))));
    const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(std::max({s[0].x, s[1].x, s[2].x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({s[0].y, s[1].y, s[2].y}))));
    const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(std::max({s[0].y, s[1].y, s[2].y}))));
    if (x0 > x1 || y0 > y1) return;
    ++triangles_;
    // A pixel centre exactly on an edge shared by two triangles belongs to one of them only (the
    // edge's direction, taken counter-clockwise, decides), so seams are neither doubled nor missed.
    const float flip = area > 0.0f ? 1.0f : -1.0f;
    const bool edges[3] = {OwnsEdge(s[1], s[2], flip), OwnsEdge(s[2], s[0], flip),
                           OwnsEdge(s[0], s[1], flip)};
    // Perspective-correct attributes: interpolate attribute / z and 1 / z linearly on the screen.
    float w[3];
    for (int i = 0; i < 3; ++i) w[i] = orthographic_ ? 1.0f : 1.0f / s[i].z;
    for (int y = y0; y <= y1; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        for (int x = x0; x <= x1; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            // For corners (0, 0), (4, 0) and (0, 4) the area is 16, and the pixel centre (0.5,
            // 0.5) gets weights 0.75, 0.125 and 0.125.
            const float b0 = ((s[1].x - px) * (s[2].y - py) - (s[1].y - py) * (s[2].x - px)) / area;
            const float b1 = ((s[2].x - px) * (s[0].y - py) - (s[2].y - py) * (s[0].x - px)) / area;
            // Each weight from its own edge (not 1 - b0 - b1), so a pixel on a shared edge or vertex
            // gets the exact same zero from every triangle there and the edge rule picks one of them.
            const float b2 = ((s[0].x - px) * (s[1].y - py) - (s[0].y - py) * (s[1].x - px)) / area;
            if (!Inside(b0, edges[0]) || !Inside(b1, edges[1]) || !Inside(b2, edges[2])) continue;
            // Halfway along an edge from z 1 to z 3 the q values are 0.5 and 0.167, so the nearer
            // end gets 0.75 of the attribute.
            const float q0 = b0 * w[0], q1 = b1 * w[1], q2 = b2 * w[2];
            const float sum = q0 + q1 + q2;
            const float nearness = orthographic_ ? -(b0 * s[0].z + b1 * s[1].z + b2 * s[2].z) : sum;
            const float k0 = q0 / sum, k1 = q1 / sum, k2 = q2 / sum;
            Color color = v[0]->color * k0 + v[1]->color * k1 + v[2]->color * k2;
            if (texture.texture || texture.fragment) {
                const Vector2 uv = v[0]->uv * k0 + v[1]->uv * k1 + v[2]->uv * k2;
                if (texture.texture) color = color * SampleRepeat(texture, uv);
                // Runs last: it receives the colour already multiplied by the texture, with the uv
                // before scale and offset, and its result replaces the colour.
                if (texture.fragment) color = (*texture.fragment)(color, uv);
            }
            Plot(x, y, nearness, color, depthWrite);
        }
    }
}

void WorldRaster::DrawLine(const Vector3& from, const Vector3& to, const Color& color, float pixelWidth) {
    const Vector3 a = Project(from), b = Project(to);
    if (a.z < near_ || b.z < near_) return;
    const float dx = b.x - a.x, dy = b.y - a.y;
    // At least one step per pixel of the longer axis leaves no gaps, and the minimum of 1 keeps a
    // line of zero length from dividing by zero.
    const int steps = std::max(1, static_cast<int>(std::ceil(std::max(std::fabs(dx), std::fabs(dy)))));
    const int half = std::max(0, static_cast<int>(pixelWidth * 0.5f));
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const float z = a.z + (b.z - a.z) * t;
        // Lines sit a hair in front of what they run over, so a line drawn on the ground shows.
        const float nearness = (orthographic_ ? -z : 1.0f / z) + 1e-4f;
        const int cx = static_cast<int>(std::floor(a.x + dx * t));
        const int cy = static_cast<int>(std::floor(a.y + dy * t));
        for (int y = cy - half; y <= cy + half; ++y)
            for (int x = cx - half; x <= cx + half; ++x)
                if (x >= 0 && y >= 0 && x < width_ && y < height_) Plot(x, y, nearness, color, false);
    }
}

void WorldRaster::DrawWideLine(const Vector3& from, const Vector3& to, const Color& fromColor,
                               const Color& toColor, float worldWidth) {
    // The strip's side is across the segment and across the view direction, as a view-aligned line.
    const Vector3 viewDirection = Quaternion::Inverse(toCamera_) * Vector3(0, 0, 1);
    Vector3 side = Vector3::Cross(to - from, viewDirection);
    // A segment with no length, or one running along the view direction, has no side to normalise.
    if (side.sqrMagnitude() < 1e-12f) return;
    side = side.normalized() * (worldWidth * 0.5f);
    const WorldVertex a{from - side, fromColor, {0, 0}}, b{from + side, fromColor, {0, 1}};
    const WorldVertex c{to + side, toColor, {1, 1}}, d{to - side, toColor, {1, 0}};
    // Neither triangle writes depth, so nearer things hide the strip but it hides nothing drawn
    // later.
    DrawTriangle(a, b, c, {}, false);
    DrawTriangle(a, c, d, {}, false);
}

}  // namespace slg::platform
