// Snapshot: a picture of what the player sees now: every camera's world picture (WorldRenderer) with
// the canvases drawn by cameras, then the overlay canvases, on the screen buffer, written as PNG. It
// renders one extra time on demand, so a game that never asks pays nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace slg::platform {

class RenderTexture;

class Snapshot {
  public:
    // Renders now (canvases laid out, cameras in depth order) and gives a copy of the screen buffer.
    static std::shared_ptr<RenderTexture> Capture();
    // The same as PNG bytes (top row first).
    static std::vector<uint8_t> CapturePNG();
    // Writes the PNG to `path` (folders made as needed); throws std::runtime_error when it cannot.
    static void CaptureToFile(const std::string& path);
    // Pictures written since start-up.
    static int captureCount();
};

void RegisterSnapshot();

}  // namespace slg::platform
