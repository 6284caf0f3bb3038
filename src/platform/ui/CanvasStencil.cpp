// CanvasStencil: per-pixel mask levels with the raised pixels kept per open mask, so closing one
// touches only its own pixels.
#include "platform/ui/CanvasStencil.h"

namespace slg::platform {

CanvasStencil::CanvasStencil(int width, int height)
    : width_(static_cast<std::size_t>(width)),
      levels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0) {}

void CanvasStencil::Raise(int x, int y) {
    const std::size_t at = Index(x, y);
    // Only a passing pixel is raised, once: a covering drawn twice (two triangles sharing a side) is
    // the same covering.
    if (levels_[at] != level() || level() >= 255) return;
    levels_[at] = static_cast<uint8_t>(level() + 1);
    raising_.push_back(at);
}

void CanvasStencil::Open() {
    opened_.push_back(std::move(raising_));
    raising_.clear();
}

void CanvasStencil::Close() {
    if (opened_.empty()) return;
    const auto below = static_cast<uint8_t>(level() - 1);
    for (std::size_t at : opened_.back()) levels_[at] = below;
    opened_.pop_back();
}

}  // namespace slg::platform
