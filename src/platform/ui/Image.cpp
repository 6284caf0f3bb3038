// Image: meshes per image type, native size and the alpha hit test.
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/AssetRefTraits.h"
#include "platform/core/Mathf.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransformUtility.h"

namespace slg::platform {

namespace {

void AddQuad(VertexHelper& vh, const Vector2& posMin, const Vector2& posMax, const Color32& color,
             const Vector2& uvMin, const Vector2& uvMax) {
    // Indices count from the vertices already present, so quads can be appended to one mesh. For a
    // second quad start is 4 and the triangles are 4, 5, 6 and 6, 7, 4.
    const int start = vh.currentVertCount();
    vh.AddVert({posMin.x, posMin.y, 0.0f}, color, {uvMin.x, uvMin.y});
    vh.AddVert({posMin.x, posMax.y, 0.0f}, color, {uvMin.x, uvMax.y});
    vh.AddVert({posMax.x, posMax.y, 0.0f}, color, {uvMax.x, uvMax.y});
    vh.AddVert({posMax.x, posMin.y, 0.0f}, color, {uvMax.x, uvMin.y});
    vh.AddTriangle(start, start + 1, start + 2);
    vh.AddTriangle(start + 2, start + 3, start);
}

Rect OuterUV(const Sprite* sprite) {
    // Without a sprite the full 0 to 1 range is used.
    return sprite ? sprite->uvRect() : Rect(0, 0, 1, 1);
}

// The sprite's rect less its border, as texture coordinates.
Rect InnerUV(const Sprite& sprite) {
    auto texture = sprite.texture();
    if (!texture) return Rect(0, 0, 1, 1);
    const float w = static_cast<float>(texture->width());
    const float h = static_cast<float>(texture->height());
    const Rect r = sprite.rect();
    const Vector4& b = sprite.border();
    // Border components are left, bottom, right, top, so x and y are added to the minimum and z
    // and w taken off the maximum. With a rect starting at pixel 64, a left border of 8 and a
    // texture 256 wide, the inner left edge is 72 / 256 = 0.28125.
    return Rect::MinMaxRect((r.xMin() + b.x) / w, (r.yMin() + b.y) / h, (r.xMax() - b.z) / w,
                            (r.yMax() - b.w) / h);
}

Vector2 Lerp2(const Rect& r, const Vector2& t) {
    // Maps a point of the unit square into the rectangle, without clamping. GenerateRadial uses it
    // with the same point for positions and for texture coordinates, which keeps the two aligned.
    return {r.x + r.width * t.x, r.y + r.height * t.y};
}

constexpr float kDegToRad = Mathf::Deg2Rad;

// The point where a ray from `c` at `angle` (degrees) leaves the unit square.
Vector2 SquareExit(const Vector2& c, float angle) {
    const Vector2 d(std::cos(angle * kDegToRad), std::sin(angle * kDegToRad));
    // Stands for "no edge met yet". The loop lowers it to the nearest edge in front of the ray,
    // and if it is still huge afterwards the point stays at the centre.
    float t = 1e30f;
    for (int axis = 0; axis < 2; ++axis) {
        // A ray parallel to an axis never reaches that pair of edges, and dividing by its tiny
        // component would give a meaningless distance. At 90 degrees the cosine comes out as a
        // rounding remainder rather than exactly zero, so the test needs a tolerance.
        if (std::fabs(d[axis]) < 1e-7f) continue;
        const float edge = d[axis] > 0 ? 1.0f : 0.0f;
        const float tt = (edge - c[axis]) / d[axis];
        if (tt >= 0.0f) t = std::min(t, tt);
    }
    if (t > 1e29f) t = 0.0f;
    // From (0.5, 0) at 135 degrees the left edge is met before the top, giving (0, 0.5). The clamp
    // removes rounding that would land just outside the square.
    return {std::clamp(c.x + d.x * t, 0.0f, 1.0f), std::clamp(c.y + d.y * t, 0.0f, 1.0f)};
}

}  // namespace

void Image::SetSprite(AssetRef<Sprite> sprite) {
    // Assigning the same sprite again costs nothing. A different one can change the preferred
    // size, the texture and the mesh, so everything is marked dirty.
    if (sprite == sprite_) return;
    sprite_ = std::move(sprite);
    SetAllDirty();
}

void Image::SetOverrideSprite(AssetRef<Sprite> sprite) {
    if (sprite == overrideSprite_) return;
    overrideSprite_ = std::move(sprite);
    SetAllDirty();
}

void Image::SetType(Type type) {
    // The type decides both the mesh and the preferred size, since sliced and tiled images report
    // only their borders. That is why layout is marked too.
    if (type == type_) return;
    type_ = type;
    SetAllDirty();
}

void Image::SetPreserveAspect(bool preserve) {
    preserveAspect_ = preserve;
    SetVerticesDirty();
}

void Image::SetFillCenter(bool fill) {
    fillCenter_ = fill;
    SetVerticesDirty();
}

void Image::SetFillMethod(FillMethod method) {
    if (method == fillMethod_) return;
    fillMethod_ = method;
    // An origin number means a side for the linear methods and a corner or edge for the radial
    // ones, so the old value is not carried over. Set the method first and the origin second, or
    // the origin is lost.
    fillOrigin_ = 0;
    SetVerticesDirty();
}

void Image::SetFillAmount(float amount) {
    // Clamped here, so the generators can rely on a fraction from 0 to 1 when the amount comes
    // through this setter.
    fillAmount_ = Mathf::Clamp01(amount);
    SetVerticesDirty();
}

void Image::SetFillClockwise(bool clockwise) {
    fillClockwise_ = clockwise;
    SetVerticesDirty();
}

void Image::SetFillOrigin(int origin) {
    fillOrigin_ = origin;
    SetVerticesDirty();
}

void Image::SetPixelsPerUnitMultiplier(float multiplier) {
    // The mesh code divides by this value, so it is held at 0.01 or above. Larger multipliers make
    // borders and tiles smaller.
    pixelsPerUnitMultiplier_ = std::max(0.01f, multiplier);
    SetAllDirty();
}

bool Image::hasBorder() const {
    const auto s = activeSprite();
    return s && s->border().sqrMagnitude() > 0.0f;
}

float Image::pixelsPerUnit() const {
    const auto s = activeSprite();
    const float spritePixels = s ? s->pixelsPerUnit() : 100.0f;
    const Canvas* c = canvas();
    const float reference = c ? c->referencePixelsPerUnit() : 100.0f;
    // Sprite pixels per canvas unit. A sprite at 200 on a canvas with a reference of 100 gives 2,
    // so 64 of its pixels cover 32 units. A reference of zero or less falls back to 1 instead of
    // being divided by.
    return reference > 0.0f ? spritePixels / reference : 1.0f;
}

AssetRef<Asset> Image::mainTexture() const {
    const auto s = activeSprite();
    if (s && s->texture()) return AssetRef<Asset>(s->texture().shared());
    return {};
}

float Image::preferredWidth() const {
    const auto s = activeSprite();
    if (!s) return 0.0f;
    // The middle of a sliced or tiled image can take any size, so only the two side borders count.
    // Borders of 12 and 12 pixels at a ratio of 1 give a preferred width of 24.
    if (type_ == Type::Sliced || type_ == Type::Tiled)
        return (s->border().x + s->border().z) / pixelsPerUnit();
    return s->rect().width / pixelsPerUnit();
}

float Image::preferredHeight() const {
    const auto s = activeSprite();
    if (!s) return 0.0f;
    // As for the width, but with the bottom and top borders.
    if (type_ == Type::Sliced || type_ == Type::Tiled)
        return (s->border().y + s->border().w) / pixelsPerUnit();
    return s->rect().height / pixelsPerUnit();
}

void Image::SetNativeSize() {
    const auto s = activeSprite();
    RectTransform* rect = rectTransform();
    if (!s || !rect) return;
    const float w = s->rect().width / pixelsPerUnit();
    const float h = s->rect().height / pixelsPerUnit();
    // With both anchors at one point the size delta is the size itself. With anchors apart it
    // would be added to the distance between them, and the result would depend on the parent.
    rect->SetAnchorMax(rect->anchorMin());
    rect->SetSizeDelta({w, h});
    SetAllDirty();
}

Rect Image::DrawingRect(bool preserveAspect) const {
    Rect r = GetPixelAdjustedRect();
    const auto s = activeSprite();
    // A flat sprite or a rectangle without height has no usable ratio, so these cases return
    // before the divisions below.
    if (!preserveAspect || !s || s->rect().width <= 0.0f || s->rect().height <= 0.0f || r.height == 0.0f)
        return r;
    const float spriteRatio = s->rect().width / s->rect().height;
    const float rectRatio = r.width / r.height;
    const Vector2 pivot = rectTransform()->pivot();
    // The sprite is relatively wider than the rectangle, so the width stays and the height
    // shrinks. The freed space is shared out by the pivot: with pivot.y at 0 the picture stays at
    // the bottom, with 1 it moves to the top.
    if (spriteRatio > rectRatio) {
        const float old = r.height;
        r.height = r.width / spriteRatio;
        r.y += (old - r.height) * pivot.y;
    } else {
        const float old = r.width;
        // The opposite case keeps the height. A square sprite in a 200 by 100 rectangle becomes
        // 100 wide, and with pivot.x at 0.5 it moves right by 50.
        r.width = r.height * spriteRatio;
        r.x += (old - r.width) * pivot.x;
    }
    return r;
}

Vector4 Image::AdjustedBorders(Vector4 border, const Rect& adjusted) const {
    const Rect original = rectTransform()->rect();
    for (int axis = 0; axis < 2; ++axis) {
        // Pixel snapping may have changed the rectangle slightly, so the borders are scaled by the
        // same factor. An axis of zero length is skipped to avoid dividing by it.
        if (original.size()[axis] != 0.0f) {
            const float ratio = adjusted.size()[axis] / original.size()[axis];
            // Index axis is the left or bottom border and axis + 2 the right or top one, following
            // the order x, y, z, w.
            border[axis] *= ratio;
            border[axis + 2] *= ratio;
        }
        // Borders wider than the rectangle shrink together so they still meet.
        const float combined = border[axis] + border[axis + 2];
        // Borders of 30 and 30 in a width of 40 are scaled by 40 / 60 to 20 each, which leaves a
        // centre of zero width instead of overlapping sides.
        if (adjusted.size()[axis] < combined && combined != 0.0f) {
            const float ratio = adjusted.size()[axis] / combined;
            border[axis] *= ratio;
            border[axis + 2] *= ratio;
        }
    }
    return border;
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    // No sprite means a plain rectangle in the image's colour, whatever the type. The generators
    // below dereference the sprite and depend on this check.
    if (!activeSprite()) {
        Graphic::OnPopulateMesh(vh);
        return;
    }
    switch (type_) {
        case Type::Simple:
            GenerateSimple(vh);
            break;
        case Type::Sliced:
            // Without a border there is nothing to slice, and the simple path draws a single quad.
            // That path also honours preserveAspect_, which GenerateSliced does not read.
            hasBorder() ? GenerateSliced(vh) : GenerateSimple(vh);
            break;
        case Type::Tiled:
            GenerateTiled(vh);
            break;
        case Type::Filled:
            GenerateFilled(vh);
            break;
    }
}

void Image::GenerateSimple(VertexHelper& vh) const {
    // Only the drawn rectangle is fitted to the sprite's ratio. The texture coordinates still span
    // the whole sprite, so nothing is cropped.
    const Rect r = DrawingRect(preserveAspect_);
    const Rect uv = OuterUV(activeSprite().get());
    AddQuad(vh, r.min(), r.max(), Color32(color_), uv.min(), uv.max());
}

void Image::GenerateSliced(VertexHelper& vh) const {
    const auto s = activeSprite();
    const Rect outer = OuterUV(s.get());
    const Rect inner = InnerUV(*s);
    const Rect rect = GetPixelAdjustedRect();
    // Divides sprite pixels into canvas units. At a value of 2 a border of 20 pixels is drawn 10
    // units wide.
    const float ppu = pixelsPerUnit() * pixelsPerUnitMultiplier_;
    const Vector4 border = AdjustedBorders(s->border() / ppu, rect);
    // Four grid lines per axis, paired index by index with the texture lines in us and vs. Corners
    // keep their size, edges stretch along one axis and the centre along both.
    const float xs[4] = {rect.xMin(), rect.xMin() + border.x, rect.xMax() - border.z, rect.xMax()};
    const float ys[4] = {rect.yMin(), rect.yMin() + border.y, rect.yMax() - border.w, rect.yMax()};
    const float us[4] = {outer.xMin(), inner.xMin(), inner.xMax(), outer.xMax()};
    const float vs[4] = {outer.yMin(), inner.yMin(), inner.yMax(), outer.yMax()};
    const Color32 c(color_);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) {
            // Column 1, row 1 is the centre cell, so a hollow image consists of the other eight
            // quads.
            if (!fillCenter_ && x == 1 && y == 1) continue;
            AddQuad(vh, {xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, c, {us[x], vs[y]}, {us[x + 1], vs[y + 1]});
        }
}

void Image::GenerateTiled(VertexHelper& vh) const {
    const auto s = activeSprite();
    const Rect rect = GetPixelAdjustedRect();
    const float ppu = pixelsPerUnit() * pixelsPerUnitMultiplier_;
    // A sprite without a border gets a zero border, so the centre below is the full rectangle and
    // each tile shows the whole sprite.
    const Vector4 border = hasBorder() ? AdjustedBorders(s->border() / ppu, rect) : Vector4();
    const Rect inner = hasBorder() ? InnerUV(*s) : OuterUV(s.get());
    // One tile covers the sprite less its borders. A sprite 64 pixels wide with borders of 12 and
    // 12 gives tiles of 40 units when ppu is 1.
    const float tileW = (s->rect().width - s->border().x - s->border().z) / ppu;
    const float tileH = (s->rect().height - s->border().y - s->border().w) / ppu;
    const Color32 c(color_);
    if (hasBorder()) {
        // The border ring is drawn as in a sliced image; the centre is tiled below.
        const Rect outer = OuterUV(s.get());
        const float xs[4] = {rect.xMin(), rect.xMin() + border.x, rect.xMax() - border.z, rect.xMax()};
        const float ys[4] = {rect.yMin(), rect.yMin() + border.y, rect.yMax() - border.w, rect.yMax()};
        const float us[4] = {outer.xMin(), inner.xMin(), inner.xMax(), outer.xMax()};
        const float vs[4] = {outer.yMin(), inner.yMin(), inner.yMax(), outer.yMax()};
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 3; ++y)
                if (!(x == 1 && y == 1))
                    AddQuad(vh, {xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, c, {us[x], vs[y]},
                            {us[x + 1], vs[y + 1]});
    }
    // The hollow setting applies only to sprites with a border; without one the tiles are drawn
    // regardless.
    if (!fillCenter_ && hasBorder()) return;
    const float x0 = rect.xMin() + border.x;
    const float x1 = rect.xMax() - border.z;
    const float y0 = rect.yMin() + border.y;
    const float y1 = rect.yMax() - border.w;
    // A tile without size would never advance the loops below, and a centre without area has
    // nothing to show.
    if (tileW <= 0.0f || tileH <= 0.0f || x1 <= x0 || y1 <= y0) return;
    // A bound on the tile count keeps a tiny sprite in a huge rectangle from exploding the mesh.
    constexpr int kMaxTiles = 16250;
    // Above the bound the centre becomes one quad that stretches the inner part of the sprite.
    // 16250 tiles at four vertices each come to 65000 vertices.
    if ((x1 - x0) / tileW * (y1 - y0) / tileH > static_cast<float>(kMaxTiles)) {
        AddQuad(vh, {x0, y0}, {x1, y1}, c, inner.min(), inner.max());
        return;
    }
    // The small margin stops accumulated rounding from adding a sliver of a tile at the far edge.
    for (float y = y0; y < y1 - 1e-4f; y += tileH) {
        const float yEnd = std::min(y + tileH, y1);
        for (float x = x0; x < x1 - 1e-4f; x += tileW) {
            // A centre 100 wide with tiles of 40 gets columns of 40, 40 and 20. The last one uses
            // half of the inner texture width, so the pattern is cut off and not squeezed.
            const float xEnd = std::min(x + tileW, x1);
            // A clipped last tile shows the matching part of the sprite.
            const Vector2 uvMax = Lerp2(inner, {(xEnd - x) / tileW, (yEnd - y) / tileH});
            AddQuad(vh, {x, y}, {xEnd, yEnd}, c, inner.min(), uvMax);
        }
    }
}

void Image::GenerateFilled(VertexHelper& vh) const {
    // An almost empty fill leaves the mesh that OnPopulateMesh cleared without any vertices.
    if (fillAmount_ < 0.001f) return;
    const Rect r = DrawingRect(preserveAspect_);
    const Rect uv = OuterUV(activeSprite().get());
    const Color32 c(color_);
    if (fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical) {
        Vector2 pMin = r.min(), pMax = r.max(), uMin = uv.min(), uMax = uv.max();
        const int axis = fillMethod_ == FillMethod::Horizontal ? 0 : 1;
        // Origin 1 fills from the right or top, and any other value from the left or bottom. Over
        // 0 to 200 with an amount of 0.25, origin 1 draws 150 to 200. The texture range is cut by
        // the same fraction, so the picture is uncovered rather than compressed.
        if (fillOrigin_ == 1) {
            pMin[axis] = pMax[axis] - (pMax[axis] - pMin[axis]) * fillAmount_;
            uMin[axis] = uMax[axis] - (uMax[axis] - uMin[axis]) * fillAmount_;
        } else {
            pMax[axis] = pMin[axis] + (pMax[axis] - pMin[axis]) * fillAmount_;
            uMax[axis] = uMin[axis] + (uMax[axis] - uMin[axis]) * fillAmount_;
        }
        AddQuad(vh, pMin, pMax, c, uMin, uMax);
        return;
    }
    // A nearly full sweep is drawn as a plain quad, which needs no fan. The linear methods have
    // already returned above.
    if (fillAmount_ >= 0.999f) {
        AddQuad(vh, r.min(), r.max(), c, uv.min(), uv.max());
        return;
    }
    GenerateRadial(vh, r, uv);
}

void Image::GenerateRadial(VertexHelper& vh, const Rect& rect, const Rect& uv) const {
    // The sweep's centre, first direction (degrees, counter-clockwise from +x) and span per method.
    Vector2 centre(0.5f, 0.5f);
    float start = -90.0f;
    float span = 360.0f;
    // Brings any integer into 0 to 3, negative ones included: -1 % 4 is -1 in C++, and adding 4
    // before the second remainder gives 3. The tables below are indexed with it.
    const int origin = ((fillOrigin_ % 4) + 4) % 4;
    if (fillMethod_ == FillMethod::Radial90) {
        // Corners run lower left, upper left, upper right, lower right. Each start angle points
        // along the edge where a clockwise quarter turn through the rectangle begins: from the
        // lower left it goes from 90 degrees down to 0.
        static constexpr Vector2 kCorners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        static constexpr float kStarts[4] = {90.0f, 0.0f, -90.0f, 180.0f};
        centre = kCorners[origin];
        start = kStarts[origin];
        span = 90.0f;
    } else if (fillMethod_ == FillMethod::Radial180) {
        // The centres are the middles of the bottom, left, top and right edges. From the bottom
        // one a clockwise half turn starts at 180 degrees, pointing left, and ends pointing right.
        static constexpr Vector2 kEdges[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        static constexpr float kStarts[4] = {180.0f, 90.0f, 0.0f, -90.0f};
        centre = kEdges[origin];
        start = kStarts[origin];
        span = 180.0f;
    } else {
        // A full turn keeps the centre in the middle, and the origin only picks the first
        // direction: down, right, up or left.
        static constexpr float kStarts[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
        start = kStarts[origin];
    }
    // A partial sweep counter-clockwise starts where the clockwise one would end.
    const float direction = fillClockwise_ ? -1.0f : 1.0f;
    // For Radial90 at the lower left the clockwise sweep runs from 90 to 0, so the other way
    // starts at 0 and runs to 90. A full turn begins and ends in the same direction and needs no
    // shift.
    if (!fillClockwise_ && span < 360.0f) start -= span;
    const float sweep = span * fillAmount_;
    // Pairs of the angle swept so far and a point on the outline of the unit square. The sweep's
    // two ends and the corners between them form the rim of the fan.
    std::vector<std::pair<float, Vector2>> boundary;
    boundary.emplace_back(0.0f, SquareExit(centre, start));
    for (const Vector2 corner : {Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), Vector2(0, 1)}) {
        const Vector2 d = corner - centre;
        // For Radial90 the centre is itself a corner, which has no direction as seen from there.
        if (d.sqrMagnitude() < 1e-8f) continue;
        float angle = std::atan2(d.y, d.x) / kDegToRad;
        float relative = (angle - start) * direction;
        // The doubled remainder brings negative angles into 0 to 360. Sweeping clockwise from -90,
        // the corner at 135 degrees gives -225 and so 135.
        relative = std::fmod(std::fmod(relative, 360.0f) + 360.0f, 360.0f);
        // Corners at the very ends of the sweep are left out, because the end points already lie
        // there and would produce triangles without area.
        if (relative > 1e-4f && relative < sweep - 1e-4f) boundary.emplace_back(relative, corner);
    }
    boundary.emplace_back(sweep, SquareExit(centre, start + sweep * direction));
    // The corners were collected in a fixed order, while the fan needs them in sweep order. A
    // half-filled Radial360 from the bottom, clockwise, gives (0.5, 0), (0, 0), (0, 1), (0.5, 1)
    // at 0, 45, 135 and 180 degrees.
    std::sort(boundary.begin(), boundary.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    const Color32 c(color_);
    // Taken before the centre is added, so it is the index of the centre and the rim points follow
    // from first + 1.
    const int first = vh.currentVertCount();
    auto add = [&](const Vector2& t) {
        const Vector2 p = Lerp2(rect, t);
        vh.AddVert({p.x, p.y, 0.0f}, c, Lerp2(uv, t));
    };
    add(centre);
    for (const auto& [relative, point] : boundary) add(point);
    // Joins each rim point to the next, which makes one triangle fewer than there are rim points:
    // four points give three triangles.
    for (int i = 1; i + 1 < static_cast<int>(boundary.size()) + 1; ++i) {
        // Wound clockwise as seen from the front, whichever way the fill sweeps.
        if (fillClockwise_)
            vh.AddTriangle(first, first + i, first + i + 1);
        else
            vh.AddTriangle(first, first + i + 1, first + i);
    }
}

bool Image::IsRaycastLocationValid(const Vector2& screenPoint, Camera* eventCamera) const {
    // A threshold of zero or less turns the test off. Alpha never exceeds 1, so a threshold above
    // 1 refuses every point without sampling.
    if (alphaHitTestMinimumThreshold_ <= 0.0f) return true;
    if (alphaHitTestMinimumThreshold_ > 1.0f) return false;
    const auto s = activeSprite();
    // With no pixels to sample, the whole rectangle accepts the ray.
    if (!s || !s->texture()) return true;
    const RectTransform* rect = rectTransform();
    Vector2 local;
    if (!rect ||
        !RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, screenPoint, eventCamera, local))
        return false;
    // The drawn rectangle is used so that the empty bands beside a picture with preserved aspect
    // fall outside 0 to 1 and are refused below.
    const Rect r = DrawingRect(preserveAspect_);
    // Into sprite pixels from the drawn rectangle's lower left corner.
    const Vector2 t((local.x - r.xMin()) / r.width, (local.y - r.yMin()) / r.height);
    if (t.x < 0.0f || t.x > 1.0f || t.y < 0.0f || t.y > 1.0f) return false;
    const Texture2D& texture = *s->texture();
    // Pixel centres lie at half positions, hence the shift by 0.5. In a sprite 4 pixels wide
    // starting at 0, t.x = 0.5 gives 1.5: x0 is 1 and fx is 0.5, an even blend of pixels 1 and 2.
    const float px = s->rect().x + t.x * s->rect().width - 0.5f;
    const float py = s->rect().y + t.y * s->rect().height - 0.5f;
    const int x0 = static_cast<int>(std::floor(px));
    const int y0 = static_cast<int>(std::floor(py));
    const float fx = px - static_cast<float>(x0);
    const float fy = py - static_cast<float>(y0);
    auto alpha = [&](int x, int y) { return static_cast<float>(texture.GetPixel32(x, y).a) / 255.0f; };
    // Blends the two pixels of each row by fx, then the two rows by fy, so the hit edge runs
    // smoothly between pixels.
    const float a = Mathf::Lerp(Mathf::Lerp(alpha(x0, y0), alpha(x0 + 1, y0), fx),
                                Mathf::Lerp(alpha(x0, y0 + 1), alpha(x0 + 1, y0 + 1), fx), fy);
    return a >= alphaHitTestMinimumThreshold_;
}

void Image::Reflection::Register() {
    // The two enums are registered ahead of the class whose fields use them.
    Reflect::Enum<Type>("Image.Type")
        .Value("Simple", Type::Simple)
        .Value("Sliced", Type::Sliced)
        .Value("Tiled", Type::Tiled)
        .Value("Filled", Type::Filled);
    Reflect::Enum<FillMethod>("Image.FillMethod")
        .Value("Horizontal", FillMethod::Horizontal)
        .Value("Vertical", FillMethod::Vertical)
        .Value("Radial90", FillMethod::Radial90)
        .Value("Radial180", FillMethod::Radial180)
        .Value("Radial360", FillMethod::Radial360);
    Reflect::Class<Image>("Image")
        .Base<MaskableGraphic>()
        .Field("m_Sprite", &Image::sprite_)
        .Property(
            "sprite", [](const Image& i) { return i.sprite(); }, &Image::SetSprite)
        .Property(
            "overrideSprite", [](const Image& i) { return i.activeSprite(); }, &Image::SetOverrideSprite)
        .Field("m_Type", &Image::type_)
        .Property("type", &Image::type, &Image::SetType)
        .Field("m_PreserveAspect", &Image::preserveAspect_)
        .Property("preserveAspect", &Image::preserveAspect, &Image::SetPreserveAspect)
        .Field("m_FillCenter", &Image::fillCenter_)
        .Property("fillCenter", &Image::fillCenter, &Image::SetFillCenter)
        .Field("m_FillMethod", &Image::fillMethod_)
        .Property("fillMethod", &Image::fillMethod, &Image::SetFillMethod)
        .Field("m_FillAmount", &Image::fillAmount_)
        .Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount)
        .Field("m_FillClockwise", &Image::fillClockwise_)
        .Property("fillClockwise", &Image::fillClockwise, &Image::SetFillClockwise)
        .Field("m_FillOrigin", &Image::fillOrigin_)
        .Property("fillOrigin", &Image::fillOrigin, &Image::SetFillOrigin)
        .Field("m_PixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier_)
        .Property("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier,
                  &Image::SetPixelsPerUnitMultiplier)
        .Field("alphaHitTestMinimumThreshold", &Image::alphaHitTestMinimumThreshold_)
        .Property("hasBorder", &Image::hasBorder)
        .Property("pixelsPerUnit", &Image::pixelsPerUnit)
        .Property("preferredWidth", &Image::preferredWidth)
        .Property("preferredHeight", &Image::preferredHeight)
        .Method("IsRaycastLocationValid", &Image::IsRaycastLocationValid);
}

}  // namespace slg::platform
