// LineRenderer: a strip through a list of points (world space, or the object's local space when
// useWorldSpace is off), with width and colour blended from start to end, optionally closed.
#pragma once

#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Vector3.h"
#include "platform/render/Renderer.h"

namespace slg::platform {

enum class LineAlignment { View = 0, TransformZ = 1 };
enum class LineTextureMode { Stretch = 0, Tile = 1, DistributePerSegment = 2, RepeatPerSegment = 3 };

class LineRenderer final : public Renderer {
  public:
    int positionCount() const { return static_cast<int>(positions_.size()); }
    // Growing adds points at the origin; shrinking drops the last ones. Negative counts are refused.
    void SetPositionCount(int count);
    // Throws std::out_of_range for a bad index.
    Vector3 GetPosition(int index) const;
    void SetPosition(int index, const Vector3& position);
    const std::vector<Vector3>& GetPositions() const { return positions_; }
    void SetPositions(std::vector<Vector3> positions) { positions_ = std::move(positions); }

    float startWidth() const { return startWidth_; }
    void SetStartWidth(float w) { startWidth_ = w; }
    float endWidth() const { return endWidth_; }
    void SetEndWidth(float w) { endWidth_ = w; }
    float widthMultiplier() const { return widthMultiplier_; }
    void SetWidthMultiplier(float m) { widthMultiplier_ = m; }
    const Color& startColor() const { return startColor_; }
    void SetStartColor(const Color& c) { startColor_ = c; }
    const Color& endColor() const { return endColor_; }
    void SetEndColor(const Color& c) { endColor_ = c; }
    bool useWorldSpace() const { return useWorldSpace_; }
    void SetUseWorldSpace(bool world) { useWorldSpace_ = world; }
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }

    // Width at a point along the line, 0 at the start and 1 at the end.
    float WidthAt(float t) const;
    Color ColorAt(float t) const;
    // The points in world space.
    std::vector<Vector3> WorldPositions() const;
    // The points' box grown by half the widest width.
    Bounds bounds() const override;
    // Each segment as a view-facing strip of the width and colour at its ends (closed when looping).
    void DrawWorld(WorldRaster& raster) override;
    int renderQueue() const override { return 3000; }

    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

  private:
    std::vector<Vector3> positions_;
    float startWidth_ = 1.0f;
    float endWidth_ = 1.0f;
    float widthMultiplier_ = 1.0f;
    Color startColor_{1, 1, 1, 1};
    Color endColor_{1, 1, 1, 1};
    bool useWorldSpace_ = true;
    bool loop_ = false;
    int numCapVertices_ = 0;
    int numCornerVertices_ = 0;
    LineAlignment alignment_ = LineAlignment::View;
    LineTextureMode textureMode_ = LineTextureMode::Stretch;
};

}  // namespace slg::platform
