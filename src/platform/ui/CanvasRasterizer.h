// CanvasRasterizer: draws canvases on the CPU, for a look at what the UI shows (screenshots, captured
// blur backgrounds, a debug view). Overlay canvases draw onto the screen buffer; camera and world
// canvases into their camera's target. Graphics are drawn in canvas order, each triangle with its
// vertex colours times the canvas renderer's tint and the canvas groups' alpha, textured by the
// graphic's texture, blended over what is there. A graphic beneath a RectMask2D draws only its pixels
// inside the mask's clip rectangle (nested masks: their intersection), whole graphics outside it are
// skipped. A Mask's graphic is its shape: the maskable graphics beneath its object draw only where that
// graphic is not transparent (nested masks: where all shapes are), and the shape itself shows only
// with showMaskGraphic. Triangles with a second UV channel (uv1 not zero)
// sample the material's "_EmojiTex" texture there instead, when the material has one: that is how
// pictures inside labels show. It is off by default: a frame then costs nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace slg::platform {

class Camera;
class Canvas;
class Graphic;
class RenderTexture;

class CanvasRasterizer {
  public:
    // The material texture that second-channel UVs sample.
    static constexpr const char* kSecondTextureProperty = "_EmojiTex";

    // Draws after every frame's camera renders while on.
    static void SetDrawEveryFrame(bool draw);
    static bool drawEveryFrame();
    // Joins the render pipeline, so camera renders whose passes read the camera colour draw the
    // camera's canvases even while nothing draws every frame (the UI's registration calls it).
    static void InstallCameraDrawer();

    // Every enabled overlay canvas onto `screen`, in drawing order.
    static void DrawOverlays(RenderTexture& screen);
    // The canvases drawn by this camera into its target.
    static void DrawCameraCanvases(Camera& camera);
    // One graphic as its canvas would draw it (camera null: screen pixels are world x/y).
    static void DrawGraphic(Graphic& graphic, RenderTexture& target, const Camera* camera);

    // The texture as PNG bytes (top row first, as image files are).
    static std::vector<uint8_t> EncodePNG(const RenderTexture& texture);
};

}  // namespace slg::platform
