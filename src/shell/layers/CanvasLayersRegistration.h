// CanvasLayersRegistration: the registration list of the canvas layers and the blur.
#pragma once

namespace slg {

// Registers the window layers, the blur layer and its render features (installed in the pipeline).
void RegisterCanvasLayers();

}  // namespace slg
