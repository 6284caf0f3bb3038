// CanvasStencil: what the open Masks of a canvas leave visible on a render target while it is drawn.
// Each pixel holds how many nested masks take it; a graphic under `level()` open masks draws only where
// a pixel holds exactly that many. A mask's graphic raises the pixels it covers (those the masks round
// it already take) and, when the drawing leaves the mask's objects, they are lowered again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace slg::platform {

class CanvasStencil {
  public:
    CanvasStencil(int width, int height);

    // How many masks are open.
    int level() const { return static_cast<int>(opened_.size()); }
    // The pixel is taken by every open mask and by nothing more.
    bool Passes(int x, int y) const { return levels_[Index(x, y)] == level(); }
    // While a mask's graphic draws: the pixel (which passes) is taken by the mask being opened.
    void Raise(int x, int y);
    // The pixels raised since the last Open or Close become the innermost open mask.
    void Open();
    // The innermost open mask lets its pixels go.
    void Close();

  private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * width_ + static_cast<std::size_t>(x);
    }

    std::size_t width_;
    std::vector<uint8_t> levels_;
    std::vector<std::size_t> raising_;
    std::vector<std::vector<std::size_t>> opened_;
};

}  // namespace slg::platform
