// LayerFrame: applying a size preset.
#include "shell/layers/LayerFrame.h"

#include <string>

#include "platform/base/Log.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace slg {

// Fits the frame to its preset by reading three parallel tables at one index. Child lookups run
// first and fill only references that are still empty, so wired ones win. Awake applies the preset
// once; after changing PannelSizeIndex, call it again.
void LayerFrame::func() {
    if (!inside_highlight) inside_highlight = transform()->Find("inside_highlight");
    if (!decorations) decorations = transform()->Find("inside");
    const int i = PannelSizeIndex;
    // This check guards the unchecked array reads below; index 5 is already out of range.
    if (i < 0 || i >= kPresets) {
        platform::Log::Warning("LayerFrame: no size preset " + std::to_string(i));
        return;
    }
    const auto at = static_cast<size_t>(i);
    if (auto* rect = dynamic_cast<platform::RectTransform*>(transform())) rect->SetSizeDelta(_SizeArr[at]);
    if (platform::Transform* highlight = inside_highlight.get())
        highlight->SetLocalScale(platform::Vector3(1, 1, 1) * _ScaleHighlight[at]);
    if (platform::Transform* inside = decorations.get()) {
        // The direction vector's signs keep each corner mirrored: preset 2 gives child 1 (1, -1,
        // 1) * 0.8 = (0.8, -0.8, 0.8).
        for (int k = 0; k < 4 && k < inside->childCount(); ++k)
            inside->GetChild(k)->SetLocalScale(_DirDecoration[static_cast<size_t>(k)] * _ScaleDecoration[at]);
    }
}

void RegisterLayerFrame() {
    platform::Reflect::Class<LayerFrame>("LayerFrame")
        .Base<platform::MonoBehaviour>()
        .Field("PannelSizeIndex", &LayerFrame::PannelSizeIndex)
        .Field("inside_highlight", &LayerFrame::inside_highlight)
        .Field("decorations", &LayerFrame::decorations)
        .Method("func", &LayerFrame::func);
}

}  // namespace slg
