// Snapshot: an on-demand render of the screen with world pictures and canvases.
#include "platform/ui/Snapshot.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/reflect/Reflect.h"
#include "platform/render/Display.h"
#include "platform/render/RenderLoop.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/WorldRenderer.h"
#include "platform/ui/CanvasRasterizer.h"

namespace slg::platform {

namespace {

// Renders one extra frame into the display's colour buffer, copies the pixels, and can encode the
// copy as PNG and write it to a file. CaptureToFile builds on CapturePNG, which builds on Capture.
// The only state kept between calls is this counter, which goes up after a successful file write
// and not for the other two.
int& Captures() {
    static int count = 0;
    return count;
}

// Turns both CPU drawers on for one render and back to what they were.
class DrawingOn {
  public:
    // The previous settings are read before either is changed, so drawing that was already on
    // stays on afterwards.
    DrawingOn() : world_(WorldRenderer::drawEveryFrame()), canvases_(CanvasRasterizer::drawEveryFrame()) {
        WorldRenderer::SetDrawEveryFrame(true);
        CanvasRasterizer::SetDrawEveryFrame(true);
    }
    ~DrawingOn() {
        WorldRenderer::SetDrawEveryFrame(world_);
        CanvasRasterizer::SetDrawEveryFrame(canvases_);
    }
    // A copy would restore the settings a second time when destroyed.
    DrawingOn(const DrawingOn&) = delete;
    DrawingOn& operator=(const DrawingOn&) = delete;

  private:
    bool world_;
    bool canvases_;
};

}  // namespace

std::shared_ptr<RenderTexture> Snapshot::Capture() {
    AssetRef<RenderTexture> screen = Display::colorBuffer();
    // Without a camera nothing clears the screen; what an earlier frame left there is not news.
    screen->Clear(Color32(0, 0, 0, 255));
    {
        // The inner scope restores the settings right after the frame, also when rendering throws.
        DrawingOn drawing;
        RenderLoop::RenderFrame();
    }
    auto copy = RenderTexture::Make(screen->width(), screen->height());
    copy->pixels() = screen->pixels();
    return copy;
}

std::vector<uint8_t> Snapshot::CapturePNG() {
    return CanvasRasterizer::EncodePNG(*Capture());
}

void Snapshot::CaptureToFile(const std::string& path) {
    // Encoded before the file is opened, so an exception while rendering leaves an existing file
    // untouched.
    const std::vector<uint8_t> png = CapturePNG();
    std::error_code ec;
    const std::filesystem::path file(path);
    // The error code is not examined: if the folder is missing, opening the file fails and the
    // check below throws.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    out.close();
    // Tested after close, because buffered bytes may fail to reach the file only then.
    if (!out) throw std::runtime_error(fmt::format("cannot write the snapshot \"{}\"", path));
    ++Captures();
}

int Snapshot::captureCount() {
    return Captures();
}

void RegisterSnapshot() {
    Reflect::Class<Snapshot>("Snapshot")
        .StaticMethod("CaptureToFile", &Snapshot::CaptureToFile)
        .StaticProperty("captureCount", &Snapshot::captureCount);
}

}  // namespace slg::platform
