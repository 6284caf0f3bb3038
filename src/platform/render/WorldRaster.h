// WorldRaster: the drawing surface a camera's world picture is made on, on the CPU. It projects world
// points through the camera (orthographic or perspective, cached once per picture), keeps a depth
// buffer, and fills triangles and lines with perspective-correct colours and texture coordinates,
// blended source-over. Renderers draw themselves through it (Renderer::DrawWorld).
#pragma once

#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Rect.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/render/WorldShaders.h"

namespace slg::platform {

class Camera;
class RenderTexture;
class Texture2D;

// One corner of a world triangle.
struct WorldVertex {
    Vector3 position;
    Color color{1, 1, 1, 1};
    Vector2 uv;
};

// How a triangle is textured: none draws the vertex colours alone. Coordinates wrap (repeat). The
// texture is sampled as last applied (Texture2D::Apply), as a GPU would see it. A fragment program,
// when given, turns each pixel's colour and texture coordinate into the colour drawn.
struct WorldTexture {
    const Texture2D* texture = nullptr;
    Vector2 offset{0, 0};
    Vector2 scale{1, 1};
    const WorldFragment* fragment = nullptr;
};

class WorldRaster {
  public:
    // Draws into `target` as `camera` sees it (the camera's pixel rect inside the target).
    WorldRaster(const Camera& camera, RenderTexture& target);

    // `depthWrite` off keeps later triangles from being hidden behind this one (transparent things).
    void DrawTriangle(const WorldVertex& a, const WorldVertex& b, const WorldVertex& c,
                      const WorldTexture& texture = {}, bool depthWrite = true);
    // A line of `pixelWidth` screen pixels between two world points, depth tested.
    void DrawLine(const Vector3& from, const Vector3& to, const Color& color, float pixelWidth = 1.0f);
    // A world-space strip of `worldWidth` lying flat across the camera's view of the segment.
    void DrawWideLine(const Vector3& from, const Vector3& to, const Color& fromColor, const Color& toColor,
                      float worldWidth);

    // Screen pixel (x, y, distance in front of the camera) of a world point.
    Vector3 Project(const Vector3& world) const;
    const Camera& camera() const { return camera_; }
    RenderTexture& target() { return target_; }
    int trianglesDrawn() const { return triangles_; }

  private:
    struct ScreenPoint {
        float x, y, z;
    };
    bool Visible(const ScreenPoint& p) const;
    void Fill(const ScreenPoint (&s)[3], const WorldVertex* const (&v)[3], const WorldTexture& texture,
              bool depthWrite);
    void Plot(int x, int y, float nearness, const Color& color, bool depthWrite);

    const Camera& camera_;
    RenderTexture& target_;
    Vector3 eye_;
    Quaternion toCamera_;
    bool orthographic_;
    float halfHeight_;  // orthographic: half the view's height; perspective: tan of half the angle
    float aspect_;
    float near_;
    float far_;
    Rect pixels_;
    int width_;
    int height_;
    std::vector<float> depth_;  // per pixel, larger is nearer (1/z in perspective, -z orthographic)
    int triangles_ = 0;
};

}  // namespace slg::platform
