// Display: one lazily sized screen buffer.
#include "platform/render/Display.h"

#include "platform/runtime/Screen.h"

namespace slg::platform {

namespace {

// Keeps a single shared screen texture that is made on first request and replaced when it was
// destroyed or no longer matches the screen's size. Callers should ask for it each time instead of
// storing it.
std::shared_ptr<RenderTexture>& Buffer() {
    static std::shared_ptr<RenderTexture> buffer;
    return buffer;
}

}  // namespace

int Display::renderingWidth() {
    return Screen::width();
}
int Display::renderingHeight() {
    return Screen::height();
}

AssetRef<RenderTexture> Display::colorBuffer() {
    auto& buffer = Buffer();
    // The null test must come first, as the others dereference the buffer.
    if (!buffer || buffer->IsDestroyed() || buffer->width() != Screen::width() ||
        buffer->height() != Screen::height()) {
        buffer = RenderTexture::Make(Screen::width(), Screen::height(), 24);
        buffer->SetName("Screen");
    }
    return AssetRef<RenderTexture>(buffer);
}

void Display::ResetForTests() {
    Buffer().reset();
}

}  // namespace slg::platform
