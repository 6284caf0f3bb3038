// UpdateTree: the per-renderer shader index.
#include "worldmap/UpdateTree.h"

#include "platform/reflect/Reflect.h"
#include "platform/render/MeshRenderer.h"

namespace slg {

// Writes Index into the "_Index" property of the object's own mesh renderer, on Awake and again on
// SetIndex.
void UpdateTree::Awake() {
    SetMat(Index);
}

void UpdateTree::SetIndex() {
    SetMat(Index);
}

// Does not store `index`: a later SetIndex goes back to the Index field.
void UpdateTree::SetMat(int32_t index) {
    auto* renderer = GetComponent<platform::MeshRenderer>();
    if (!renderer) return;
    platform::MaterialPropertyBlock block;
    // Read first so that the block's other properties survive being set back.
    renderer->GetPropertyBlock(block);
    block.SetFloat("_Index", static_cast<float>(index));
    renderer->SetPropertyBlock(block);
}

void RegisterUpdateTree() {
    platform::Reflect::Class<UpdateTree>("UpdateTree")
        .Base<platform::MonoBehaviour>()
        .Field("Index", &UpdateTree::Index)
        .Method("SetIndex", &UpdateTree::SetIndex)
        .Method("SetMat", &UpdateTree::SetMat);
}

}  // namespace slg
